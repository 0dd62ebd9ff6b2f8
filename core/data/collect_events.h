#pragma once
// The precipitation events of an unattended collection. The logger keeps one event file per
// month; the months from the station's first event month to the logger's current month are
// fetched whole, and only the events after the last one written are appended to
// events/<YYYY-MM>.csv of the station's folder (the logger's month, the lines as the event
// download writes them). A month before the logger's current one is done once it was
// fetched; the current month is fetched again on every run.
#include "data/collect_files.h"
#include "data/collect_station.h"

namespace kelmos {

inline constexpr const char* kCollectEventFolder = "events";

// Collects on the open link into the files of state; fills events and failure of result.
// Throws CollectFileFault when a file or the state cannot be written.
void CollectEvents(CollectContext& context, CommSettings& cs, CollectState& state, CollectResult& result);

}  // namespace kelmos
