#pragma once
// The mean values of an unattended collection: every record after the last one collected
// (or, for a station without one, from the oldest the logger holds or the time asked for),
// appended to the month files of the station's folder by the month its line shows.
#include "data/collect_files.h"
#include "data/collect_station.h"

namespace kelmos {

// The first run asks for the records from this time on: the logger answers with its oldest.
inline constexpr double kCollectOldestRequest = 36526.0;  // 2000-01-01

// Collects on the open link into the files of state; fills records and failure of result.
// Throws CollectFileFault when a file or the state cannot be written.
void CollectMeanValues(CollectContext& context, CommSettings& cs, CollectState& state, CollectResult& result);

}  // namespace kelmos
