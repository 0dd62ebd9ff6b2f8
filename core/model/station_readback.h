#pragma once
// The station as the station window saves it after showing it and reading its pages back:
// values that no list offers become the list's "nothing chosen", check boxes become 0 or
// 1, the fields no page shows become zero bytes, and the page rules (operating mode,
// relay, station type, channel 0's empty lists) apply. Both front ends send a station
// through this first, so the command line sends exactly what the window would.
#include <cstddef>
#include <vector>

#include "model/station_record.h"

namespace kelmos {

// Name, serial number, logger baud rates, configured number, sensitivities and virtual
// channels pass unchanged; a sensor name is not checked against the sensor file.
void NormaliseAsShown(StationRecord& station);

// The offsets of the entries whose value no entry of the page list that shows them offers
// (a save stores the list's "nothing chosen" for them), in read-back order.
std::vector<std::size_t> EntriesWithoutListEntry(const StationRecord& station);

}  // namespace kelmos
