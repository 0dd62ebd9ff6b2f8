// kelmos: the command line of KELMOS-Commander.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli_runtime.h"
#include "clock_cmd.h"
#include "exit_codes.h"
#include "link_options.h"
#include "logger_session.h"
#include "options.h"
#include "usage.h"

namespace kelmos::cli {
namespace {

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "kelmos: %s\nTry 'kelmos --help'.\n", message.c_str());
  return kExitUsage;
}

// Changes into the data directory, creating it when missing.
void EnterDataDirectory(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::filesystem::current_path(dir, error);
  if (error) throw UsageError("cannot use data directory '" + dir + "': " + error.message());
}

int Run(const std::vector<std::string>& args) {
  const CliOptions options = ParseArguments(args);
  if (options.help) {
    std::fputs(kUsageText, stdout);
    return kExitDone;
  }
  if (options.words.empty()) throw UsageError("no command given");
  const auto command = FindClockCommand(options.words);
  if (!command) throw UsageError("unknown command '" + options.words[0] + "'");
  if (options.dataDir) EnterDataDirectory(*options.dataDir);
  if (!options.link.HasLink()) {
    std::fputs("no link: give --tcp HOST:PORT or --serial DEVICE\n", stderr);
    return kExitUsage;
  }
  CliRuntime runtime;
  return RunOnLogger(runtime, BuildCommSettings(options.link), *command);
}

}  // namespace
}  // namespace kelmos::cli

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kelmos::cli::Run(args);
  } catch (const kelmos::cli::UsageError& error) {
    return kelmos::cli::UsageFailure(error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kelmos: %s\n", error.what());
    return kelmos::cli::kExitRefused;
  } catch (...) {
    std::fputs("kelmos: unexpected failure\n", stderr);
    return kelmos::cli::kExitRefused;
  }
}
