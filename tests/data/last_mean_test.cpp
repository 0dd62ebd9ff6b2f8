// The last mean value window: the column table, the text of a record (fields of 22 and 10
// characters, midnight as 24:00:00, special codes, the status line) and the query with its
// messages against a logger on the fake line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "commands/measure_commands.h"
#include "data/last_mean.h"
#include "model/modem_record.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "base/language.h"
#include "store/record_store.h"
#include "support/command_answerer.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kStation = 7;

// n spaces, used to spell out the padding in expected lines.
std::string B(std::size_t n) { return std::string(n, ' '); }

// A mean-value reply: stamp, minute of the day, values, status word, check byte.
Bytes MeanReplyBytes(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint16_t minute,
                     const std::vector<float>& values, std::uint16_t status, bool goodCheck = true) {
  // 6 bytes for the date and minute, 4 per value, 2 for the status word and 1 for the check byte.
  Bytes reply(6 + 4 * values.size() + 3, 0);
  WriteU16LE(reply, 0, year);
  reply[2] = month;
  reply[3] = day;
  WriteU16LE(reply, 4, minute);
  for (std::size_t k = 0; k < values.size(); ++k) WriteF32LE(reply, 6 + 4 * k, values[k]);
  WriteU16LE(reply, 6 + 4 * values.size(), status);
  std::uint8_t check = 0;
  // The check byte is the XOR of all the bytes before it. With goodCheck false it is XORed with
  // 0x5A, so it can never match.
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) check ^= reply[i];
  reply.back() = goodCheck ? check : static_cast<std::uint8_t>(check ^ 0x5A);
  return reply;
}

// Copies the reply into the front of a record whose other bytes are spaces; the reply must not be
// longer than the record.
MeanRecord RecordOf(const Bytes& reply) {
  MeanRecord record;
  record.bytes.fill(0x20);
  std::copy(reply.begin(), reply.end(), record.bytes.begin());
  return record;
}

struct LastMeanBench {
  // Sets up one sensor with 1 decimal, a station with channel 1 and virtual channel 0 with 6
  // decimals and stored extremes, and link settings on port 1 with one allowed error.
  LastMeanBench() {
    TDS_SetFileNames(store);
    int mode = 0, error = 0;
    TDS_OpenClose(store, mode, error);
    EXPECT_EQ(error, 0);
    SensorRecord pt100;
    Init_Sensor(pt100);
    pt100.SetName("PT100 Luft");
    pt100.SetDecimals(1);
    client.Put(kSensorFileName, pt100.bytes);

    station.SetName("WETTER");
    station.SetMeanInterval(3);  // 10 minutes
    station.SetStoreExtremes(1);
    // Operating mode 1 selects the status names expected in kExpectedText; mode 3 gives other
    // names, as a case below shows.
    station.SetOperatingMode(1);
    station.SetSensorName(1, "PT100 Luft");
    station.SetLcdName(1, "Lufttemp");
    station.SetVirtualName(0, "Summe Regen");
    station.SetVirtualShortName(0, "Summe");
    station.SetVirtualDecimals(0, 6);
    station.SetPcPort(1);
    station.SetPcBaud(1);
    station.SetConnectionKind(0);
    station.SetTimeoutIndex(0);
    station.SetMaxErrors(1);
    // The same number as the answerer's station, so the query reaches the fake logger.
    station.SetConfiguredStationNumber(static_cast<std::int16_t>(kStation));
  }

  // Runs the whole query with the bench's language, whose messages are the German texts expected
  // below.
  std::string Query() { return QueryLastMean(s.rt, store, language, station, modem); }

  ScriptedRuntime s;
  MemoryStoreClient client;
  RecordStore store{s.rt, client, false, fs::temp_directory_path().string(), false};
  Language language{fs::temp_directory_path(), fs::path{}};
  StationRecord station;
  ModemRecord modem;
};

// Mean, Min. and Max. for channel 1, then the same for virtual channel 0.
const std::vector<float> kValues = {2.9F, 2.7F, 3.1F, 9999923.0F, 12345.5F, 0.25F};

// 01.03.2024, minute 1435 ends at midnight: shown as 24:00:00 of 01.03.
const std::string kExpectedText =
    "Datum: " + B(15) + "01.03.2024\r\n" +
    "Zeit: " + B(16) + B(2) + "24:00:00\r\n" +
    "Lufttemp" + B(14) + B(7) + "2.9\r\n" +
    "Lufttemp Min." + B(9) + B(7) + "2.7\r\n" +
    "Lufttemp Max." + B(9) + B(7) + "3.1\r\n" +
    "Summe" + B(17) + B(4) + "Ch-Off\r\n" +
    "Summe Min." + B(12) + "12345.5000\r\n" +  // 12345.500000 cut to its first 10
    "Summe Max." + B(12) + B(2) + "0.250000\r\n" +
    "KELMOS Status :" + B(7) + "POWER_ON" + B(5) + "\r\n";

