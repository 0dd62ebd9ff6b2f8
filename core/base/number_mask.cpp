/*
 * Formats a number by a display mask. The characters after the mask's point set the decimals and
 * the '0's before it set the minimum integer digits; the value is rounded half to even, and the
 * sign is written in front.
 */
#include "base/number_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/half_even.h"

namespace kelmos {
namespace {

// Beyond this a double holds no more fraction digits worth rounding.
constexpr double kLargestScaled = 9.0e15;

}  // namespace

std::string FormatNumberMask(double value, std::string_view mask) {
  const std::size_t point = mask.find('.');
  const std::string_view integerPart = mask.substr(0, point);
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mask.size() - point - 1);
  const int minimumDigits = static_cast<int>(std::count(integerPart.begin(), integerPart.end(), '0'));
  if (!std::isfinite(value)) return std::to_string(value);
  const double rounded = RoundHalfEven(value, decimals, kLargestScaled);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(rounded));
  std::string digits = text;
  const std::size_t integerDigits = digits.find('.') == std::string::npos ? digits.size() : digits.find('.');
  // With no '0' in the integer part a lone zero is dropped: 0.5 under "#.00" gives ".50", and 0
  // under "#" gives an empty string.
  if (minimumDigits == 0 && digits.substr(0, integerDigits) == "0") {
    digits.erase(0, 1);
  } else if (static_cast<int>(integerDigits) < minimumDigits) {
    digits.insert(0, static_cast<std::size_t>(minimumDigits) - integerDigits, '0');
  }
  // A value that rounds to zero, such as -0.0004 under "0.00", gets no minus sign.
  const bool negative = rounded < 0 && std::fabs(rounded) > 0;
  return negative ? "-" + digits : digits;
}

}  // namespace kelmos
