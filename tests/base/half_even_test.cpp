// Rounding half to even at a decimal place, with the limits of both callers: the mean-value
// CSV file (scaled values below 2^53, up to 18 decimals) and the value texts of the status
// and instantaneous windows (scaled values below 9e15, up to 15 decimals).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "base/half_even.h"

namespace kelmos::test {
namespace {

constexpr double kCsvLimit = 9007199254740992.0;  // 2^53
constexpr int kCsvDecimals = 18;
constexpr double kStatusLimit = 9.0e15;
constexpr int kStatusDecimals = 15;

struct Limits {
  const char* caller;
  double largestScaled;
  int maxDecimals;
};
constexpr Limits kCallers[] = {{"csv", kCsvLimit, kCsvDecimals}, {"status", kStatusLimit, kStatusDecimals}};

TEST(HalfEven, HalvesGoToTheEvenNeighbourAndZeroKeepsItsSign) {
  struct Case {
    double value;
    int decimals;
    double rounded;
  };
  const Case cases[] = {
      {0.5, 0, 0.0},       {1.5, 0, 2.0},         {2.5, 0, 2.0},     {3.5, 0, 4.0},
      {-2.5, 0, -2.0},     {-3.5, 0, -4.0},       {0.125, 2, 0.12},  {0.375, 2, 0.38},
      {-3.125, 2, -3.12},  {12.25, 1, 12.2},      {12.75, 1, 12.8},  {0.0625, 3, 0.062},
      {-0.4, 0, -0.0},     {-0.0, 3, -0.0},       {-0.04, 1, -0.0},  {0.04, 1, 0.0},
      // 2^52 - 1/2: the last half a double can hold at 0 decimals.
      {4503599627370495.5, 0, 4503599627370496.0},
      {4503599627370494.5, 0, 4503599627370494.0},
  };
  for (const Limits& limits : kCallers) {
    for (const Case& c : cases) {
      const double rounded = RoundHalfEven(c.value, c.decimals, limits.largestScaled);
      EXPECT_EQ(rounded, c.rounded) << limits.caller << ": " << c.value << " / " << c.decimals;
      EXPECT_EQ(std::signbit(rounded), std::signbit(c.rounded)) << limits.caller << ": " << c.value;
    }
  }
}

TEST(HalfEven, EveryDecimalCountOfEachCaller) {
  // 2/3 rounded at 0..18 decimals; from 17 decimals on the scaled value reaches both limits
  // and the value stays as it is.
  const double twoThirds = 2.0 / 3.0;
  const double expected[] = {
      1.0,
      0.7,
      0.67,
      0.667,
      0.6667,
      0.66667,
      0.666667,
      0.6666667,
      0.66666667,
      0.666666667,
      0.6666666667,
      0.66666666667,
      0.666666666667,
      0.6666666666667,
      0.66666666666667,
      0.666666666666667,
      0.6666666666666666,
      twoThirds,
      twoThirds,
  };
  static_assert(std::size(expected) == kCsvDecimals + 1);
  for (const Limits& limits : kCallers) {
    for (int decimals = 0; decimals <= limits.maxDecimals; ++decimals) {
      EXPECT_EQ(RoundHalfEven(twoThirds, decimals, limits.largestScaled), expected[decimals])
          << limits.caller << ": " << decimals << " decimals";
      EXPECT_EQ(RoundHalfEven(-twoThirds, decimals, limits.largestScaled), -expected[decimals])
          << limits.caller << ": -2/3 at " << decimals << " decimals";
    }
  }
}

TEST(HalfEven, LargestScaledValuesOfEachCaller) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int decimals;
    double largestScaled;
    std::optional<double> scaled;
  };
  const Case cases[] = {
      {8999999999999999.0, 0, kStatusLimit, 8999999999999999.0},
      {9000000000000000.0, 0, kStatusLimit, std::nullopt},
      {-9000000000000000.0, 0, kStatusLimit, std::nullopt},
      {900000000000000.0, 1, kStatusLimit, std::nullopt},
      {9000000000000000.0, 0, kCsvLimit, 9000000000000000.0},
      {9007199254740991.0, 0, kCsvLimit, 9007199254740991.0},
      {9007199254740992.0, 0, kCsvLimit, std::nullopt},
      {-9007199254740992.0, 0, kCsvLimit, std::nullopt},
      {4500000000000000.5, 0, kStatusLimit, 4500000000000000.0},
      {4500000000000000.5, 1, kCsvLimit, std::nullopt},
      {1.0e300, 15, kCsvLimit, std::nullopt},  // the product is infinite
      {inf, 0, kStatusLimit, std::nullopt},
      {-inf, 2, kCsvLimit, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledHalfEven(c.value, c.decimals, c.largestScaled), c.scaled)
        << c.value << " / " << c.decimals << " below " << c.largestScaled;
    // Beyond the limit the value is left as it is.
    if (!c.scaled) {
      EXPECT_EQ(RoundHalfEven(c.value, c.decimals, c.largestScaled), c.value) << c.value;
    }
  }
  for (const Limits& limits : kCallers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ScaledHalfEven(nan, 2, limits.largestScaled).has_value()) << limits.caller;
    EXPECT_TRUE(std::isnan(RoundHalfEven(nan, 2, limits.largestScaled))) << limits.caller;
  }
}

}  // namespace
}  // namespace kelmos::test
