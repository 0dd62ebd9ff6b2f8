// kelmos-bench-station-window DIR [RUNS]: opens the station window of the desktop program
// in the data directory DIR (filled by kelmos-bench-fill) RUNS times, offscreen, and prints
// the milliseconds from the window's construction to its first painted frame (lists filled,
// the current station shown) and the resident memory after the last run.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../resident_memory.h"
#include "editors/station_window.h"
#include "shell/application.h"
#include "shell/data_paths.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelmos-bench-station-window DIR [RUNS]\n");
    return 2;
  }
  QApplication qt(argc, argv);
  const std::filesystem::path dir = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::filesystem::current_path(dir);

  kelmos::gui::StartOptions options;
  options.dataDir = dir;
  options.languageDir = kelmos::gui::LanguageDirectory(QCoreApplication::applicationDirPath().toStdString());
  options.lockFile = dir / "instance.lock";
  kelmos::gui::Application application(std::move(options));
  if (!application.Start()) return 1;

  for (int run = 1; run <= runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    kelmos::gui::StationEditorWindow window(&application.window(), application.rt(), application.state());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    std::printf("run %d: station-window-ms %lld\n", run, static_cast<long long>(clock.elapsed()));
  }
  std::printf("vmrss-kb %ld\n", kelmos::bench::ResidentKilobytes());
  return 0;
}
