#pragma once
// Dates on the command line: "YYYY-MM-DD HH:MM:SS", local calendar time.
#include <optional>
#include <string>
#include <string_view>

namespace kelmos::cli {

// An OLE date as "YYYY-MM-DD HH:MM:SS" (rounded to the whole second).
std::string FormatDateTime(double date);
// "YYYY-MM-DD HH:MM:SS" to an OLE date; nothing for any other text or an impossible date.
std::optional<double> ParseDateTime(std::string_view text);
// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM" (withTime) as an OLE date; a UsageError naming the
// option for any other text.
double PeriodDate(const std::string& option, const std::string& text, bool withTime);

}  // namespace kelmos::cli
