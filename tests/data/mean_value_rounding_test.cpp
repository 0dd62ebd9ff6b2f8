// The value texts of the mean-value CSV files: the cases that decide the rounding (exact
// halves, negative zero, values beyond what the decimals can scale, every decimal count)
// and the shortest form of up to 15 significant digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "data/mean_csv.h"

namespace kelmos::test {
namespace {

struct Case {
  double value;
  int decimals;
  std::string text;
};

std::string Digits(std::string lead, std::size_t zeros) { return lead + std::string(zeros, '0'); }

std::vector<Case> RoundingCases() {
  std::vector<Case> cases = {
      // Exact halves go to the even neighbour, on both signs.
      {2.5, 0, "2"}, {3.5, 0, "4"}, {1.5, 0, "2"}, {-2.5, 0, "-2"}, {-3.5, 0, "-4"},
      {1234.5, 0, "1234"}, {1235.5, 0, "1236"}, {0.125, 2, ".12"}, {0.375, 2, ".38"}, {-3.125, 2, "-3.12"},
      // Whatever rounds to zero, and zero of either sign, is "0"; so are the non-finite values.
      {0.5, 0, "0"}, {-0.5, 0, "0"}, {-0.0, 2, "0"}, {0.0, 0, "0"}, {-0.004, 2, "0"},
      {std::numeric_limits<double>::infinity(), 2, "0"}, {-std::numeric_limits<double>::infinity(), 0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), 1, "0"},
      // No trailing zeros or point, no "0" before the point.
      {100.0, 2, "100"}, {123.456, 2, "123.46"}, {-0.25, 2, "-.25"}, {0.000001, 6, ".000001"},
      {1e-18, 18, "." + Digits("", 17) + "1"}, {static_cast<double>(2.9F), 6, "2.9"},
      // Decimals outside 0..18 count as the nearest end.
      {2.5, -1, "2"}, {0.1, 25, ".1"},
      // Ties and carries at the 15th significant digit (the value left as it is or rounded).
      {100000000000000.5, 1, "100000000000000"}, {100000000000001.5, 1, "100000000000002"},
      {0.1 + 0.2, 18, ".3"},
      // The largest values: beyond 2^53 after scaling the value is left as it is.
      {9007199254740991.0, 0, "9007199254740990"}, {9007199254740992.0, 0, "9007199254740990"},
      {123456789012345678.0, 0, "123456789012346000"}, {1e20, 0, Digits("1", 20)},
      {-1e300, 2, "-" + Digits("1", 300)},
      {std::numeric_limits<double>::max(), 0, Digits("179769313486232", 294)},
  };
  // Every decimal count: 1/3 and 2/3 show as many digits as the decimals, up to 15.
  for (int decimals = 0; decimals <= 18; ++decimals) {
    const auto shown = static_cast<std::size_t>(std::min(decimals, 15));
    cases.push_back({1.0 / 3.0, decimals, decimals == 0 ? "0" : "." + std::string(shown, '3')});
    cases.push_back({2.0 / 3.0, decimals, decimals == 0 ? "1" : "." + std::string(shown - 1, '6') + "7"});
    cases.push_back({-2.0 / 3.0, decimals, decimals == 0 ? "-1" : "-." + std::string(shown - 1, '6') + "7"});
  }
  return cases;
}

TEST(MeanValueRounding, TableOfDecidingCases) {
  for (const Case& c : RoundingCases())
    EXPECT_EQ(MeanValueText(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

TEST(MeanValueRounding, AppendsWithTheDecimalPointGiven) {
  std::string line = "x;";
  AppendMeanValueText(line, -1234.5, 2, ',');
  line += ';';
  AppendMeanValueText(line, 0.5, 1, ',');
  EXPECT_EQ(line, "x;-1234,5;,5");
}

}  // namespace
}  // namespace kelmos::test
