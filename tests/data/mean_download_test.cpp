// The mean-value download against a scripted logger in virtual time: the CSV file byte by
// byte, the end of the loop, the redo request, status words, cancellation, the identity
// check before the download and the period check of "Abruf".
#include "data/mean_download.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "base/ole_date.h"
#include "support/scripted_logger.h"
#include "data/mean_csv.h"
#include "data/status_codes.h"
#include "link/snap_codec.h"
#include "model/modem_record.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "base/language.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// Message codes of the requests, read by Answer from the first byte of each frame: 24 is answered
// with a fixed reply, 4 with the station record, 17 and 18 from the scripted mean replies. In hex,
// 17 is 0x11, the first byte of the requests checked below.
constexpr std::uint16_t kStation = 7;
constexpr std::uint8_t kCritical = 24, kStationInfo = 4, kMeanFrom = 17, kNextMean = 18;
// The same configuration time goes into the station record and the default station reply, so the
// identity check passes unless a case changes one of them.
const double kConfigTime = OleFromCalendar({2023, 11, 20, 8, 15, 30});

// The value is rounded at the given decimals, with exact halves going to the even neighbour. The
// leading "0" and trailing zeros are dropped, and a result of zero is "0" even for -0.04. For
// example, 2.9F widened to double is slightly above 2.9, so six decimals give 2.900000 and the
// shortest form is "2.9".
TEST(MeanValueText, RoundingAndShortestForm) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.5, 1, ".5"},         {-0.25, 2, "-.25"},     {0.0, 3, "0"},
      {12.5, 1, "12.5"},      {2.5, 0, "2"},          {3.5, 0, "4"},  // halves to the even neighbour
      {0.125, 2, ".12"},      {-3.125, 2, "-3.12"},   {-0.04, 1, "0"},
      {100.0, 2, "100"},      {1234567.891, 2, "1234567.89"},
      {9999951.0, 1, "9999951"}, {0.001, 3, ".001"},  {static_cast<double>(2.9F), 1, "2.9"},
      {static_cast<double>(2.9F), 6, "2.9"},
  };
  // Streaming the value and the decimals names the failing case in the message.
  for (const Case& c : cases) EXPECT_EQ(MeanValueText(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

// The date comes from the first picker and the time from the second. The estimate is whole minutes
// over the interval plus one: 1 Jan 00:00 to 15 Feb 23:59 is 66239 minutes, giving 66240.
TEST(MeanPeriod, PickersAndEstimate) {
  // Seconds are dropped; the date picker's time and the time picker's date do not count.
  EXPECT_EQ(MeanPeriodTime(OleFromCalendar({2024, 3, 1, 17, 0, 0}), OleFromCalendar({1899, 12, 30, 23, 59, 59})),
            OleFromCalendar({2024, 3, 1, 23, 59, 0}));
  const double start = OleFromCalendar({2024, 1, 1, 0, 0, 0});
  EXPECT_EQ(EstimatedMeanRecords(start, OleFromCalendar({2024, 2, 15, 23, 59, 0}), 1), 66240);  // 46 days
  // 65533 minutes plus one gives 65534 records, the largest count the period check further down
  // still lets through.
  EXPECT_EQ(EstimatedMeanRecords(start, start + 65533.0 / 1440.0, 1), 65534);
  // 1439 minutes over an interval of 10 gives 143 with the remainder dropped, plus one makes 144.
  EXPECT_EQ(EstimatedMeanRecords(start, OleFromCalendar({2024, 1, 1, 23, 59, 0}), 10), 144);
}

// A mean-value reply: stamp (year, month, day), minute of the day, values, status word,
// check byte.
Bytes MeanReply(int year, int month, int day, int minute, const std::vector<float>& values, std::uint16_t status) {
  // Layout: year as a little-endian u16 at 0, month at 2, day at 3, minute of the day as a u16 at
  // 4, then one little-endian f32 per value. With six values the reply is 6 + 24 + 2 status bytes
  // + 1 check byte = 33 bytes.
  Bytes reply(6);
  WriteU16LE(reply, 0, static_cast<std::uint16_t>(year));
  reply[2] = static_cast<std::uint8_t>(month);
  reply[3] = static_cast<std::uint8_t>(day);
  WriteU16LE(reply, 4, static_cast<std::uint16_t>(minute));
  for (float v : values) {
    Bytes b(4);
    WriteF32LE(b, 0, v);
    reply.insert(reply.end(), b.begin(), b.end());
  }
  reply.push_back(static_cast<std::uint8_t>(status & 0xFF));
  reply.push_back(static_cast<std::uint8_t>(status >> 8));
  // The check byte is the XOR of every byte before it, so the XOR of the whole reply is zero.
  std::uint8_t check = 0;
  for (std::uint8_t b : reply) check ^= b;
  reply.push_back(check);
  return reply;
}

// A zero-filled 298-byte record: the configuration time as an f64 at 0, the station number at 8,
// and the name's bytes from 10 on, left unterminated by anything but the zero fill.
Bytes StationInfoReply(const std::string& name, std::int16_t number, double configTime) {
  Bytes reply(298, 0);
  WriteF64LE(reply, 0, configTime);
  WriteU16LE(reply, 8, static_cast<std::uint16_t>(number));
  for (std::size_t i = 0; i < name.size(); ++i) reply[10 + i] = static_cast<std::uint8_t>(name[i]);
  return reply;
}

// Six values per record: Temp, Temp Min., Temp Max. (1 decimal), Vk, Vk Min., Vk Max. (2).
const std::vector<float> kValues1 = {2.9F, 2.7F, 3.1F, 0.125F, -0.25F, 12.5F};
// With the decimals of the header, these print as 10, 0 (-0.04 rounds to zero), 1.2 (1.25 is an
// exact half and goes to even), 100.5, 7 and -3.12.
const std::vector<float> kValues2 = {10.0F, -0.04F, 1.25F, 100.5F, 7.0F, -3.125F};

// Each test gets a fresh store in its own directory, holding one sensor "TEMP" with one decimal,
// and a station record. The scripted logger answers through Answer from the queues below.
struct Bench {
  Bench() {
    // Loops construct several benches with the same test name, so the directory is emptied first
    // to keep files from an earlier iteration out.
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = std::make_unique<RecordStore>(s.rt, client, false, dir.string(), false);
    TDS_SetFileNames(*store);
    int mode = 0, error = 0;
    // Mode 0 opens the store files named just before; the destructor closes them with mode 1.
    TDS_OpenClose(*store, mode, error);
    EXPECT_EQ(error, 0);
    SensorRecord sensor;
    Init_Sensor(sensor);
    sensor.SetName("TEMP");
    sensor.SetDecimals(1);
    int status = -1;
    TDS_Sensor(*store, kOpInsert, sensor.bytes, ToText(sensor.Key()), status);
    EXPECT_EQ(status, 0);

    station.SetName("WETTER");
    station.SetStationNumber(kStation);
    station.SetConfiguredStationNumber(kStation);
    station.SetLastConfigTime(kConfigTime);
    station.SetPcPort(1);
    station.SetPcBaud(1);
    station.SetConnectionKind(0);
    station.SetTimeoutIndex(1);
    station.SetMaxErrors(1);
    station.SetOperatingMode(1);
    // The header's Min./Max. columns come from the stored extremes set below. Slot 1, named "---",
    // gets no column, and the virtual sensor appears as "Vk" with two decimals.
    station.SetMeanInterval(3);  // 10 minutes
    station.SetStoreExtremes(1);
    station.SetSensorName(0, "TEMP");
    station.SetLcdName(0, "Temp");
    station.SetSensorName(1, "---");
    station.SetLcdName(1, "Unused");
    station.SetVirtualName(0, "VIRT");
    station.SetVirtualShortName(0, "Vk");
    station.SetVirtualDecimals(0, 2);
  }
  ~Bench() {
    int mode = 1, error = 0;
    TDS_OpenClose(*store, mode, error);
    fs::remove_all(dir);
  }

  // Every code is recorded. A request whose reply is missing or nullopt gets no answer at all,
  // which the download sees as a silent station. An empty info likewise leaves the station-record
  // query unanswered.
  std::optional<LoggerReply> Answer(const ReceivedFrame& frame) {
    const std::uint8_t code = frame.message.empty() ? 0 : frame.message[0];
    codes.push_back(code);
    if (code == kCritical) return LoggerReply{kAckNone, FromHex("17 00"), true};
    if (code == kStationInfo) {
      if (info.empty()) return std::nullopt;
      return LoggerReply{kAckNone, info, true};
    }
    if (code != kMeanFrom && code != kNextMean) return std::nullopt;
    // The flag is set before the reply is looked up, so cancellation also happens when that next
    // request stays silent.
    if (code == kNextMean && cancelOnNext) s.base.flags.CancelRequested = true;
    if (means.empty()) return std::nullopt;
    const std::optional<Bytes> next = means.front();
    means.pop_front();
    if (!next) return std::nullopt;
    return LoggerReply{kAckNone, *next, true};
  }

  MeanDownloadContext Context(double start, double end) {
    return MeanDownloadContext{s.rt, language, *store, station, modem, csv, dir / "CF.CSV", dir, start, end};
  }
  // A download of the period through "Abruf", keeping the file name.
  MeanStartOutcome Run(double start, double end) {
    MeanDownloadContext context = Context(start, end);
    // The file dialog returns nothing, so the context keeps its default CF.CSV path in the bench
    // directory.
    return MLMITTELWERT_CMDSTART_BN_CLICKED(context, [] { return std::optional<std::string>(); });
  }
  std::string Csv() const {
    // Binary mode keeps the "\r\n" line ends that the expected texts compare against.
    std::ifstream in(dir / "CF.CSV", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Only the mean requests (17 and 18), in the order they were sent, so the expected counts ignore
  // the station and critical-error queries.
  std::vector<Bytes> MeanRequests() const {
    std::vector<Bytes> out;
    for (const ReceivedFrame& f : logger.frames) {
      if (!f.message.empty() && (f.message[0] == kMeanFrom || f.message[0] == kNextMean)) out.push_back(f.message);
    }
    return out;
  }
  const ScriptedFrontEnd::Label& LastStatus() const { return s.ui.statusLines.back(); }
  // After any finished or failed download, all three flags are cleared and the serial line is
  // closed.
  void ExpectLinkReleased() const {
    EXPECT_FALSE(s.base.flags.LinkBusy.load());
    EXPECT_FALSE(s.base.flags.CancelRequested.load());
    EXPECT_FALSE(s.base.flags.StartGuard.load());
    EXPECT_TRUE(s.base.serial.line->closed);
  }

  // The process id and test name keep concurrent test runs from sharing a directory.
  fs::path dir = fs::temp_directory_path() / ("kelmos_mean_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ScriptedRuntime s;
  MemoryStoreClient client;
  std::unique_ptr<RecordStore> store;
  Language language{fs::path(::testing::TempDir()), {}};
  StationRecord station;
  ModemRecord modem;
  CsvSettings csv;
  // The default reply matches the station record in name, number and configuration time.
  Bytes info = StationInfoReply("WETTER", kStation, kConfigTime);
  std::deque<std::optional<Bytes>> means;  // replies to 17 and 18 in order; nothing: silent
  bool cancelOnNext = false;
  std::vector<std::uint8_t> codes;
  // Declared last, so the members Answer uses already exist when the logger is built.
  ScriptedLogger logger{s.base, kStation, [this](const ReceivedFrame& f) { return Answer(f); }};
};

const double kMarch1 = OleFromCalendar({2024, 3, 1, 0, 0, 0});
// Minutes are the finest unit of the period; the end 23:59 is the last minute of 1 March.
const double kMarch1End = OleFromCalendar({2024, 3, 1, 23, 59, 0});

// The station name padded to ten characters, followed by the number in four digits.
const std::string kHeaderLines =
    "WETTER    0007\r\n"
    "\"Datum\",\"Zeit\",\"Temp\",\"Temp Min.\",\"Temp Max.\",\"Vk\",\"Vk Min.\",\"Vk Max.\"\r\n";
// Stamp minute 1420 is 23:40; the record ends its ten-minute interval at 23:50, which is the time
// written.
const std::string kRecord1 = "\"01.03.2024\",\"23:50:00\",2.9,2.7,3.1,.12,-.25,12.5\r\n";
// Minute 1430 ends at midnight and is written as "24:00:00" of the same day, not as 00:00 of the
// next.
const std::string kRecord2 = "\"01.03.2024\",\"24:00:00\",10,0,1.2,100.5,7,-3.12\r\n";

// The second case switches the field separator to ';', the decimal point to ',' and dates to
// month/day/year. Everything else in the file stays the same.
TEST(MeanDownload, ThreeRecordsBothCsvFormats) {
  struct Case {
    CsvSettings csv;
    std::string file;
  };
  const Case cases[] = {
      {{0, 0}, kHeaderLines + kRecord1 + kRecord2 +
                   "\"02.03.2024\",\"00:10:00\",1,2,3,4,5,6\r\n"},
      {{1, 1}, "WETTER    0007\r\n"
               "\"Datum\";\"Zeit\";\"Temp\";\"Temp Min.\";\"Temp Max.\";\"Vk\";\"Vk Min.\";\"Vk Max.\"\r\n"
               "\"03/01/2024\";\"23:50:00\";2,9;2,7;3,1;,12;-,25;12,5\r\n"
               "\"03/01/2024\";\"24:00:00\";10;0;1,2;100,5;7;-3,12\r\n"
               "\"03/02/2024\";\"00:10:00\";1;2;3;4;5;6\r\n"},
  };
  for (const Case& c : cases) {
    Bench b;
    b.csv = c.csv;
    // Stamps 23:40, 23:50 and 00:00 end their intervals at 23:50, 00:00 and 00:10; then the end code.
    b.means = {MeanReply(2024, 3, 1, 1420, kValues1, 0), MeanReply(2024, 3, 1, 1430, kValues2, 0),
               MeanReply(2024, 3, 2, 0, {1, 2, 3, 4, 5, 6}, 0), FromHex("17 04")};
    // The period ends at 02.03. 00:09 (23:59 plus one interval): 00:10 lies beyond it, so
    // the third record would end the loop - unless the period reaches further.
    EXPECT_EQ(b.Run(kMarch1, kMarch1End + 1.0 / 1440.0), MeanStartOutcome::Downloaded);
    EXPECT_EQ(b.Csv(), c.file) << c.csv.CsvSeparators;
    // 17 with the clock record of 01.03.2024 00:00:00, then three next requests.
    const std::vector<Bytes> requests = b.MeanRequests();
    ASSERT_EQ(requests.size(), 4U);
    // Bytes: 0x11 = 17, year 2024 as E8 07, month 3, day 1, then hour, minute and second, all zero
    // here.
    EXPECT_EQ(HexString(ByteView(requests[0]).first(8)), "11 E8 07 03 01 00 00 00");
    EXPECT_EQ(b.LastStatus().text, "Alle verfügbaren Daten wurden gelesen!");
    EXPECT_EQ(b.LastStatus().foreground, (Rgb{0, 0, 0}));
    EXPECT_EQ(b.LastStatus().background, (Rgb{128, 255, 128}));
    ASSERT_FALSE(b.s.ui.results.empty());
    // From the ninth character on, the result line holds the record count.
    EXPECT_EQ(b.s.ui.results.back().substr(0, 4), " 00:");
    EXPECT_EQ(b.s.ui.results.back().substr(9), "    3 Records");
    // Each record written against the estimate of the period: 1440 minutes / 10 + 1.
    EXPECT_EQ(b.s.ui.progress, (std::vector<std::pair<long, long>>{{1, 145}, {2, 145}, {3, 145}}));
    EXPECT_TRUE(b.s.ui.messages.empty());
    b.ExpectLinkReleased();
  }
}

// With the period ending at 23:59, the third record (ending 00:10) lies past 00:09. It is neither
// written nor counted, and no next request follows it.
TEST(MeanDownload, RecordBeyondThePeriodEndsTheLoopAndIsNotCounted) {
  Bench b;
  b.means = {MeanReply(2024, 3, 1, 1420, kValues1, 0), MeanReply(2024, 3, 1, 1430, kValues2, 0),
             MeanReply(2024, 3, 2, 0, {1, 2, 3, 4, 5, 6}, 0), FromHex("17 04")};
  b.Run(kMarch1, kMarch1End);
  EXPECT_EQ(b.Csv(), kHeaderLines + kRecord1 + kRecord2);
  // One 17 and two 18s: the third reply is the record that ends the loop.
  EXPECT_EQ(b.MeanRequests().size(), 3U);  // no request after the record of 00:10
  EXPECT_EQ(b.LastStatus().text, "Alle verfügbaren Daten wurden gelesen!");
  ASSERT_EQ(b.s.ui.results.size(), 2U);  // emptied by "Abruf", then the result
  EXPECT_EQ(b.s.ui.results[0], "");
  EXPECT_EQ(b.s.ui.results[1].substr(9), "    2 Records");
}

// Only a start with both hour and minute non-zero steps back one interval. 10:30 becomes 10:20 (0A
// 14), while 10:00 and 00:30 (00 1E) are requested as given.
TEST(MeanDownload, StartStepsBackOneIntervalOnlyWhenHourAndMinuteAreSet) {
  struct Case {
    CalendarTime start;
    const char* request;
  };
  const Case cases[] = {
      {{2024, 3, 1, 10, 30, 0}, "11 E8 07 03 01 0A 14 00"},  // from 10:20
      {{2024, 3, 1, 10, 0, 0}, "11 E8 07 03 01 0A 00 00"},
      {{2024, 3, 1, 0, 30, 0}, "11 E8 07 03 01 00 1E 00"},
  };
  for (const Case& c : cases) {
    Bench b;
    // The only reply is the "no files" end code, so the first request is all that is checked.
    b.means = {FromHex("17 03")};
    b.Run(OleFromCalendar(c.start), kMarch1End);
    const std::vector<Bytes> requests = b.MeanRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(HexString(ByteView(requests[0]).first(8)), c.request);
    EXPECT_EQ(b.LastStatus().text, "Keine Dateien gefunden!");
  }
}

// Each reply is an end code arriving in place of the first record, so the file holds only the
// header lines.
TEST(MeanDownload, EndCodesInTheStatusLine) {
  const Rgb yellow{255, 255, 0}, darkRed{128, 0, 0};
  struct Case {
    const char* reply;
    const char* text;  // nullptr: the line keeps the empty text it got at the start
  };
  const Case cases[] = {
      {"17 01", "Keine CF im KELMOS!"},     {"17 02", "Fehler CF Initialisierung!"},
      {"17 03", "Keine Dateien gefunden!"}, {"17 06", "Copmact Flash Karte wurde gewechselt!"},
      {"17 07", "CF Zugriffsfehler"},       {"17 05", nullptr},
  };
  for (const Case& c : cases) {
    Bench b;
    b.means = {FromHex(c.reply)};
    b.Run(kMarch1, kMarch1End);
    EXPECT_EQ(b.Csv(), kHeaderLines) << c.reply;
    if (c.text == nullptr) {
      EXPECT_EQ(b.LastStatus().text, "") << c.reply;
      continue;
    }
    EXPECT_EQ(b.LastStatus().text, c.text);
    EXPECT_EQ(b.LastStatus().foreground, yellow);
    EXPECT_EQ(b.LastStatus().background, darkRed);
  }
}

// The first next request goes unanswered, so 17 is sent again from the time written for the last
// record. Then the download carries on with 18, giving four requests.
TEST(MeanDownload, RedoFromTheLastRecordAfterAFailedNextRequest) {
  Bench b;
  b.means = {MeanReply(2024, 3, 1, 1420, kValues1, 0), std::nullopt,  // next request unanswered
             MeanReply(2024, 3, 1, 1430, kValues2, 0), FromHex("17 04")};
  b.Run(kMarch1, kMarch1End);
  EXPECT_EQ(b.Csv(), kHeaderLines + kRecord1 + kRecord2);
  const std::vector<Bytes> requests = b.MeanRequests();
  ASSERT_EQ(requests.size(), 4U);
  EXPECT_EQ(requests[1][0], kNextMean);
  // Redo: 17 from the time of the last record, 01.03.2024 23:50:00.
  EXPECT_EQ(HexString(ByteView(requests[2]).first(8)), "11 E8 07 03 01 17 32 00");
  EXPECT_NE(std::find(b.s.base.debugLines.begin(), b.s.base.debugLines.end(), "==> Redo  01.03.2024  23:50:00"),
            b.s.base.debugLines.end());
}

TEST(MeanDownload, StatusWordsGoToTheStatusFileAndPowerOnMarksEveryValue) {
  Bench b;
  // This operating mode makes the status file entries carry a 1 in their fourth field.
  b.station.SetOperatingMode(3);  // rain flag 1
  b.means = {MeanReply(2024, 3, 1, 1420, kValues1, 0x0001), MeanReply(2024, 3, 1, 1430, kValues2, 0),
             MeanReply(2024, 3, 2, 0, {1, 2, 3, 4, 5, 6}, 0x0104), FromHex("17 04")};
  b.Run(kMarch1, kMarch1End + 1.0 / 1440.0);
  // The record with status 0x0001 has every value written as 9999951, while 0x0104 leaves its
  // values as they are. The period reaches 00:09 here, so the 00:10 record is included.
  EXPECT_EQ(b.Csv(), kHeaderLines +
                         "\"01.03.2024\",\"23:50:00\",9999951,9999951,9999951,9999951,9999951,9999951\r\n" +
                         kRecord2 + "\"02.03.2024\",\"00:10:00\",1,2,3,4,5,6\r\n");
  const std::vector<StatusRecord> status = ReadStatusFile(b.dir);
  // Only records with a non-zero status word appear, each with its written time, the station and
  // the word. The middle record has no entry.
  const std::vector<StatusRecord> expected = {
      {OleFromCalendar({2024, 3, 1, 23, 50, 0}), kStation, 0x0001, 1, 1},
      {OleFromCalendar({2024, 3, 2, 0, 10, 0}), kStation, 0x0104, 1, 0},
  };
  EXPECT_EQ(status, expected);
}

// The reply to the first 18 is silent and the cancel flag is set, so the loop stops. The redo
// request is not sent, and the one line already in the file stays.
TEST(MeanDownload, CancelKeepsTheLinesWritten) {
  Bench b;
  b.cancelOnNext = true;  // Cancel pressed while the next request waits for its reply
  b.means = {MeanReply(2024, 3, 1, 1420, kValues1, 0), std::nullopt, MeanReply(2024, 3, 1, 1430, kValues2, 0)};
  b.Run(kMarch1, kMarch1End);
  EXPECT_EQ(b.Csv(), kHeaderLines + kRecord1);
  EXPECT_EQ(b.MeanRequests().size(), 2U);  // the redo request is not sent
  EXPECT_EQ(b.LastStatus().text, "Abbruch durch Anwender!");
  EXPECT_EQ(b.LastStatus().background, (Rgb{128, 0, 0}));
  EXPECT_EQ(b.s.ui.results.back().substr(9), "    1 Records");
  b.ExpectLinkReleased();
}

// A different name, a different station number, or a configuration time one second apart is each
// enough to refuse the station.
TEST(MeanDownload, AnotherStationOnTheLineIsRefused) {
  const std::string otherName =
      "S:Die angeschlossene Station ist nicht mit der aktuell angewählten Station identisch!\r\n"
      "Bitte überprüfen Sie die Einstellungen!\r\n\r\n"
      "Die angeschlossene Station hat den Namen:\r\n";
  const std::string configured = "\r\n\r\nSie wurde zuletzt konfiguriert am:\r\n20.11.2023    08:15:30\r\n\r\n";
  struct Case {
    Bytes info;
    std::string shown;
  };
  const Case cases[] = {
      {StationInfoReply("ANDERE", kStation, kConfigTime), otherName + "ANDERE" + configured},
      {StationInfoReply("WETTER", 8, kConfigTime), otherName + "WETTER" + configured},
      {StationInfoReply("WETTER", kStation, kConfigTime + 1.0 / 86400.0),
       otherName + "WETTER\r\n\r\nSie wurde zuletzt konfiguriert am:\r\n20.11.2023    08:15:31\r\n\r\n"},
  };
  for (const Case& c : cases) {
    Bench b;
    b.info = c.info;
    b.means = {MeanReply(2024, 3, 1, 1420, kValues1, 0)};
    EXPECT_EQ(b.Run(kMarch1, kMarch1End), MeanStartOutcome::LoggerFailed);
    ASSERT_EQ(b.s.ui.messages.size(), 1U);
    // The expected texts start with "S:", so the prefix is added to the shown text before
    // comparing.
    EXPECT_EQ("S:" + b.s.ui.messages[0].text, c.shown);
    EXPECT_EQ(b.s.ui.messages[0].caption, "KELMOS_Cmd");
    // The refusal comes before any mean request and before the CSV file is created.
    EXPECT_TRUE(b.MeanRequests().empty());
    EXPECT_FALSE(fs::exists(b.dir / "CF.CSV"));
    b.ExpectLinkReleased();
  }
}

TEST(MeanDownload, SilentStationAndClosedPort) {
  {
    Bench b;
    // The station is treated as silent when the station-record query gets no reply, even though
    // the critical-error query was answered.
    b.info.clear();  // the critical-error query is answered, the station record is not
    EXPECT_EQ(b.Run(kMarch1, kMarch1End), MeanStartOutcome::LoggerFailed);
    ASSERT_EQ(b.s.ui.messages.size(), 1U);
    EXPECT_EQ(b.s.ui.messages[0].text, "Die Station antwortet nicht!\r\n");
    EXPECT_EQ(b.s.ui.messages[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(b.MeanRequests().empty());
    b.ExpectLinkReleased();
  }
  {
    Bench b;
    // The port fails to open, so no request is sent and only the port message is shown.
    b.s.base.serial.failOpen = true;
    EXPECT_EQ(b.Run(kMarch1, kMarch1End), MeanStartOutcome::PortFailed);
    ASSERT_EQ(b.s.ui.messages.size(), 1U);
    EXPECT_EQ(b.s.ui.messages[0].text, ComPortErrorText(b.language));
    EXPECT_FALSE(b.s.base.flags.LinkBusy.load());
  }
  {
    // A device the user may not open: the port message names the cause in one more line.
    Bench b;
    b.s.base.serial.failOpen = true;
    b.s.base.serial.openFault = {EACCES, "/dev/ttyUSB0"};
    EXPECT_EQ(b.Run(kMarch1, kMarch1End), MeanStartOutcome::PortFailed);
    ASSERT_EQ(b.s.ui.messages.size(), 1U);
    EXPECT_EQ(b.s.ui.messages[0].text,
              ComPortErrorText(b.language) +
                  "Keine Berechtigung für die Schnittstelle (das Benutzerkonto muss zur Gruppe dialout gehören): "
                  "/dev/ttyUSB0\r\n");
  }
}

// At one minute per record, 65535 estimated records are refused and 65534 are let through. The
// refusal comes before the file dialog is opened.
TEST(MeanStart, PeriodCheckBeforeTheFileDialog) {
  const std::string tooLong =
      "Der von Ihnen ausgewählte Zeitraum \r\n"
      "kann mehr Datensätze enthalten als Excel verarbeiten kann.\r\n\r\n"
      "Bitte wählen Sie einen kürzeren Zeitraum!\r\n";
  const double start = OleFromCalendar({2024, 1, 1, 0, 0, 0});
  struct Case {
    double end;
    bool refused;
  };
  const Case cases[] = {
      {OleFromCalendar({2024, 2, 15, 23, 59, 0}), true},  // 46 days at one minute
      {start + 65534.0 / 1440.0, true},                    // 65535 records
      {start + 65533.0 / 1440.0, false},                   // 65534 records
  };
  for (const Case& c : cases) {
    Bench b;
    b.station.SetMeanInterval(0);  // 1 minute
    // The port fails, so a period that passes the check ends as PortFailed after the dialog,
    // without reaching the logger.
    b.s.base.serial.failOpen = true;
    int dialogs = 0;
    MeanDownloadContext context = b.Context(start, c.end);
    const MeanStartOutcome outcome = MLMITTELWERT_CMDSTART_BN_CLICKED(context, [&dialogs] {
      ++dialogs;
      return std::optional<std::string>("/tmp/chosen.csv");
    });
    ASSERT_EQ(b.s.ui.messages.size(), 1U);
    if (c.refused) {
      EXPECT_EQ(outcome, MeanStartOutcome::Refused);
      EXPECT_EQ(b.s.ui.messages[0].text, tooLong);
      EXPECT_EQ(b.s.ui.messages[0].icon, MsgIcon::Stop);
      EXPECT_EQ(dialogs, 0);
    } else {
      EXPECT_EQ(outcome, MeanStartOutcome::PortFailed);
      EXPECT_EQ(dialogs, 1);
      // The path chosen in the dialog replaces the default one in the context.
      EXPECT_EQ(context.csvFile, "/tmp/chosen.csv");
    }
  }
  // Start after end: nothing shown, no dialog.
  Bench b;
  // A start later than the end is refused without any message and without opening the dialog.
  MeanDownloadContext context = b.Context(kMarch1End, kMarch1);
  EXPECT_EQ(MLMITTELWERT_CMDSTART_BN_CLICKED(context, [] { return std::optional<std::string>(); }),
            MeanStartOutcome::Refused);
  EXPECT_TRUE(b.s.ui.messages.empty());
}

}  // namespace
}  // namespace kelmos::test
