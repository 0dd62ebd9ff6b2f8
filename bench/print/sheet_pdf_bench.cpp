// kelmos-bench-print: milliseconds for one station sheet (two pages, all 25 channels) -
// laid out by the core, and laid out and written as a PDF file by the document layer - and
// for one sensor sheet. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>

#include "base/diagnostics.h"
#include "base/language.h"
#include "model/editor_captions.h"
#include "model/vocabulary.h"
#include "qt_document.h"
#include "shell/print_calls.h"
#include "shell/print_sheets.h"

namespace {

// Names every physical and virtual channel and gives each physical one interval code 4 and warm-up
// 5, so the station sheet lays out all channels, filling two pages.
kelmos::StationRecord FullStation() {
  kelmos::StationRecord s;
  s.SetName("Benchmark");
  s.SetStationType(2);
  s.SetStationNumber(12);
  s.SetSingleValues(1);
  for (int i = 0; i < kelmos::kPhysicalChannels; ++i) {
    s.SetSensorName(i, "Sensor " + std::to_string(i));
    s.SetLcdName(i, "LCD " + std::to_string(i));
    s.SetIntervalCode(i, 4);
    s.SetWarmUp(i, 5);
  }
  for (int j = 0; j < kelmos::kVirtualChannels; ++j) s.SetVirtualName(j, "Virtuell " + std::to_string(j));
  return s;
}

// The members are initialized in declaration order, which matters here: vocabulary is built from
// language, and context refers to language, vocabulary and debug.
struct Sheets {
  kelmos::Language language{"", kelmos::SourceLanguageDirectory()};
  kelmos::Vocabulary vocabulary = kelmos::Init_Global_Array(language);
  kelmos::DebugOutput debug{[](std::string_view) {}};
  kelmos::SheetContext context{language, vocabulary, debug, 46000.5};
  kelmos::StationRecord station = FullStation();
  // Every sensor is found and has its document, as from a filled sensor file.
  kelmos::SensorLookup sensors = [](const std::string&) -> std::optional<kelmos::SensorRecord> {
    kelmos::SensorRecord sensor;
    sensor.SetDocumentFile("datenblatt");
    return sensor;
  };

  // RecordedDocument only collects the drawing calls, so this measures the layout alone; WritePdf
  // then plays the same calls into a PDF.
  std::vector<kelmos::PrintCall> Station() const {
    kelmos::RecordedDocument doc;
    kelmos::Do_STAT_Print(doc, station, context, sensors);
    return doc.calls;
  }
};

void BM_StationSheetLayout(benchmark::State& state) {
  // Built before the timed loop, so loading the language and vocabulary is not measured.
  const Sheets sheets;
  for (auto _ : state) benchmark::DoNotOptimize(sheets.Station());
}
BENCHMARK(BM_StationSheetLayout)->Unit(benchmark::kMillisecond);

void BM_StationSheetPdf(benchmark::State& state) {
  const Sheets sheets;
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("station.pdf"));
  for (auto _ : state) {
    // Each iteration overwrites the same file, and the bytes counter reports the size of the last
    // one written.
    if (!kelmos::print::WritePdf(sheets.Station(), path)) state.SkipWithError("PDF not written");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path.toStdString()));
}
BENCHMARK(BM_StationSheetPdf)->Unit(benchmark::kMillisecond);

void BM_SensorSheetPdf(benchmark::State& state) {
  const Sheets sheets;
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sensor.pdf"));
  kelmos::SensorRecord sensor;
  sensor.SetName("Lufttemperatur");
  const std::string title = kelmos::SensorWindowTitle(sheets.language, false);
  for (auto _ : state) {
    // A fresh document for each iteration, so the recorded calls do not pile up from one run to
    // the next.
    kelmos::RecordedDocument doc;
    kelmos::Do_SEN_Print(doc, sensor, title, sheets.context);
    if (!kelmos::print::WritePdf(doc.calls, path)) state.SkipWithError("PDF not written");
  }
}
BENCHMARK(BM_SensorSheetPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The platform variable has to be set before QGuiApplication is constructed, and the application
  // has to exist before any benchmark writes a PDF through Qt.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