TEST(LastMeanColumns, ChannelsThenVirtualChannelsWithExtremes) {
  LastMeanBench b;
  // A sensor missing from the sensor file still gives its three columns, with 0 decimals.
  b.station.SetSensorName(4, "Fehlt im Sensorfile");
  b.station.SetLcdName(4, "Feuchte");
  const std::vector<MeanColumn> columns = BuildMeanColumns(b.store, b.station);
  // Each channel gives its mean, Min. and Max. columns, followed by the virtual channels; each
  // column takes the decimals of its sensor or virtual setting.
  const std::vector<std::pair<std::string, int>> expected = {
      {"Lufttemp", 1}, {"Lufttemp Min.", 1}, {"Lufttemp Max.", 1},
      {"Feuchte", 0},  {"Feuchte Min.", 0},  {"Feuchte Max.", 0},
      {"Summe", 6},    {"Summe Min.", 6},    {"Summe Max.", 6},
  };
  ASSERT_EQ(columns.size(), expected.size());
  for (std::size_t k = 0; k < columns.size(); ++k) {
    EXPECT_EQ(columns[k].header, expected[k].first) << k;
    EXPECT_EQ(columns[k].decimals, expected[k].second) << k;
  }
  // Without stored extremes each channel gives only its mean, so three columns remain for the
  // three channels.
  b.station.SetStoreExtremes(0);
  EXPECT_EQ(BuildMeanColumns(b.store, b.station).size(), 3U);
}

TEST(LastMeanText, FieldsOf22And10Characters) {
  const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
      {{"Datum: ", "01.03.2024"}, "Datum: " + B(15) + "01.03.2024\r\n"},
      {{"Windgeschwindigkeit max", "3.5"}, "Windgeschwindigkeit ma" + B(7) + "3.5\r\n"},  // 23 -> 22
      {{"Lufttemperatur in 2m Hö", "1"}, "Lufttemperatur in 2m H" + B(9) + "1\r\n"},       // 25 -> 22
      {{"Außen", "123456.789012"}, "Außen" + B(17) + "123456.789\r\n"},                    // 13 -> 10
      {{"", ""}, B(32) + "\r\n"},
  };
  // Each line is the label cut or padded to 22 characters, then the value cut to 10 and
  // right-aligned in 10, then CRLF. As the Außen case shows, widths are counted in characters, not
  // bytes.
  for (const auto& [input, line] : cases) EXPECT_EQ(LastMeanLine(input.first, input.second), line);
}

TEST(LastMeanText, DateTimeColumnsAndStatusLine) {
  LastMeanBench b;
  const std::vector<MeanColumn> columns = BuildMeanColumns(b.store, b.station);
  // Minute 1435 with a 10-minute interval ends its period at midnight. Status 0x0001 is passed
  // both inside the record and as the argument.
  EXPECT_EQ(LastMeanText(b.station, columns, RecordOf(MeanReplyBytes(2024, 3, 1, 1435, kValues, 0x0001)), 0x0001),
            kExpectedText);

  struct Case {
    std::uint16_t minute;
    std::uint8_t operatingMode;
    std::uint16_t status;
    std::string dateLine, timeLine, statusLine;
  };
  // Minutes 607 and 600 both give 10:10:00: the time shown is the end of the interval containing
  // the minute. Status 0 is shown as sixteen zeros, while set bits are listed by name, each
  // followed by five spaces.
  const Case cases[] = {
      {607, 1, 0x0000, "01.03.2024", "10:10:00", "0000000000000000"},
      {600, 1, 0x0009, "01.03.2024", "10:10:00", "POWER_ON     RTC_DATETIME_CHANGED     "},
      {0, 3, 0x0010, "01.03.2024", "00:10:00", "STS_RAIN_ERR_MODEM     "},  // precipitation station names
      {0, 1, 0x0010, "01.03.2024", "00:10:00", "MLB_CHECKSUM_ERROR     "},
  };
  for (const Case& c : cases) {
    b.station.SetOperatingMode(c.operatingMode);
    const std::string text =
        LastMeanText(b.station, columns, RecordOf(MeanReplyBytes(2024, 3, 1, c.minute, kValues, c.status)), c.status);
    // The date and time lines are 34 bytes each: 22 + 10 + CRLF.
    EXPECT_EQ(text.substr(0, 34), "Datum: " + B(15) + c.dateLine + "\r\n") << c.minute;
    EXPECT_EQ(text.substr(34, 34), "Zeit: " + B(16) + B(2) + c.timeLine + "\r\n") << c.minute;
    const std::string last = "KELMOS Status :" + B(7) + c.statusLine + "\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << c.status;
  }
}

TEST(LastMeanQuery, ListsTheNewestRecord) {
  LastMeanBench b;
  // Code 24 is asked first, and this reply lets the query go on to code 16.
  CommandAnswerer logger(b.s.base, kStation, [](std::uint8_t code) -> std::optional<Bytes> {
    if (code == 24) return FromHex("17 00");
    if (code == 16) return MeanReplyBytes(2024, 3, 1, 1435, kValues, 0x0001);
    return std::nullopt;
  });
  EXPECT_EQ(b.Query(), kExpectedText);
  EXPECT_TRUE(b.s.ui.messages.empty());
  EXPECT_EQ(logger.codes, (std::vector<std::uint8_t>{24, 16}));
  // After a successful query the line is closed and the busy and cancel flags are all cleared.
  EXPECT_TRUE(b.s.base.line().closed);
  EXPECT_FALSE(b.s.base.flags.LinkBusy.load());
  EXPECT_FALSE(b.s.base.flags.CancelRequested.load());
  EXPECT_FALSE(b.s.base.flags.FileBusy.load());
}

