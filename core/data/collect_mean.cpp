#include "data/collect_mean.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "base/cp1252.h"
#include "base/ole_date.h"
#include "commands/clock_commands.h"
#include "commands/measure_commands.h"
#include "data/collect_files.h"
#include "data/mean_columns.h"
#include "data/mean_csv.h"
#include "data/mean_download.h"
#include "data/status_codes.h"
#include "model/station_record.h"

namespace kelmos {
namespace fs = std::filesystem;

namespace {

class FileFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Bytes CsvBytes(const std::string& utf8) {
  Bytes bytes = Utf8ToCp1252(utf8);
  bytes.push_back('\r');
  bytes.push_back('\n');
  return bytes;
}

// The second line of a month file (its column header), CR LF included; empty when it has none.
Bytes SecondLine(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || !std::getline(in, line)) return {};
  line += '\n';
  return Bytes(line.begin(), line.end());
}

void AppendSynced(const fs::path& file, const Bytes& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw FileFault("cannot open " + file.string());
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) throw FileFault("cannot write " + file.string());
}

// The month files of one station's folder and the state that records their lengths.
class MonthFiles {
 public:
  MonthFiles(const fs::path& dir, const fs::path& stateFile, CollectState& state, Bytes stationLine, Bytes header)
      : dir_(dir), stateFile_(stateFile), state_(state), stationLine_(std::move(stationLine)),
        header_(std::move(header)) {}

  // Appends the line of the record at time, then saves the state.
  void Append(double time, const std::string& line) {
    const std::string name = FileOfMonth(MeanLineMonth(time));
    if (!state_.files.contains(name)) Adopt(name);
    std::uintmax_t& length = state_.files[name];
    Bytes bytes = length == 0 ? stationLine_ : Bytes{};
    if (length == 0) bytes.insert(bytes.end(), header_.begin(), header_.end());
    const Bytes record = CsvBytes(line);
    bytes.insert(bytes.end(), record.begin(), record.end());
    AppendSynced(dir_ / name, bytes);
    length += bytes.size();
    state_.lastRecord = time;
    if (!WriteCollectState(stateFile_, state_)) throw FileFault("cannot write " + stateFile_.string());
  }

 private:
  // Records a new month file in the state before it is created, so a run after a crash
  // knows the file as its own; a file of that name that the collection did not write is
  // never written into.
  void Adopt(const std::string& name) {
    std::error_code error;
    if (fs::exists(dir_ / name, error) || error)
      throw FileFault((dir_ / name).string() + " exists and was not written by the collection");
    state_.files[name] = 0;
    if (!WriteCollectState(stateFile_, state_)) throw FileFault("cannot write " + stateFile_.string());
  }

  // "<month>.csv", or "<month>-N.csv" from the first one whose header is this one's (or new).
  std::string FileOfMonth(const std::string& month) {
    if (month == month_) return file_;
    month_ = month;
    for (int n = 1;; ++n) {
      file_ = month + (n == 1 ? "" : "-" + std::to_string(n)) + ".csv";
      const auto known = state_.files.find(file_);
      if (known == state_.files.end() || known->second == 0 || SecondLine(dir_ / file_) == header_) return file_;
    }
  }

  fs::path dir_;
  fs::path stateFile_;
  CollectState& state_;
  Bytes stationLine_;
  Bytes header_;
  std::string month_;
  std::string file_;
};

// The request loop: the first record after the last one collected, then the next ones
// until the logger says that everything was read.
class MeanCollection {
 public:
  MeanCollection(CollectMeanContext& context, CommSettings& cs, CollectState& state)
      : c_(context), cs_(cs), state_(state), intervalCode_(context.station.MeanInterval()),
        rainFlag_(RainFlagOfOperatingMode(context.station.OperatingMode())),
        columns_(BuildMeanColumns(context.store, context.station)),
        files_(context.stationDir, context.stateFile, state, CsvBytes(MeanStationLine(context.station)),
               CsvBytes(MeanHeaderLine(columns_, context.csv, context.language))) {}

  CollectMeanResult Run() {
    const double from = state_.lastRecord.value_or(kCollectOldestRequest);
    if (!RequestFrom(from)) return result_;
    while (!c_.rt.Cancelled()) {
      std::size_t count = 0;
      std::uint16_t status = 0;
      if (ML_Get_Next_Mittelwert(c_.rt, cs_, record_, count, status, result_.error) != 1) {
        if (!RequestFrom(state_.lastRecord.value_or(from))) return result_;
        continue;
      }
      if (result_.error != 0) return result_;
      Accept(status);
    }
    result_.cancelled = true;
    return result_;
  }

 private:
  bool RequestFrom(double from) {
    std::size_t count = 0;
    std::uint16_t status = 0;
    if (ML_Get_Mittelwert(c_.rt, cs_, record_, from, count, status, result_.error) != 1) return false;
    if (result_.error != 0) return false;
    Accept(status);
    return true;
  }

  // A record at or before the last one collected was written by an earlier run.
  void Accept(std::uint16_t status) {
    const double t = ML_ClockDate_MW(record_.Stamp(), record_.MinuteOfDay(), intervalCode_);
    if (state_.lastRecord && SecondsBetween(*state_.lastRecord, t) <= 0) return;
    std::vector<double> values(columns_.size());
    for (std::size_t k = 0; k < values.size() && k < kMeanRecordValueCapacity; ++k) {
      values[k] = (status & 1U) != 0 ? static_cast<double>(kPowerOnMarker) : static_cast<double>(record_.Value(k));
    }
    files_.Append(t, MeanRecordLine(t, values, columns_, c_.csv));
    if (status != 0) {
      ML_Store_Status(c_.rt, c_.workDir, status, t, static_cast<std::uint16_t>(c_.station.StationNumber()),
                      statusCounter_, rainFlag_);
    }
    ++result_.records;
  }

  CollectMeanContext& c_;
  CommSettings& cs_;
  CollectState& state_;
  std::uint8_t intervalCode_;
  int rainFlag_;
  int statusCounter_ = 0;
  std::vector<MeanColumn> columns_;
  MonthFiles files_;
  MeanRecord record_;
  CollectMeanResult result_;
};

}  // namespace

CollectMeanResult CollectMeanValues(CollectMeanContext& context, CommSettings& cs) {
  std::optional<CollectState> state = ReadCollectState(context.stateFile);
  CollectMeanResult result;
  if (!state) {
    context.rt.debug.Line("collect: cannot read " + context.stateFile.string());
    result.fileFault = true;
    return result;
  }
  try {
    std::error_code error;
    fs::create_directories(context.stationDir, error);
    const std::string dir = fs::absolute(context.stationDir).lexically_normal().string();
    if (state->dir != dir) *state = CollectState{dir, {}, {}};
    RestoreCollectFiles(context.stationDir, *state);
    return MeanCollection(context, cs, *state).Run();
  } catch (const FileFault& fault) {
    context.rt.debug.Line(std::string("collect: ") + fault.what());
    result.fileFault = true;
    return result;
  }
}

}  // namespace kelmos
