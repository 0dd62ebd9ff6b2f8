#pragma once
// The values of the command line's options, checked and converted: each failure is wrong
// usage whose message names the option.
#include <initializer_list>
#include <string>
#include <string_view>

#include "options.h"

namespace kelmos::cli {

// A whole number from low to high.
int ParseInt(std::string_view option, std::string_view text, int low, int high);
// --tcp HOST:PORT ([IPv6]:PORT too).
void ParseTcp(LinkOptions& link, std::string_view text);
// --baud: 9600, 19200 or 38400.
int ParseBaud(std::string_view text);
// The value itself, refused when empty.
std::string NonEmpty(std::string_view option, std::string_view value);
// One of the allowed words.
std::string OneOf(std::string_view option, std::string_view value, std::initializer_list<std::string_view> allowed);
// --erase (true) or --keep (false); both together are refused.
void SetEraseCard(CliOptions& options, bool erase);

}  // namespace kelmos::cli
