#pragma once
// Rounding to a number of decimals with an exact half going to the even neighbour (the
// default rounding mode of the floating-point unit), as every value text of the program
// rounds. Each caller names the largest scaled value it can still format exactly; beyond
// it (or for a product that is not finite) the value is left as it is.
#include <optional>

namespace kelmos {

// value * 10^decimals rounded to a whole number; nothing when the product is not finite
// or its magnitude reaches `largestScaled`.
std::optional<double> ScaledHalfEven(double value, int decimals, double largestScaled);

// The value rounded to `decimals` places, or the value itself where ScaledHalfEven gives
// nothing.
double RoundHalfEven(double value, int decimals, double largestScaled);

}  // namespace kelmos
