#pragma once
// The lines of a precipitation-event CSV file: the station line, the header line and one
// line per event. Used by the event download and the card reading.
#include <string>

#include "data/rew_record.h"
#include "data/csv_settings.h"

namespace kelmos {

class Language;
struct StationRecord;

// "Datum", "Zeit" (other languages: msgText_5, msgText_6 of MLMITTELWERT) and the trimmed
// LCD designation of the rain channel (channel 0), each in double quotes.
std::string RewHeaderLine(const StationRecord& station, const CsvSettings& csv, const Language& language);

// One event: quoted date and time (midnight as 24:00:00 of the day before), then the
// amount rounded to one decimal in the shortest form, with "," for "." under a decimal comma.
std::string RewEventLine(const RewRecord& record, const CsvSettings& csv);

}  // namespace kelmos
