// The instantaneous-value window as data: the configured rows of a station, one refresh per
// reply with its value texts and colours, and the once-a-second loop until Schließen.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "commands/measure_commands.h"
#include "data/instant_values.h"
#include "model/station_link.h"
#include "link/link.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "store/record_store.h"
#include "support/command_answerer.h"
#include "support/memory_store_client.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

// Used both as the link's station address and as the answerer's station, so the two match.
constexpr std::uint16_t kStation = 7;
// Colours the refresh assigns: black on light green for a number, yellow on dark red for a special
// value, and black on green for the indicator's second state.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kLightGreen{128, 255, 128};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kDarkRed{128, 0, 0};

// Init_Sensor sets the defaults first, so name, unit and decimals are the only fields that differ.
SensorRecord Sensor(const char* name, const char* unit, std::uint8_t decimals) {
  SensorRecord sensor;
  Init_Sensor(sensor);
  sensor.SetName(name);
  sensor.SetUnit(unit);
  sensor.SetDecimals(decimals);
  return sensor;
}

// 01.03.2024 10:20:30, then the values, the rest 0.
Bytes InstantReply(const std::vector<float>& values) {
  Bytes reply = FromHex("E8 07 03 01 0A 14 1E");
  // Padded to the full record size, so with fewer values the later slots stay zero.
  reply.resize(InstantRecord::kSize, 0);
  // Each float is written as little-endian four bytes apart, starting right after the seven-byte
  // stamp.
  for (std::size_t k = 0; k < values.size(); ++k) WriteF32LE(reply, 7 + 4 * k, values[k]);
  return reply;
}

struct InstantBench {
  // Opens the in-memory store, puts two sensors in the sensor file and configures channels 0, 3, 5
  // and 7 and virtual channels 2 and 4.
  InstantBench() {
    TDS_SetFileNames(store);
    int mode = 0, error = 0;
    TDS_OpenClose(store, mode, error);
    EXPECT_EQ(error, 0);
    client.Put(kSensorFileName, Sensor("Regenwippe", "mm", 1).bytes);
    client.Put(kSensorFileName, Sensor("PT100 Luft", "°C", 2).bytes);
    station.SetName("WETTER");
    station.SetSensorName(0, "Regenwippe");
    station.SetLcdName(0, "Niederschlag");
    station.SetSensorName(3, "PT100 Luft");
    // The spaces around this LCD name are trimmed in the row, as the expected "Lufttemp." shows.
    station.SetLcdName(3, " Lufttemp. ");
    station.SetSensorName(5, "Verschwunden");  // not in the sensor file: defaults
    station.SetLcdName(5, "Alt");
    // A sensor name of --- gives no row although the channel has an LCD name.
    station.SetSensorName(7, "---");
    station.SetLcdName(7, "Nie gezeigt");
    station.SetVirtualName(2, "Taupunkt");
    station.SetVirtualShortName(2, "Taupkt");
    station.SetVirtualUnit(2, "°C");
    station.SetVirtualDecimals(2, 1);
    // A virtual name of only spaces gives no row although there is a short name.
    station.SetVirtualName(4, "   ");
    station.SetVirtualShortName(4, "Leer");
  }

  // A one-second timeout and a single allowed error keep failed requests short; the test expects
  // OpenComPort to return 1.
  CommSettings OpenLink() {
    CommSettings cs;
    cs.Port = 1;
    cs.TimeoutSeconds = 1;
    cs.MaxErrors = 1;
    cs.StationAddress = kStation;
    EXPECT_EQ(OpenComPort(t.rt, cs), 1);
    return cs;
  }

  TestRuntime t;
  MemoryStoreClient client;
  RecordStore store{t.rt, client, false, std::filesystem::temp_directory_path().string(), false};
  StationRecord station;
};

