// The encoder and generator of the simulated logger's monthly event files, against bytes
// worked out by hand from the generator's documented rules.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "event_source.h"

namespace kelmos::sim {
namespace {

TEST(EventSource, EncodesEventsAsThirteenByteRecordsInOrder) {
  const RainEvent events[] = {
      {2024, 2, 29, 86399, 12.5f, 0xAB},  // 23:59:59; 12.5 = 0x41480000
      {1999, 12, 31, 0, -1.0f, 0},        // -1.0 = 0xBF800000
  };
  EXPECT_EQ(HexString(EncodeRainEvents(events)),
            "E8 07 02 1D 7F 51 01 00 00 00 48 41 AB "
            "CF 07 0C 1F 00 00 00 00 00 00 80 BF 00");
}

TEST(EventSource, GeneratorFollowsItsDocumentedRules) {
  const Bytes file = GeneratedRainFile(2024, 2, 25);
  ASSERT_EQ(file.size(), 25u * 13);
  const ByteView bytes(file);
  // Event 1: the 1st at midnight, 0.1 (0x3DCCCCCD), spare 1.
  EXPECT_EQ(HexString(bytes.subspan(0, 13)), "E8 07 02 01 00 00 00 00 CD CC CC 3D 01");
  // Event 2: the 1st at 01:01:01 = 3661 s, 0.2 (0x3E4CCCCD), spare 2.
  EXPECT_EQ(HexString(bytes.subspan(13, 13)), "E8 07 02 01 4D 0E 00 00 CD CC 4C 3E 02");
  // Event 25: the 2nd at 00:24:24 = 1464 s, 0.5 (0x3F000000), spare 25.
  EXPECT_EQ(HexString(bytes.subspan(24 * 13, 13)), "E8 07 02 02 B8 05 00 00 00 00 00 3F 19");
}

TEST(EventSource, GeneratorWrapsDaysAtTheEndOfTheMonth) {
  // February 2024 has 29 days of 24 events each: event 697 starts over on the 1st.
  const auto leap = GeneratedRainEvents(2024, 2, 697);
  EXPECT_EQ(leap[695].day, 29);
  EXPECT_EQ(leap[696].day, 1);
  const auto plain = GeneratedRainEvents(2023, 2, 673);
  EXPECT_EQ(plain[671].day, 28);
  EXPECT_EQ(plain[672].day, 1);
  EXPECT_EQ(plain[672].spare, 673 % 256);
}

}  // namespace
}  // namespace kelmos::sim
