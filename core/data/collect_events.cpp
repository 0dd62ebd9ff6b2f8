#include "data/collect_events.h"

#include <algorithm>

#include "base/ole_date.h"
#include "commands/clock_commands.h"
#include "commands/measure_commands.h"
#include "data/collect_month_files.h"
#include "data/mean_csv.h"
#include "data/rew_csv.h"
#include "data/rew_record.h"

namespace kelmos {

namespace {

class EventCollection {
 public:
  EventCollection(CollectContext& context, CommSettings& cs, CollectState& state, CollectResult& result)
      : c_(context), cs_(cs), state_(state), result_(result), last_(state.lastEvent),
        files_(context.stationDir, kCollectEventFolder, context.stateFile, state,
               CollectCsvBytes(MeanStationLine(context.station)),
               CollectCsvBytes(RewHeaderLine(context.station, context.csv, context.language))) {}

  void Run() {
    double now = 0;
    if (ML_GetClock(c_.rt, cs_, now) != 1) return Fail(CollectFailure::NoAnswer);
    const int current = CollectMonthOfTime(now);
    const int first = FirstMonth(current);
    if (state_.eventMonth != first) {
      state_.eventMonth = first;
      SaveCollectState(c_.stateFile, state_);
    }
    for (int month = first; month <= current; month = NextCollectMonth(month)) {
      Bytes file;
      if (!Fetch(month, file)) return;
      Append(month, file);
      if (month == current) break;
      state_.eventMonth = NextCollectMonth(month);
      SaveCollectState(c_.stateFile, state_);
    }
  }

 private:
  // The first month not yet done; without one, the month of the first mean value (set by
  // the mean values) or else the logger's current month; never before the time asked for.
  int FirstMonth(int current) const {
    const int first = state_.eventMonth.value_or(current);
    return c_.from ? std::max(first, CollectMonthOfTime(*c_.from)) : first;
  }

  void Fail(CollectFailure failure, int code = 0) {
    result_.failure = failure;
    result_.cardCode = code;
  }

  // The month's event file; false when the collection ends (the failure is set).
  bool Fetch(int month, Bytes& file) {
    if (c_.rt.Cancelled()) {
      Fail(CollectFailure::Cancelled);
      return false;
    }
    std::int32_t size = 0;
    if (ML_Init_REW(c_.rt, cs_, static_cast<std::uint16_t>(month / 100), static_cast<std::uint8_t>(month % 100),
                    size) != 1) {
      Fail(CollectFailure::NoAnswer);
      return false;
    }
    if (size == kRewNoCard || size == kRewCardInitFailed) {
      Fail(CollectFailure::CardCode, size);
      return false;
    }
    // No events, or no file for the month.
    if (size <= 0) return true;
    const auto blocks = (static_cast<std::size_t>(size) + kEventBlockSize - 1) / kEventBlockSize;
    for (std::size_t block = 1; block <= blocks; ++block) {
      Bytes data;
      if (c_.rt.Cancelled()) {
        Fail(CollectFailure::Cancelled);
        return false;
      }
      if (block > 0xFFFF || ML_Get_REW(c_.rt, cs_, static_cast<std::uint16_t>(block), data) != 1) {
        Fail(CollectFailure::NoAnswer);
        return false;
      }
      file.insert(file.end(), data.begin(), data.end());
    }
    // Whole records of the announced size, as the event download converts them.
    file.resize(std::min(file.size(), static_cast<std::size_t>(size)) / RewRecord::kSize * RewRecord::kSize);
    return true;
  }

  // The events after the last one written (and not before the time asked for).
  void Append(int month, const Bytes& file) {
    const ByteView view(file);
    int sameSecondSeen = 0;
    for (std::size_t at = 0; at < file.size(); at += RewRecord::kSize) {
      const RewRecord record = RewRecord::FromBytes(view.subspan(at));
      const double t = record.Time();
      if (c_.from && SecondsBetween(*c_.from, t) < 0) continue;
      if (last_) {
        const std::int64_t after = SecondsBetween(last_->time, t);
        if (after < 0 || (after == 0 && ++sameSecondSeen <= last_->sameSecond)) continue;
      }
      files_.Append(CollectMonthText(month), RewEventLine(record, c_.csv), [t](CollectState& s) {
        const bool sameSecond = s.lastEvent && SecondsBetween(s.lastEvent->time, t) == 0;
        s.lastEvent = CollectEventPosition{t, sameSecond ? s.lastEvent->sameSecond + 1 : 1};
      });
      ++result_.events;
    }
  }

  CollectContext& c_;
  CommSettings& cs_;
  CollectState& state_;
  CollectResult& result_;
  std::optional<CollectEventPosition> last_;  // as the run found it
  CollectMonthFiles files_;
};

}  // namespace

void CollectEvents(CollectContext& context, CommSettings& cs, CollectState& state, CollectResult& result) {
  EventCollection(context, cs, state, result).Run();
}

}  // namespace kelmos
