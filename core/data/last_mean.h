#pragma once
// The window "Letzter Mittelwert" (MLGETLASTMW) as a core procedure: fetches the newest
// mean-value record of the current station's logger and lists it as text - date, time,
// one line per column and the record's status word.
#include <cstdint>
#include <string>
#include <vector>

#include "base/runtime.h"
#include "data/mean_columns.h"

namespace kelmos {

class Language;
struct MeanRecord;
struct ModemRecord;
struct RecordStore;
struct StationRecord;

inline constexpr std::size_t kLastMeanLabelWidth = 22;
inline constexpr std::size_t kLastMeanValueWidth = 10;

// One line of the text: the label left-aligned in 22 characters, the value right-aligned
// in 10, each cut to its width when longer, then CR LF.
std::string LastMeanLine(const std::string& label, const std::string& value);

// The text of a record: date and time of the end of its interval, a line per column and
// the status line.
std::string LastMeanText(const StationRecord& station, const std::vector<MeanColumn>& columns,
                         const MeanRecord& record, std::uint16_t statusWord);

// The whole query of the window on the current station and modem: opens the link, checks
// for a critical error, fetches the record and closes the link. Returns the text for the
// text field; empty after a failure, which was shown as a message.
std::string QueryLastMean(const Runtime& rt, RecordStore& store, const Language& language,
                          const StationRecord& station, const ModemRecord& modem);

}  // namespace kelmos
