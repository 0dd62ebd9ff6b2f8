#include "base/half_even.h"

#include <array>
#include <cmath>

namespace kelmos {

namespace {

// 10^0 .. 10^22: every one a double exactly, as std::pow gives them.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double PowerOfTen(int decimals) {
  if (decimals >= 0 && decimals < static_cast<int>(kPowersOfTen.size()))
    return kPowersOfTen[static_cast<std::size_t>(decimals)];
  return std::pow(10.0, decimals);
}

}  // namespace

std::optional<double> ScaledHalfEven(double value, int decimals, double largestScaled) {
  const double scaled = value * PowerOfTen(decimals);
  // The limits are whole numbers beyond 2^52, where every double is whole already, so
  // comparing before or after the rounding decides alike.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= largestScaled) return std::nullopt;
  return std::nearbyint(scaled);
}

double RoundHalfEven(double value, int decimals, double largestScaled) {
  const std::optional<double> scaled = ScaledHalfEven(value, decimals, largestScaled);
  if (!scaled) return value;
  return *scaled / PowerOfTen(decimals);
}

}  // namespace kelmos
