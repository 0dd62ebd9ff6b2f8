#pragma once
// The link record of an exchange with a stored station, built from the station
// definition and the modem definition it uses. Opens nothing.
#include "base/runtime.h"
#include "link/comm_settings.h"
#include "model/modem_record.h"
#include "model/station_record.h"

namespace kelmos {

// Fills every field of the link record except Handle and the open transport. The modem
// record is read even for a direct or TCP station; its fields then go unused. A fault
// while filling one field is written to the debug output and the next field follows.
void InitMLKommunikationsStruktur(const Runtime& rt, CommSettings& cs, const StationRecord& station,
                                  const ModemRecord& modem);
// The same, with faults written to standard error.
void InitMLKommunikationsStruktur(CommSettings& cs, const StationRecord& station, const ModemRecord& modem);

// The baud rate of a baud index 0..2 (9600, 19200, 38400); 19200 for any other index.
int BaudOfIndex(int index);

}  // namespace kelmos
