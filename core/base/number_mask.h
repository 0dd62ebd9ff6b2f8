#pragma once
// Numbers by a display mask: "0" is a digit always written, "#" a digit written only when
// significant, "." the decimal point. So "####0.000" writes at least one integer digit and
// exactly three decimals (12.5 gives "12.500"), "0000" pads an integer to four digits and
// "#0" writes an integer as it is. A negative number carries its minus sign in front.
#include <string>
#include <string_view>

namespace kelmos {

std::string FormatNumberMask(double value, std::string_view mask);

}  // namespace kelmos
