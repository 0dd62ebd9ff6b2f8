// kelmos-commander: the desktop program.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/application.h"
#include "shell/command_line.h"
#include "shell/data_paths.h"
#include "shell/help_binding.h"
#include "store/server_settings.h"

namespace {

// Resident memory of this process in kB, from /proc/self/status.
long ResidentKilobytes() {
  // Reads status lines until one starts with "VmRSS:", then parses the number after those six
  // characters. For example, "VmRSS:   12345 kB" gives 12345. The result is -1 when the file or
  // the line is missing.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The start time is taken before QApplication is built, so shown-ms covers the whole start.
  const auto started = std::chrono::steady_clock::now();
  QApplication qt(argc, argv);
  const kelmos::gui::CommandLine line =
      kelmos::gui::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::fprintf(stderr, "kelmos-commander: %s\n%s\n", line.error.c_str(), kelmos::gui::kCommandLineUsage);
    // A bad command line prints the error and the usage, then exits with 2 before any window is
    // shown.
    return 2;
  }
  // The program works in its data directory, as the core's procedures expect.
  const std::filesystem::path dataDir = line.dataDir.value_or(kelmos::gui::DefaultDataDirectory());
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  // current_path resets error on success, so the check below fails only when the directory cannot
  // be entered. A failed creation of a directory that exists anyway passes.
  std::filesystem::current_path(dataDir, error);
  if (error) {
    std::fprintf(stderr, "kelmos-commander: cannot work in %s: %s\n", dataDir.c_str(), error.message().c_str());
    return 2;
  }

  kelmos::gui::StartOptions options;
  // The path is read back after changing into the directory, so a relative data directory is
  // stored as an absolute path.
  options.dataDir = std::filesystem::current_path();
  const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toStdString();
  options.languageDir = kelmos::gui::LanguageDirectory(programDir);
  options.lockFile = kelmos::gui::DefaultInstanceLockFile();
  options.arguments = line.arguments;
  if (const char* server = std::getenv(kelmos::kServerEnvVariable)) options.serverEnv = std::string(server);
  options.demoLogger = line.demoLogger;

  kelmos::gui::Application application(std::move(options), kelmos::gui::DefaultHelp());
  // The exit code carried by ended goes to the Qt event loop, and exec below returns it.
  QObject::connect(&application, &kelmos::gui::Application::ended, &qt, [](int code) { QCoreApplication::exit(code); });
  if (!application.Start()) return application.exitCode();
  if (line.quitWhenShown) {
    // With a zero timeout the lambda runs once the event loop has started, after Start returned.
    // It prints the elapsed milliseconds and the resident memory, then leaves through the normal
    // exit command.
    QTimer::singleShot(0, &application, [&] {
      const auto shownMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
      std::printf("shown-ms %lld\nvmrss-kb %ld\n", static_cast<long long>(shownMs), ResidentKilobytes());
      std::fflush(stdout);
      application.ExitCommand();
    });
  }
  return QApplication::exec();
}
