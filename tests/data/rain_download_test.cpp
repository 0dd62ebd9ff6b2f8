// The precipitation-event download against a scripted logger in virtual time: the month
// sequence, the block transfer, the temporary .REW files, the CSV file byte by byte, the
// status lines in order, cancellation and the card states.
#include "data/rain_download.h"
#include "model/station_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/file_replace.h"
#include "base/ole_date.h"
#include "data/rew_csv.h"
#include "data/rew_record.h"
#include "link/snap_codec.h"
#include "model/modem_record.h"
#include "model/station_record.h"
#include "base/language.h"
#include "support/scripted_front_end.h"
#include "support/scripted_logger.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// Shared by the station record, the station-info reply and the scripted logger, so the download
// addresses the station the logger answers as.
constexpr std::uint16_t kStation = 7;
// First message bytes that Answer recognises; any other first byte, or an empty message, gets no
// reply.
constexpr std::uint8_t kCritical = 24, kStationInfo = 4, kOpenMonth = 19, kBlock = 20;
const double kConfigTime = OleFromCalendar({2023, 11, 20, 8, 15, 30});

// Events written by hand: stamp (year LE, month, day), second of the day (LE), amount (F32 LE), spare.
const char* const kNov30Late = "E7 07 0B 1E 7F 51 01 00 00 00 40 41 00";   // 30.11.2023 23:59:59, 12.0
const char* const kDec1Midnight = "E7 07 0C 01 00 00 00 00 00 00 A0 3F 05";  // 01.12.2023 00:00:00, 1.25
const char* const kFeb15 = "E8 07 02 0F 7A C1 00 00 00 00 00 3F FF";        // 15.02.2024 13:45:30, 0.5

// Status line colours: yellow on dark red for a failure or card message, black on light yellow for
// lines after it, black on light green for the closing "Fertig!".
const Rgb kBlack{0, 0, 0}, kLightYellow{252, 254, 211}, kYellow{255, 255, 0}, kDarkRed{128, 0, 0},
    kLightGreen{128, 255, 128};

// One 13-byte record repeated 100 times gives 1300 bytes, which the logger serves as blocks of
// 512, 512 and 276.
Bytes Repeat(const char* hex, int times) {
  Bytes out;
  const Bytes one = FromHex(hex);
  for (int i = 0; i < times; ++i) out.insert(out.end(), one.begin(), one.end());
  return out;
}

