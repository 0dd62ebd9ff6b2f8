#pragma once
// The live mode of the simulator (--live): a logger that keeps measuring as its clock runs.
// At every request the stored data are seen as of the logger's clock:
//   mean values   from mean.from (or, without it, seven days before now) up to the last
//                 interval that has ended (a record is stamped with the start of its interval);
//   events        for the current month and the two before it that have no key of their own:
//                 every generated event whose time has passed (event_source.h spreads them
//                 one an hour from midnight of the 1st);
//   instant       each value not fixed by an instant.N key swings around its generated value
//                 with a period of a minute.
// The state file is not changed by it: what a command changes is saved as before.
#include <cstdint>

#include "config_image.h"

namespace kelmos::sim {

inline constexpr int kLiveMeanDays = 7;
inline constexpr int kLiveRainMonths = 3;

// The state as a live logger sees it at clockNow (an OLE date).
LoggerState LiveView(const LoggerState& state, double clockNow);

// How many of a month's generated events have happened by clockNow: all of a past month,
// none of a future one.
std::uint32_t LiveRainEventCount(int year, int month, double clockNow);

// An instantaneous value (k counted from 0) at clockNow.
float LiveInstantValue(std::size_t k, double clockNow);

}  // namespace kelmos::sim