TEST(LastMeanQuery, FailuresShowOneMessageAndLeaveTheTextEmpty) {
  const std::string kFailed = "Der Abruf des letzten Mittelwertes schlug fehl!\r\n";
  struct Case {
    const char* what;
    std::optional<Bytes> critical;  // reply to 24
    std::optional<Bytes> mean;      // reply to 16
    bool portFails;
    MsgIcon icon;
    std::string message;
    std::vector<std::uint8_t> codes;
  };
  // A code 16 that gets no answer is retried once, while a bad check byte or a short reply is not
  // retried. A critical-error reply stops before code 16 is sent, and a port failure sends
  // nothing. A stamp of all 0xFF gives an Information message instead of Stop.
  const Case cases[] = {
      {"no mean value yet", FromHex("17 00"), MeanReplyBytes(0xFFFF, 0xFF, 0xFF, 0xFFFF, {0.0F}, 0), false,
       MsgIcon::Information, "Es ist noch kein Mittelwert verfügbar!\r\n", {24, 16}},
      {"no reply", FromHex("17 00"), std::nullopt, false, MsgIcon::Stop, kFailed, {24, 16, 16}},
      {"bad check byte", FromHex("17 00"), MeanReplyBytes(2024, 3, 1, 600, kValues, 0, false), false, MsgIcon::Stop,
       kFailed, {24, 16}},
      {"one byte short of a value", FromHex("17 00"), FromHex("E8 07 03 01 58 02 00 00 00 00 00 B7"), false,
       MsgIcon::Stop, kFailed, {24, 16}},
      {"critical error", FromHex("17 05"), MeanReplyBytes(2024, 3, 1, 600, kValues, 0), false, MsgIcon::Stop,
       "KELMOS: Erfassungsmodul 2 kann nicht konfiguriert werden!\r\n", {24}},
      {"port", std::nullopt, std::nullopt, true, MsgIcon::Stop,
       "Die angwählte Schnittstelle kann nicht göffnet werden.\r\n"
       "Sie ist entweder nicht vorhanden, oder bereits durch eine \r\n"
       "andere Anwendung geöffnet!\r\n",
       {}},
  };
  for (const Case& c : cases) {
    // A fresh bench for each case, so messages, the line and the flags start empty.
    LastMeanBench b;
    // failOpen makes opening the serial port fail before any request is sent.
    b.s.base.serial.failOpen = c.portFails;
    CommandAnswerer logger(b.s.base, kStation, [&c](std::uint8_t code) -> std::optional<Bytes> {
      return code == 24 ? c.critical : code == 16 ? c.mean : std::nullopt;
    });
    EXPECT_EQ(b.Query(), "") << c.what;
    ASSERT_EQ(b.s.ui.messages.size(), 1U) << c.what;
    EXPECT_EQ(b.s.ui.messages[0].text, c.message) << c.what;
    EXPECT_EQ(b.s.ui.messages[0].icon, c.icon) << c.what;
    EXPECT_EQ(b.s.ui.messages[0].caption, "KELMOS_Cmd") << c.what;
    EXPECT_EQ(logger.codes, c.codes) << c.what;
    EXPECT_FALSE(b.s.base.flags.LinkBusy.load()) << c.what;
    EXPECT_FALSE(b.s.base.flags.CancelRequested.load()) << c.what;
  }
}

TEST(LastMeanQuery, OtherLanguagesTakeTheMessagesFromTheLanguageFile) {
  LastMeanBench b;
  const fs::path dir = fs::temp_directory_path() / ("kelmos_lastmean_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // msgText_1 of section MLGETLASTMW replaces the German failure text, as the expected message
  // shows.
  std::ofstream(dir / "TESTLANG.INI") << "[MLGETLASTMW]\nmsgText_1=Fetching the last mean value failed!\n"
                                         "msgText_2=No mean value available yet!\n";
  Language english(dir, dir);
  english.SetCurrent("TESTLANG");
  // Only code 24 is answered, so the code 16 request fails and msgText_1 is shown.
  CommandAnswerer logger(b.s.base, kStation, [](std::uint8_t code) -> std::optional<Bytes> {
    return code == 24 ? std::optional<Bytes>(FromHex("17 00")) : std::nullopt;
  });
  EXPECT_EQ(QueryLastMean(b.s.rt, b.store, english, b.station, b.modem), "");
  ASSERT_EQ(b.s.ui.messages.size(), 1U);
  EXPECT_EQ(b.s.ui.messages[0].text, "Fetching the last mean value failed!\r\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelmos::test
