#include "data/collect_mean.h"

#include <algorithm>
#include <vector>

#include "base/ole_date.h"
#include "commands/clock_commands.h"
#include "commands/measure_commands.h"
#include "data/collect_month_files.h"
#include "data/mean_columns.h"
#include "data/mean_csv.h"
#include "data/mean_download.h"
#include "data/status_codes.h"
#include "model/station_record.h"

namespace kelmos {

namespace {

// The request loop: the first record after the last one collected, then the next ones
// until the logger says that everything was read.
class MeanCollection {
 public:
  MeanCollection(CollectContext& context, CommSettings& cs, CollectState& state, CollectResult& result)
      : c_(context), cs_(cs), state_(state), result_(result), intervalCode_(context.station.MeanInterval()),
        rainFlag_(RainFlagOfOperatingMode(context.station.OperatingMode())),
        columns_(BuildMeanColumns(context.store, context.station)),
        files_(context.stationDir, "", context.stateFile, state, CollectCsvBytes(MeanStationLine(context.station)),
               CollectCsvBytes(MeanHeaderLine(columns_, context.csv, context.language))) {}

  void Run() {
    if (!RequestFrom(Start())) return;
    while (!c_.rt.Cancelled()) {
      std::size_t count = 0;
      std::uint16_t status = 0;
      if (ML_Get_Next_Mittelwert(c_.rt, cs_, record_, count, status, error_) != 1) {
        if (!RequestFrom(Start())) return;
        continue;
      }
      if (error_ != 0) return End();
      Accept(status);
    }
    result_.failure = CollectFailure::Cancelled;
  }

 private:
  // After the last record written, never before the time asked for.
  double Start() const {
    const double last = state_.lastRecord.value_or(kCollectOldestRequest);
    return c_.from ? std::max(last, *c_.from) : last;
  }

  bool RequestFrom(double from) {
    std::size_t count = 0;
    std::uint16_t status = 0;
    if (ML_Get_Mittelwert(c_.rt, cs_, record_, from, count, status, error_) != 1 || error_ != 0) {
      End();
      return false;
    }
    Accept(status);
    return true;
  }

  // The logger's end code 4 (everything read) is the only good end.
  void End() {
    if (error_ == kMeanAllRead) return;
    result_.failure = error_ == 0 ? CollectFailure::NoAnswer : CollectFailure::CardCode;
    result_.cardCode = error_;
  }

  // A record at or before the last one collected was written by an earlier run. The status
  // entry of a record is saved in the state with it and then added to the status file.
  void Accept(std::uint16_t status) {
    const double t = ML_ClockDate_MW(record_.Stamp(), record_.MinuteOfDay(), intervalCode_);
    if (state_.lastRecord && SecondsBetween(*state_.lastRecord, t) <= 0) return;
    std::vector<double> values(columns_.size());
    for (std::size_t k = 0; k < values.size() && k < kMeanRecordValueCapacity; ++k) {
      values[k] = (status & 1U) != 0 ? static_cast<double>(kPowerOnMarker) : static_cast<double>(record_.Value(k));
    }
    std::optional<StatusRecord> statusRecord;
    if (status != 0) {
      statusRecord = StatusRecordOf(status, t, static_cast<std::uint16_t>(c_.station.StationNumber()),
                                    statusCounter_, rainFlag_);
    }
    const std::string month = MeanLineMonth(t);
    files_.Append(month, MeanRecordLine(t, values, columns_, c_.csv), [&](CollectState& s) {
      s.lastRecord = t;
      // A station's events are collected from the month of its first mean value on.
      if (!s.eventMonth) s.eventMonth = CollectMonthOfText(month);
      s.pendingStatus = statusRecord;
    });
    if (statusRecord) AppendStatusRecord(c_.rt, c_.workDir, *statusRecord);
    state_.pendingStatus.reset();
    ++result_.records;
  }

  CollectContext& c_;
  CommSettings& cs_;
  CollectState& state_;
  CollectResult& result_;
  std::uint8_t intervalCode_;
  int rainFlag_;
  int statusCounter_ = 0;
  int error_ = 0;
  std::vector<MeanColumn> columns_;
  CollectMonthFiles files_;
  MeanRecord record_;
};

}  // namespace

void CollectMeanValues(CollectContext& context, CommSettings& cs, CollectState& state, CollectResult& result) {
  MeanCollection(context, cs, state, result).Run();
}

}  // namespace kelmos
