// The simulator's card image: KELMOS.CFG in card order, one .KMH per month of the stored
// range by the documented generator (value = column + minute / 100 - 5), .REW files as
// the event files hold them.
#include "card_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "base/ole_date.h"
#include "mean_source.h"
#include "mean_state.h"

namespace kelmos::sim {
namespace {

namespace fs = std::filesystem;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CardDir {
  CardDir() { fs::remove_all(dir); }
  ~CardDir() { fs::remove_all(dir); }
  fs::path dir = fs::temp_directory_path() / ("kelmos_simcard_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// One channel in use, a 10-minute interval, the range 28.02.2031 23:50 .. 01.03.2031 00:05
// with status word 0001 on the record stamped 01.03. 00:00.
LoggerState OneChannelState() {
  LoggerState state = FactoryState({7, "KARTE", 0.0});
  state.config.station[296] = 10;
  state.config.channels[0][0] = 1;
  state.mean.from = ParseMeanMinute("2031-02-28 23:50");
  state.mean.to = ParseMeanMinute("2031-03-01 00:05");
  state.mean.status[*ParseMeanMinute("2031-03-01 00:00")] = 0x0001;
  return state;
}

TEST(CardImage, ConfigFileHoldsTheRecordsInCardOrder) {
  LoggerState state = OneChannelState();
  state.config.precipitation[1] = 0xA1;
  state.config.virtuals[9][0] = 0xA2;
  state.config.channels[33][1] = 0xA3;
  state.config.modules[1][551] = 0xA4;
  const Bytes image = CardConfigFile(state.config);
  ASSERT_EQ(image.size(), 6545U);
  EXPECT_EQ(image[17], 'S');        // identity: serial number "SIM-0001"
  EXPECT_EQ(image[128 + 8], 7);     // station number
  EXPECT_EQ(image[128 + 296], 10);  // interval minutes
  EXPECT_EQ(image[426 + 1], 0xA1);
  EXPECT_EQ(image[525 + 9 * 155], 0xA2);
  EXPECT_EQ(image[2075 + 33 * 99 + 1], 0xA3);
  EXPECT_EQ(image[6544], 0xA4);
  state.config.modules[1].pop_back();
  EXPECT_THROW(CardConfigFile(state.config), std::invalid_argument);
}

TEST(CardImage, MeanValuesByMonthAndEventFilesAsStored) {
  CardDir d;
  LoggerState state = OneChannelState();
  state.rain.months[203103].bytes = FromHex("EF 07 03 01 00 00 00 00 CD CC 4C 3E 00");
  const CardImageSummary summary = WriteCardImage(d.dir, state);
  EXPECT_EQ(summary.meanFiles, 2U);
  EXPECT_EQ(summary.meanRecords, 2U);
  EXPECT_EQ(summary.eventFiles, 1U);
  const fs::path folder = d.dir / "KELMOS";
  EXPECT_EQ(ReadBytes(folder / "KELMOS.CFG").size(), 6545U);
  // 28.02.2031 minute 1430: 0 + 14.3 - 5 = 9.3; status 0.
  EXPECT_EQ(HexString(ReadBytes(folder / "203102.KMH")), "EF 07 02 1C 96 05 CD CC 14 41 00 00 31");
  // 01.03.2031 minute 0: -5; status 0001.
  EXPECT_EQ(HexString(ReadBytes(folder / "203103.KMH")), "EF 07 03 01 00 00 00 00 A0 C0 01 00 8B");
  EXPECT_EQ(HexString(ReadBytes(folder / "203103.REW")), "EF 07 03 01 00 00 00 00 CD CC 4C 3E 00");
}

TEST(CardImage, NoRangeOrNoIntervalWritesOnlyTheConfiguration) {
  CardDir d;
  LoggerState state = OneChannelState();
  state.config.station[296] = 7;  // not an interval of the logger
  const CardImageSummary summary = WriteCardImage(d.dir, state);
  EXPECT_EQ(summary.meanFiles, 0U);
  EXPECT_EQ(std::distance(fs::directory_iterator(d.dir / "KELMOS"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kelmos::sim