TEST(InstantRows, OneRowPerConfiguredChannelWithItsSensor) {
  InstantBench b;
  // Rows are built from the store and the station alone; no link is open here.
  const InstantView view = PrepareInstantView(b.store, b.station);
  struct Expected {
    int gridRow;
    const char* module;
    const char* channel;
    const char* sensor;
    const char* unit;
    int decimals;
  };
  // Channel k goes to grid row k, and virtual index 2 to row 27, which is 25 + 2. The missing
  // sensor gives an empty unit and 0 decimals.
  const Expected expected[] = {
      {0, "", "Reed", "Niederschlag", "mm", 1},
      {3, "I", "A 3", "Lufttemp.", "°C", 2},
      {5, "I", "A 5", "Alt", "", 0},
      {27, "V", "V 3", "Taupkt", "°C", 1},
  };
  ASSERT_EQ(view.rows.size(), std::size(expected));
  for (std::size_t k = 0; k < view.rows.size(); ++k) {
    const InstantRow& row = view.rows[k];
    EXPECT_EQ(row.gridRow, expected[k].gridRow);
    EXPECT_EQ(row.module, expected[k].module);
    EXPECT_EQ(row.channel, expected[k].channel);
    EXPECT_EQ(row.sensor, expected[k].sensor);
    EXPECT_EQ(row.unit, expected[k].unit);
    EXPECT_EQ(row.decimals, expected[k].decimals);
    EXPECT_EQ(row.value, "");
    EXPECT_EQ(row.special, 0);
  }
  EXPECT_EQ(view.dateTime, "");
}

TEST(InstantRows, FixedTextsOfTheGrid) {
  const std::tuple<int, const char*, const char*> cases[] = {
      {0, "", "Reed"}, {1, "I", "A 1"},  {8, "I", "A 8"},  {9, "I", "D 1"},    {12, "I", "D 4"},
      {13, "II", "A 1"}, {21, "II", "D 1"}, {24, "II", "D 4"}, {25, "V", "V 1"}, {34, "V", "V 10"},
  };
  for (const auto& [row, module, channel] : cases) {
    EXPECT_EQ(InstantModuleText(row), module) << row;
    EXPECT_EQ(InstantChannelText(row), channel) << row;
  }
}

TEST(InstantRefresh, ValuesTextsColoursClockAndIndicator) {
  InstantBench b;
  std::vector<Bytes> replies = {
      InstantReply({12.34F, 9999923.0F, 7.6F, -1.25F, 55.0F}),
      InstantReply({12.36F, 21.5F, 9999951.0F, -1.25F}),
  };
  std::size_t next = 0;
  // Answers only code 15, one prepared reply per request; once the list is used up every request
  // goes unanswered.
  CommandAnswerer logger(b.t, kStation, [&](std::uint8_t code) -> std::optional<Bytes> {
    if (code != 15 || next >= replies.size()) return std::nullopt;
    return replies[next++];
  });
  CommSettings cs = b.OpenLink();
  InstantView view = PrepareInstantView(b.store, b.station);

  // The test expects 1 when a reply arrived and was applied to the view.
  ASSERT_EQ(RefreshInstantView(b.t.rt, cs, view), 1);
  struct Cell {
    const char* value;
    int special;
    Rgb foreground, background;
  };
  // Each value is formatted with its row's decimals. 12.34 with 1 decimal gives 12.3, 7.6 with 0
  // gives 8, and -1.25 with 1 gives -1.2.
  const Cell first[] = {
      {"12.3", 0, kBlack, kLightGreen},
      {"Ch-Off", 1, kYellow, kDarkRed},
      {"8", 0, kBlack, kLightGreen},
      {"-1.2", 0, kBlack, kLightGreen},  // the fifth value has no row
  };
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(view.rows[k].value, first[k].value) << k;
    EXPECT_EQ(view.rows[k].special, first[k].special) << k;
    EXPECT_EQ(view.rows[k].valueForeground, first[k].foreground) << k;
    EXPECT_EQ(view.rows[k].valueBackground, first[k].background) << k;
  }
  // The reply's stamp is shown as the date, four spaces and then the time with dots.
  EXPECT_EQ(view.dateTime, "01.03.2024    10.20.30");
  // After the first reply the indicator is in state 0 on light green.
  EXPECT_EQ(view.indicatorState, 0);
  EXPECT_EQ(view.indicatorBackground, kLightGreen);

  ASSERT_EQ(RefreshInstantView(b.t.rt, cs, view), 1);
  const Cell second[] = {
      {"12.4", 0, kBlack, kLightGreen},
      {"21.50", 0, kBlack, kLightGreen},  // back to a number: black on light green again
      {"Power_On", 1, kYellow, kDarkRed},
      {"-1.2", 0, kBlack, kLightGreen},
  };
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(view.rows[k].value, second[k].value) << k;
    EXPECT_EQ(view.rows[k].special, second[k].special) << k;
    EXPECT_EQ(view.rows[k].valueForeground, second[k].foreground) << k;
    EXPECT_EQ(view.rows[k].valueBackground, second[k].background) << k;
  }
  // The second reply switches the indicator to state 1, black on green; it alternates with each
  // reply that is received.
  EXPECT_EQ(view.indicatorState, 1);
  EXPECT_EQ(view.indicatorForeground, kBlack);
  EXPECT_EQ(view.indicatorBackground, kGreen);

  // No reply: every cell and the indicator stay as they were.
  const InstantRow kept = view.rows[2];
  EXPECT_EQ(RefreshInstantView(b.t.rt, cs, view), 0);
  EXPECT_EQ(view.rows[2].value, kept.value);
  EXPECT_EQ(view.rows[2].valueBackground, kept.valueBackground);
  EXPECT_EQ(view.indicatorState, 1);
  // replies counts only refreshes that received an answer, so the failed third one leaves it at 2.
  EXPECT_EQ(view.replies, 2);
  EXPECT_EQ(logger.codes, (std::vector<std::uint8_t>{15, 15, 15, 15}));  // the last one tried twice
}

