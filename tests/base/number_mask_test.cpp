// Numbers by the display masks of the printed sheets.
#include "base/number_mask.h"

#include <gtest/gtest.h>

namespace kelmos {
namespace {

// A 0 in the mask forces a digit and # adds one only when needed. The digits after the point fix
// the decimals with rounding (1.23456 gives 1.2346), a minus sign is kept, and a value wider than
// the mask is never cut, as 65535 under 0000 shows.
TEST(NumberMask, DigitsDecimalsAndPadding) {
  const struct {
    double value;
    const char* mask;
    const char* text;
  } cases[] = {
      {12.5, "####0.000", "12.500"},     {0.25, "####0.000", "0.250"},    {-3.1, "####0.000", "-3.100"},
      {123456.0, "####0.000", "123456.000"}, {1.23456, "####0.0000", "1.2346"}, {-0.5, "####0.0000", "-0.5000"},
      {0.1, "#0.00", "0.10"},            {2.5, "#0.00", "2.50"},         {7, "0000", "0007"},
      {65535, "0000", "65535"},          {5, "00", "05"},                 {23, "00", "23"},
      {0, "00", "00"},                   {10, "#0", "10"},                {0, "#0", "0"},
      {9600, "#0000", "9600"},           {19200, "#0000", "19200"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumberMask(c.value, c.mask), c.text) << c.value << " " << c.mask;
}

}  // namespace
}  // namespace kelmos