// A zero-filled reply with the configuration time at offset 0, the station number (little endian)
// at 8 and the name from 10.
Bytes StationInfoReply() {
  Bytes reply(298, 0);
  WriteF64LE(reply, 0, kConfigTime);
  WriteU16LE(reply, 8, kStation);
  const std::string name = "WETTER";
  for (std::size_t i = 0; i < name.size(); ++i) reply[10 + i] = static_cast<std::uint8_t>(name[i]);
  return reply;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// RainMonthList gives twelve months back from the date's month, newest first and across the year
// boundary.
TEST(RainMonths, ListsAndListTexts) {
  const std::vector<std::string> list = RainMonthList(OleFromCalendar({2024, 2, 10, 15, 0, 0}));
  ASSERT_EQ(list.size(), 12U);
  EXPECT_EQ(list[0], "02.2024");
  EXPECT_EQ(list[1], "01.2024");
  EXPECT_EQ(list[2], "12.2023");
  EXPECT_EQ(list[11], "03.2023");
  struct Case {
    const char* text;
    std::optional<int> month;
  };
  // Only MM.YYYY with a month from 01 to 12 is read, as year * 100 + month; a one-digit month,
  // another separator or a letter gives no value.
  const Case cases[] = {{"02.2024", 202402}, {"12.1999", 199912}, {"13.2024", std::nullopt}, {"00.2024", std::nullopt},
                        {"2.2024", std::nullopt}, {"02-2024", std::nullopt}, {"0a.2024", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(RainMonthOfText(c.text), c.month) << c.text;
}

TEST(RainCsv, EventLinesAndHeaderInBothFormats) {
  StationRecord station;
  station.SetLcdName(0, "Regen");
  const Language language{fs::path(::testing::TempDir()), {}};
  struct Case {
    const char* record;
    CsvSettings csv;
    const char* line;
  };
  // A first CsvSettings field of 1 brings semicolons and a decimal comma, and a second of 1 a
  // month/day/year date; amounts lose leading and trailing zeros, so 0.5 prints as .5 and 12.0 as
  // 12.
  const Case cases[] = {
      {kNov30Late, {0, 0}, "\"30.11.2023\",\"23:59:59\",12"},
      {kDec1Midnight, {0, 0}, "\"30.11.2023\",\"24:00:00\",1.2"},  // midnight; 1.25 to the even 1.2
      {kFeb15, {0, 0}, "\"15.02.2024\",\"13:45:30\",.5"},
      {kDec1Midnight, {1, 1}, "\"11/30/2023\";\"24:00:00\";1,2"},
      {kFeb15, {1, 0}, "\"15.02.2024\";\"13:45:30\";,5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RewEventLine(RewRecord::FromBytes(FromHex(c.record)), c.csv), c.line) << c.record;
  }
  EXPECT_EQ(RewHeaderLine(station, {0, 0}, language), "\"Datum\",\"Zeit\",\"Regen\"");
  EXPECT_EQ(RewHeaderLine(station, {1, 0}, language), "\"Datum\";\"Zeit\";\"Regen\"");
}

// A scripted runtime whose logger replies through Answer from per-month sizes and contents,
// logging the months opened and the blocks asked for; the directory is emptied before and removed
// after each test.
struct Bench {
  // MaxErrors 1 makes a block without reply be asked twice before its month is given up.
  Bench() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    station.SetName("WETTER");
    station.SetStationNumber(kStation);
    station.SetConfiguredStationNumber(kStation);
    station.SetLastConfigTime(kConfigTime);
    station.SetPcPort(1);
    station.SetPcBaud(1);
    station.SetConnectionKind(0);
    station.SetTimeoutIndex(1);
    station.SetMaxErrors(1);
    station.SetLcdName(0, "Regen");
  }
  ~Bench() { fs::remove_all(dir); }

  // std::nullopt sends nothing, which the download sees as a missing reply; "17 00" is the
  // critical-error reply that the critical-check test treats as no error.
  std::optional<LoggerReply> Answer(const ReceivedFrame& frame) {
    const std::uint8_t code = frame.message.empty() ? 0 : frame.message[0];
    if (code == kCritical) return LoggerReply{kAckNone, FromHex("17 00"), true};
    if (code == kStationInfo) return LoggerReply{kAckNone, StationInfoReply(), true};
    // The year (little endian) at offset 1 and the month at 3 become year * 100 + month, e.g. 2024
    // and 2 give 202402.
    if (code == kOpenMonth) {
      opened = ReadU16LE(frame.message, 1) * 100 + frame.message[3];
      requests.push_back(opened);
      Bytes size(4);
      const auto found = sizes.find(opened);
      // A month in neither map announces -3, which ends as "Datei nicht gefunden!".
      WriteU32LE(size, 0, static_cast<std::uint32_t>(found == sizes.end() ? -3 : found->second));
      return LoggerReply{kAckNone, size, true};
    }
    if (code != kBlock) return std::nullopt;
    // Blocks count from 1 and are logged as month * 1000 + block, so block 2 of February 2024 is
    // 202402002.
    const int block = ReadU16LE(frame.message, 1);
    blocks.push_back(opened * 1000 + block);
    // The reply to this block still goes out, yet the cancel test finds it missing from the .REW
    // file.
    if (opened * 1000 + block == cancelAt) s.base.flags.CancelRequested = true;
    // No reply; if asked, a virtual-clock timer sets Cancel that many milliseconds later and
    // records when.
    if (opened * 1000 + block == silentAt) {
      if (cancelAfterSilenceMs != 0) {
        s.base.clock.At(cancelAfterSilenceMs, [this] {
          cancelledAtMs = s.base.clock.ElapsedMs();
          s.base.flags.CancelRequested = true;
        });
      }
      return std::nullopt;
    }
    // operator[] gives an empty file for a month announced without one; block n covers up to 512
    // bytes from (n - 1) * 512, and past the end the reply is empty.
    const Bytes& file = files[opened];
    const std::size_t from = static_cast<std::size_t>(block - 1) * 512;
    if (from >= file.size()) return LoggerReply{kAckNone, {}, true};
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(from);
    return LoggerReply{kAckNone, Bytes(begin, begin + static_cast<std::ptrdiff_t>(std::min<std::size_t>(512, file.size() - from))), true};
  }

  // A month with a file: its size is announced as the file's length.
  void Month(int month, Bytes file) {
    sizes[month] = static_cast<std::int32_t>(file.size());
    files[month] = std::move(file);
  }

  // The bench directory is also the working directory for the .REW files; the dialog callback only
  // counts its calls and returns no text.
  RainStartOutcome Run(const std::string& start, const std::string& end) {
    RainDownloadContext context{s.rt, language, station, modem, csv, dir / "REGEN.CSV", dir, start, end, {}};
    return MLREW_CMDSTART_BN_CLICKED(context, [this] { ++dialogs; return std::optional<std::string>(); }, &result);
  }
  std::vector<std::string> StatusTexts() const {
    std::vector<std::string> out;
    for (const auto& line : s.ui.statusLines) out.push_back(line.text);
    return out;
  }
  // The lock file is left out so that tests see only what the download left.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name != kWorkingDirectoryLockName) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Whether the run finished or was cancelled, it must clear the busy, cancel and start-guard
  // flags and close the line.
  void ExpectReleased() const {
    EXPECT_FALSE(s.base.flags.LinkBusy.load());
    EXPECT_FALSE(s.base.flags.CancelRequested.load());
    EXPECT_FALSE(s.base.flags.StartGuard.load());
    EXPECT_TRUE(s.base.serial.line->closed);
  }

  fs::path dir = fs::temp_directory_path() / ("kelmos_rain_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ScriptedRuntime s;
  Language language{fs::path(::testing::TempDir()), {}};
  StationRecord station;
  ModemRecord modem;
  CsvSettings csv;
  std::map<int, std::int32_t> sizes;  // by year * 100 + month; missing: -3
  std::map<int, Bytes> files;
  int opened = 0;
  int cancelAt = 0;  // month * 1000 + block on which Cancel is pressed
  int silentAt = 0;  // month * 1000 + block that gets no reply
  std::uint64_t cancelAfterSilenceMs = 0;
  std::uint64_t cancelledAtMs = 0;
  std::vector<int> requests;
  std::vector<int> blocks;
  int dialogs = 0;
  RainDownloadResult result;
  // Declared after s, because members initialise in declaration order and the logger binds to
  // s.base.
  ScriptedLogger logger{s.base, kStation, [this](const ReceivedFrame& f) { return Answer(f); }};
};

// The station name padded with spaces, the number as four digits, then the header, each line ended
// by CR LF.
const std::string kHead = "WETTER    0007\r\n\"Datum\",\"Zeit\",\"Regen\"\r\n";
const std::string kNovLines = "\"30.11.2023\",\"23:59:59\",12\r\n\"30.11.2023\",\"24:00:00\",1.2\r\n";
const std::string kFebLine = "\"15.02.2024\",\"13:45:30\",.5\r\n";

std::string Times(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

// November: two records in one block; December: announced empty, so it is opened without block
// requests; January: missing; February: 100 records in three blocks.
TEST(RainDownload, FourMonthsAcrossTheYearIntoOneCsvFile) {
  Bench b;
  Bytes nov = FromHex(kNov30Late);
  const Bytes midnight = FromHex(kDec1Midnight);
  nov.insert(nov.end(), midnight.begin(), midnight.end());
  b.Month(202311, nov);
  b.sizes[202312] = 0;
  b.Month(202402, Repeat(kFeb15, 100));  // 1300 bytes: three blocks, 100 records
  EXPECT_EQ(b.Run("11.2023", "02.2024"), RainStartOutcome::Downloaded);

  EXPECT_EQ(b.requests, (std::vector<int>{202311, 202312, 202401, 202402}));
  EXPECT_EQ(b.blocks, (std::vector<int>{202311001, 202402001, 202402002, 202402003}));
  EXPECT_EQ(FileText(b.dir / "REGEN.CSV"), kHead + kNovLines + Times(kFebLine, 100));
  EXPECT_EQ(b.Files(), (std::vector<std::string>{"REGEN.CSV"})) << "the .REW files are deleted";

  // The byte count grows by 512 per received block across months, so November's 26 bytes show as
  // 512 and February's blocks as 1024 to 2048.
  std::vector<std::string> expected = {"", "", " 512 Byte", "Datei nicht gefunden!", " 1024 Byte", " 1536 Byte",
                                       " 2048 Byte", " 2048 Byte", "30.11.2023    23:59:59",
                                       "30.11.2023    24:00:00"};
  for (int i = 0; i < 100; ++i) expected.push_back("15.02.2024    13:45:30");
  expected.push_back("Fertig!");
  EXPECT_EQ(b.StatusTexts(), expected);
  const auto& lines = b.s.ui.statusLines;
  EXPECT_EQ(lines[3].foreground, kYellow);
  EXPECT_EQ(lines[3].background, kDarkRed);
  EXPECT_EQ(lines[7].foreground, kBlack);  // the line after the transfer: black on light yellow
  EXPECT_EQ(lines[7].background, kLightYellow);
  EXPECT_EQ(lines.back().foreground, kBlack);
  EXPECT_EQ(lines.back().background, kLightGreen);
  ASSERT_FALSE(b.s.ui.results.empty());
  // An elapsed time, then from position 9 the record count: 2 from November plus 100 from
  // February; only these two months appear in result.months.
  EXPECT_EQ(b.s.ui.results.back().substr(0, 4), " 00:");
  EXPECT_EQ(b.s.ui.results.back().substr(9), "    102 Records");
  EXPECT_EQ(b.result.records, 102);
  ASSERT_EQ(b.result.months.size(), 2U);
  EXPECT_EQ(b.result.months[1].name, "202402.REW");
  EXPECT_EQ(b.result.months[1].size, 1300);
  EXPECT_EQ(b.dialogs, 1);
  EXPECT_TRUE(b.s.ui.messages.empty());
  EXPECT_TRUE(b.s.base.debugLines.empty());
  b.ExpectReleased();
}

// Months run from start to end inclusive, but no more than twelve: 01.2023 to 12.2024 asks for
// 2023 only. No month has content here, so none yields a CSV.
TEST(RainDownload, MonthSequenceStopsAtTheEndMonthOrAfterTwelve) {
  struct Case {
    const char* start;
    const char* end;
    std::vector<int> months;
  };
  const Case cases[] = {
      {"05.2024", "05.2024", {202405}},
      {"12.2023", "01.2024", {202312, 202401}},
      {"01.2023", "12.2024", {202301, 202302, 202303, 202304, 202305, 202306, 202307, 202308, 202309, 202310,
                              202311, 202312}},
  };
  for (const Case& c : cases) {
    Bench b;
    b.Run(c.start, c.end);
    EXPECT_EQ(b.requests, c.months) << c.start;
    EXPECT_FALSE(fs::exists(b.dir / "REGEN.CSV")) << "no month delivered data";
    EXPECT_EQ(b.StatusTexts().back(), "Fertig!");
  }
}

TEST(RainDownload, PartFilesOfProgramsThatNoLongerRunAreRemoved) {
  Bench b;
  // No process has a number this large (Linux numbers stay below 4194305).
  const std::vector<std::string> names = {"202312.REW.999999999.part", "202312.REW.1.part", "202312.REW.x.part",
                                          "notes.part"};
  for (const std::string& name : names) std::ofstream(b.dir / name) << "x";
  b.Run("02.2024", "02.2024");
  // Process 1 runs; the other names are not part files of a download.
  EXPECT_EQ(b.Files(), (std::vector<std::string>{"202312.REW.1.part", "202312.REW.x.part", "notes.part"}));
}

// Do_REW is called directly on a link to the test line: the unreadable start text requests no
// month, logs one debug line and still ends on "Fertig!".
TEST(RainDownload, UnreadableMonthTextsRequestNothing) {
  Bench b;
  StationLink link(b.s.rt, OpenTestLink(b.s.base, kStation));
  RainDownloadContext context{b.s.rt, b.language, b.station, b.modem, b.csv, b.dir / "R.CSV", b.dir, "Mai 2024",
                              "02.2024", {}};
  const RainDownloadResult result = Do_REW(context, link);
  EXPECT_TRUE(b.requests.empty());
  ASSERT_EQ(b.s.base.debugLines.size(), 1U);
  EXPECT_NE(b.s.base.debugLines[0].find("procedure: Do_REW"), std::string::npos) << b.s.base.debugLines[0];
  EXPECT_EQ(b.StatusTexts().back(), "Fertig!");
  EXPECT_EQ(result.records, 0);
}

TEST(RainDownload, EndBeforeStartRequestsNothing) {
  Bench b;
  // The month order is checked before the link is used: no frame, dialog or status line follows.
  EXPECT_EQ(b.Run("03.2024", "02.2024"), RainStartOutcome::EndBeforeStart);
  EXPECT_TRUE(b.logger.frames.empty());
  EXPECT_EQ(b.dialogs, 0);
  EXPECT_TRUE(b.s.ui.statusLines.empty());
}

// A month without a file is no failure: only then the download ends with "Fertig!".
TEST(RainDownload, CardStatesShowTheirMessagesAndEndWithTheFailure) {
  struct Case {
    std::int32_t size;
    const char* text;
    const char* last;
  };
  const Case cases[] = {{-1, "Keine CF im KELMOS!", "Keine CF im KELMOS!"},
                        {-2, "Fehler CF Initialisierung!", "Fehler CF Initialisierung!"},
                        {-3, "Datei nicht gefunden!", "Fertig!"}};
  // Two empty lines come first, then the text twice, first on dark red and then on light yellow;
  // no file is left.
  for (const Case& c : cases) {
    Bench b;
    b.sizes[202402] = c.size;
    b.Run("02.2024", "02.2024");
    EXPECT_EQ(b.StatusTexts(), (std::vector<std::string>{"", "", c.text, c.text, c.last}));
    EXPECT_EQ(b.s.ui.statusLines[2].background, kDarkRed);
    EXPECT_EQ(b.s.ui.statusLines[3].background, kLightYellow);
    EXPECT_EQ(b.s.ui.results.back().substr(9), "    0 Records");
    EXPECT_EQ(b.Files(), std::vector<std::string>{});
  }
}

// January's .REW is complete, February's holds only block 1, March is never opened and no CSV is
// written.
TEST(RainDownload, CancelDuringTheBlocksWritesNoCsvAndKeepsTheRewFiles) {
  Bench b;
  b.Month(202401, FromHex(kFeb15));
  b.Month(202402, Repeat(kFeb15, 100));
  b.cancelAt = 202402002;
  b.Run("01.2024", "03.2024");
  EXPECT_EQ(b.requests, (std::vector<int>{202401, 202402})) << "no month after the cancel";
  EXPECT_EQ(b.Files(), (std::vector<std::string>{"202401.REW", "202402.REW"}));
  EXPECT_EQ(FileText(b.dir / "202401.REW"), ToText(FromHex(kFeb15)));
  EXPECT_EQ(FileText(b.dir / "202402.REW").size(), 512U) << "the block of the cancel is not written";
  EXPECT_EQ(b.StatusTexts().back(), "Abbruch durch Anwender!");
  EXPECT_EQ(b.s.ui.statusLines.back().background, kDarkRed);
  EXPECT_TRUE(b.result.cancelled);
  EXPECT_EQ(b.s.ui.results.back().substr(9), "    0 Records");
  b.ExpectReleased();
}

// The run must end within 100 virtual milliseconds of the cancel, which comes 500 ms into the wait
// for block 1.
TEST(RainDownload, CancelIsSeenWithinATenthOfASecondWhileAReplyIsAwaited) {
  Bench b;
  b.Month(202402, Repeat(kFeb15, 100));
  b.silentAt = 202402001;
  b.cancelAfterSilenceMs = 500;  // Cancel pressed while the read of the block waits
  b.Run("02.2024", "02.2024");
  ASSERT_NE(b.cancelledAtMs, 0U);
  EXPECT_LE(b.s.base.clock.ElapsedMs() - b.cancelledAtMs, 100U);
  EXPECT_TRUE(b.result.cancelled);
  EXPECT_EQ(b.StatusTexts().back(), "Abbruch durch Anwender!");
  EXPECT_EQ(b.Files(), (std::vector<std::string>{"202402.REW"}));
}

TEST(RainDownload, BlockWithoutReplyEndsTheMonthAndItsWholeRecordsAreConverted) {
  Bench b;
  b.Month(202402, Repeat(kFeb15, 100));
  b.Month(202403, FromHex(kFeb15));
  b.silentAt = 202402002;
  b.Run("02.2024", "03.2024");
  // Block 2 is asked twice (MaxErrors 1), then the month ends.
  EXPECT_EQ(b.blocks, (std::vector<int>{202402001, 202402002, 202402002, 202403001}));
  // 512 bytes arrived: 39 whole records of the 100 announced.
  EXPECT_EQ(FileText(b.dir / "REGEN.CSV"), kHead + Times(kFebLine, 39) + kFebLine);
  // 512 bytes hold 39 whole 13-byte records with 5 bytes over, which are dropped; March adds one.
  EXPECT_EQ(b.result.records, 40);
  EXPECT_EQ(b.result.months[0].size, 1300) << "the announced size is kept";
  // The no-reply text stays last even though March followed.
  EXPECT_EQ(b.StatusTexts().back(), "Die Station antwortet nicht!");
  EXPECT_EQ(b.Files(), (std::vector<std::string>{"REGEN.CSV"}));
}

// The CSV path lies in a missing directory: with no dialog callback the run still goes on, keeps
// the .REW file and names the path in the last status line.
TEST(RainDownload, CsvFileThatCannotBeWrittenKeepsTheRewFiles) {
  Bench b;
  b.Month(202402, FromHex(kFeb15));
  RainDownloadContext context{b.s.rt, b.language, b.station, b.modem, b.csv, b.dir / "missing" / "R.CSV", b.dir,
                              "02.2024", "02.2024", {}};
  MLREW_CMDSTART_BN_CLICKED(context, nullptr, &b.result);
  EXPECT_FALSE(b.result.csvWritten);
  EXPECT_EQ(b.Files(), (std::vector<std::string>{"202402.REW"}));
  ASSERT_FALSE(b.s.base.debugLines.empty());
  EXPECT_NE(b.s.base.debugLines[0].find("in KELMOS_Cmd   procedure: Do_REW"), std::string::npos)
      << b.s.base.debugLines[0];
  EXPECT_EQ(b.StatusTexts().back(), "Die Datei konnte nicht geschrieben werden: " + (b.dir / "missing" / "R.CSV").string());
}

}  // namespace
}  // namespace kelmos::test
