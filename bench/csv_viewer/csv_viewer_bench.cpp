// kelmos-bench-csv-viewer DIR: writes a year of 1-minute mean values (525,600 rows: date,
// time, temperature with its min and max, humidity, precipitation; a special code now and
// then) as the mean-value download writes them with decimal comma, then opens the file in the
// measured data window offscreen and prints the milliseconds: opening (columns read, table
// filled, chart drawn), the chart drawn again with its band once the window is shown, and the
// sum; then the resident memory. Before that, the file is read into columns alone once
// (the share of the opening that is the core's).
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../resident_memory.h"
#include "base/clock.h"
#include "base/runtime.h"
#include "data/csv_columns.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "shell/app_state.h"
#include "ui/qt_front_end.h"
#include "viewer/csv_chart_view.h"
#include "viewer/csv_viewer_window.h"

namespace {

constexpr int kRows = 525600;

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// A value with one decimal and a decimal comma.
std::string Comma(int tenths) {
  const std::string sign = tenths < 0 ? "-" : "";
  const int magnitude = std::abs(tenths);
  return sign + std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
}

void WriteYear(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "Bench    0001\r\n\"Datum\";\"Zeit\";\"Temp\";\"Temp Min.\";\"Temp Max.\";\"Feuchte\";\"Regen\"\r\n";
  const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};  // 2024
  int row = 0;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= days[month - 1]; ++day) {
      const std::string date = "\"" + TwoDigits(day) + "." + TwoDigits(month) + ".2024\"";
      for (int minute = 1; minute <= 1440 && row < kRows; ++minute, ++row) {
        const int h = minute / 60, m = minute % 60;
        const int temp = (row / 700) % 300 - 100 + (row % 37);
        out << date << ";\"" << TwoDigits(h) << ":" << TwoDigits(m) << ":00\";";
        if (row % 9973 == 0) out << "9999951;9999951;9999951;";
        else out << Comma(temp) << ";" << Comma(temp - 4) << ";" << Comma(temp + 5) << ";";
        out << (row % 90) << ";" << (row % 500 == 0 ? "9999919" : Comma(row % 7)) << "\r\n";
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelmos-bench-csv-viewer DIR\n");
    return 2;
  }
  QApplication qt(argc, argv);
  const std::filesystem::path dir = argv[1];
  const std::filesystem::path file = dir / "YEAR.CSV";
  WriteYear(file);

  kelmos::SystemClock clock;
  kelmos::gui::QtFrontEnd ui;
  kelmos::RunFlags flags;
  kelmos::DebugOutput debug{
      [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); }};
  kelmos::PosixSerialOpener serial{dir};
  kelmos::PosixTcpConnector tcp;
  kelmos::Runtime rt{clock, ui, flags, debug, serial, tcp};
  kelmos::AppState app{dir, std::filesystem::path{}};

  // The file read into columns alone, as the window does it first.
  QElapsedTimer timer;
  timer.start();
  const kelmos::CsvColumns columns = kelmos::LoadCsvColumns(rt, file);
  const qint64 columnsMs = timer.elapsed();

  kelmos::gui::CsvViewerWindow window(nullptr, rt, app, [](const kelmos::FileRequest&) { return std::nullopt; });
  window.Tabs()->setCurrentIndex(1);
  timer.restart();
  window.Load(file.string());
  const qint64 openMs = timer.elapsed();
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  timer.restart();
  window.Chart()->ShowColumns({2});
  window.Chart()->Panel()->grab();
  const qint64 drawMs = timer.elapsed();
  std::printf("rows %zu columns-read-ms %lld open-ms %lld redraw-shown-ms %lld total-ms %lld vmrss-kb %ld\n",
              columns.rows, static_cast<long long>(columnsMs), static_cast<long long>(openMs),
              static_cast<long long>(drawMs), static_cast<long long>(openMs + drawMs),
              kelmos::bench::ResidentKilobytes());
  return 0;
}
