// Card reading: a card of 1-minute mean values with 15 columns (5 channels with minimum
// and maximum), written by the simulator's card writer, converted by ML_Lese_CF into the
// CSV file. Arg: months of records (12: a year, 525,600 records in 12 .KMH files).
// Counters: records per second, the CSV file's size in bytes, and the process's peak
// resident memory (VmHWM) before and after the conversion: the conversion streams, so the
// peak must not grow with the file. Then the viewer's reading of that CSV file.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "card_image.h"
#include "data/card_reader.h"
#include "data/csv_columns.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "mean_state.h"
#include "base/language.h"
#include "store/record_store.h"
#include "store/sqlite_store_client.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// VmHWM of /proc/self/status in kB.
double PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

// The simulator's state: 5 channels in use, extremes stored, a 1-minute interval, and
// January 2031 (months 1) or the whole year 2031 (months 12).
sim::LoggerState YearState(int months) {
  sim::LoggerState state = sim::FactoryState({7, "BENCH", 0.0});
  state.config.station[296] = 1;
  state.config.station[297] = 1;
  for (std::size_t k = 0; k < 5; ++k) {
    Bytes& info = state.config.channels[k];
    info[0] = 1;
    const std::string name = "SENSOR" + std::to_string(k + 1);
    std::copy(name.begin(), name.end(), info.begin() + 1);
    std::copy(name.begin(), name.end(), info.begin() + 67);
    info[92] = 1;
  }
  state.mean.from = sim::ParseMeanMinute("2031-01-01 00:00");
  state.mean.to = sim::ParseMeanMinute(months == 12 ? "2031-12-31 23:59" : "2031-01-31 23:59");
  return state;
}

class CardBench {
 public:
  explicit CardBench(int months) {
    std::string pattern = (fs::temp_directory_path() / "kelmos-card-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    records_ = static_cast<long>(sim::WriteCardImage(dir_ / "card", YearState(months)).meanRecords);
    store_ = std::make_unique<RecordStore>(rt_, client_, false, dir_.string(), false);
    TDS_SetFileNames(*store_);
    int mode = 0, error = 0;
    TDS_OpenClose(*store_, mode, error);
    workstation_.record.SetCsvFileName((dir_ / "MEAN.CSV").string());
  }
  ~CardBench() {
    int mode = 1, error = 0;
    TDS_OpenClose(*store_, mode, error);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  long records() const { return records_; }
  fs::path CsvPath() const { return dir_ / "MEAN.CSV"; }
  double CsvBytes() const {
    std::error_code ignored;
    return static_cast<double>(fs::file_size(CsvPath(), ignored));
  }
  const Runtime& rt() const { return rt_; }
  CardReadResult Read() {
    CurrentDefinitions current;
    CardReaderView view;
    CardReadContext context{rt_, language_, *store_, workstation_, current, {}, dir_, view, (dir_ / "card").string()};
    return ML_Lese_CF(context);
  }

 private:
  fs::path dir_;
  long records_ = 0;
  SystemClock clock_;
  SilentFrontEnd ui_;
  RunFlags flags_;
  DebugOutput debug_{[](std::string_view) {}};
  PosixSerialOpener serial_{fs::temp_directory_path()};
  PosixTcpConnector tcp_;
  Runtime rt_{clock_, ui_, flags_, debug_, serial_, tcp_};
  SqliteStoreClient client_;
  std::unique_ptr<RecordStore> store_;
  Language language_{fs::temp_directory_path(), {}};
  WorkstationSettings workstation_;
};

void BM_CardRead(benchmark::State& state) {
  CardBench bench(static_cast<int>(state.range(0)));
  const double before = PeakResidentKb();
  long converted = 0;
  for (auto _ : state) converted = bench.Read().meanRecords;
  const double after = PeakResidentKb();
  if (converted != bench.records()) state.SkipWithError("not every record was converted");
  state.counters["records"] = static_cast<double>(converted);
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(converted) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["csv_bytes"] = bench.CsvBytes();
  state.counters["peak_rss_kB_before"] = before;
  state.counters["peak_rss_kB_after"] = after;
}
// One month first, then the year: the peak after the year shows any growth with the file.
BENCHMARK(BM_CardRead)->Arg(1)->Arg(12)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The measured data window's reading of the CSV file that the card gave (15 value columns):
// the file read into columns. Counters: rows, and the peak resident memory before and
// after, which grows with the columns held, not with the file's lines.
void BM_ViewerRead(benchmark::State& state) {
  CardBench bench(static_cast<int>(state.range(0)));
  if (bench.Read().meanRecords != bench.records()) state.SkipWithError("the card was not converted");
  const double before = PeakResidentKb();
  std::size_t rows = 0;
  for (auto _ : state) rows = LoadCsvColumns(bench.rt(), bench.CsvPath()).rows;
  if (rows != static_cast<std::size_t>(bench.records())) state.SkipWithError("not every line was read");
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_rss_kB_before"] = before;
  state.counters["peak_rss_kB_after"] = PeakResidentKb();
}
BENCHMARK(BM_ViewerRead)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmos
