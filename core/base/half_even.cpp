#include "base/half_even.h"

#include <cmath>

namespace kelmos {

std::optional<double> ScaledHalfEven(double value, int decimals, double largestScaled) {
  const double scaled = value * std::pow(10.0, decimals);
  // The limits are whole numbers beyond 2^52, where every double is whole already, so
  // comparing before or after the rounding decides alike.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= largestScaled) return std::nullopt;
  return std::nearbyint(scaled);
}

double RoundHalfEven(double value, int decimals, double largestScaled) {
  const std::optional<double> scaled = ScaledHalfEven(value, decimals, largestScaled);
  if (!scaled) return value;
  return *scaled / std::pow(10.0, decimals);
}

}  // namespace kelmos
