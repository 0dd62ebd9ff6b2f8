#pragma once
// Date and time texts by a mask of tokens: YYYY (four-digit year), YY (its last two
// digits), MM (month), DD (day), HH (hour 00..23), NN (minute), SS (second). The mask is
// read upper-cased; every other character stays as it is.
#include <string>
#include <string_view>

namespace kelmos {

std::string FormatDateMask(double date, std::string_view mask);
// The same appended to `out`.
void AppendDateMask(std::string& out, double date, std::string_view mask);

// The same, but exact midnight is written as 24:00:00 of the day that ends there, so a
// mean value that closes a day carries that day's date.
std::string FormatDateMask24(double date, std::string_view mask);
// The same appended to `out`.
void AppendDateMask24(std::string& out, double date, std::string_view mask);

}  // namespace kelmos