TEST(InstantLoop, OneRequestASecondUntilClosed) {
  InstantBench b;
  CommandAnswerer logger(b.t, kStation, [](std::uint8_t code) -> std::optional<Bytes> {
    if (code != 15) return std::nullopt;
    return InstantReply({1.0F, 2.0F, 3.0F, 4.0F});
  });
  InstantView view = PrepareInstantView(b.store, b.station);
  int shown = 0;
  {
    // Opening the link sets LinkBusy; the link is destroyed at the end of this scope.
    StationLink link(b.t.rt, b.OpenLink());
    EXPECT_TRUE(b.t.flags.LinkBusy.load());
    // Cancelling at 3.5 seconds lets the requests at 0, 1, 2 and 3 seconds through before the loop
    // stops.
    b.t.CancelAfter(3500);  // "Schließen"
    Do_MomentanWert(b.t.rt, link, view, [&shown](const InstantView&) { ++shown; });
    // The line is already closed when Do_MomentanWert returns, before the link goes out of scope.
    EXPECT_TRUE(b.t.line().closed);
  }

  ASSERT_EQ(logger.times.size(), 4U);
  // The gaps are at least 1000 ms and less than 1050 ms, so requests keep a one-second rhythm
  // without drifting.
  for (std::size_t i = 1; i < logger.times.size(); ++i) {
    const std::uint64_t gap = logger.times[i] - logger.times[i - 1];
    EXPECT_GE(gap, 1000U) << i;
    EXPECT_LT(gap, 1050U) << i;
  }
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(view.rows[3].value, "4.0");
  // The user interface is pumped more often than there are refreshes, so the loop does not block
  // it between requests.
  EXPECT_GT(b.t.ui.pumps, 4);
  EXPECT_TRUE(b.t.line().closed);
  EXPECT_FALSE(b.t.flags.LinkBusy.load());
  // The cancel request is cleared on exit, so a later operation does not see it.
  EXPECT_FALSE(b.t.flags.CancelRequested.load());
}

TEST(InstantLoop, ASilentLoggerKeepsTheLastValuesAndCloseStillWorks) {
  InstantBench b;
  int answered = 0;
  // Answers only the first request; every later one goes unanswered.
  CommandAnswerer logger(b.t, kStation, [&answered](std::uint8_t code) -> std::optional<Bytes> {
    if (code != 15 || answered > 0) return std::nullopt;
    ++answered;
    return InstantReply({0.5F, 9999923.0F, 3.0F, 4.0F});
  });
  InstantView view = PrepareInstantView(b.store, b.station);
  {
    StationLink link(b.t.rt, b.OpenLink());
    // The cancel comes at 9 seconds, while requests are going unanswered.
    b.t.CancelAfter(9000);
    Do_MomentanWert(b.t.rt, link, view);
  }

  EXPECT_GT(logger.codes.size(), 3U);  // it kept asking
  EXPECT_EQ(view.replies, 1);
  EXPECT_EQ(view.rows[0].value, "0.5");
  EXPECT_EQ(view.rows[1].value, "Ch-Off");
  EXPECT_EQ(view.rows[1].valueBackground, kDarkRed);
  EXPECT_EQ(view.indicatorState, 0);  // stopped blinking after the one reply
  EXPECT_EQ(view.dateTime, "01.03.2024    10.20.30");
  // The loop must end within 3 seconds of the cancel even though its requests get no answer.
  EXPECT_LT(b.t.clock.ElapsedMs(), 9000U + 3000U);
  EXPECT_TRUE(b.t.line().closed);
  EXPECT_FALSE(b.t.flags.CancelRequested.load());
}

}  // namespace
}  // namespace kelmos::test
