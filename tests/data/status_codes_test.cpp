// Special values, critical error texts, status word names, the status file SC.DAT and its
// list, and the critical-error check before a dialog's commands.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <unistd.h>

#include "base/ole_date.h"
#include "data/critical_check.h"
#include "data/status_codes.h"
#include "link/link.h"
#include "link/snap_codec.h"
#include "base/language.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// A fresh empty directory named by process id and test name, removed again at the end.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("kelmos_status_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(ValueFormat, NumbersAndSpecialCodes) {
  struct Case {
    float value;
    int decimals;
    const char* text;
    int special;
  };
  // Values above 9999900 are special codes with fixed names, and unknown ones show as "? n ?",
  // each setting the flag to 1; numbers round halves to the even neighbour, and a decimal count
  // outside 0 to 6, like 7 or -1, gives one decimal.
  const Case cases[] = {
      {9999900.0F, 1, "9999900.0", 0},  // the threshold itself is a number
      {9999901.0F, 2, "Open-Ch", 1},
      {9999919.0F, 2, "No-Value", 1},
      {9999931.0F, 2, "FP-Err", 1},
      {9999951.0F, 2, "Power_On", 1},
      {9999950.0F, 2, "? 9999950 ?", 1},
      {3.14159F, 2, "3.14", 0},
      {2.26F, 7, "2.3", 0},  // no mask of its own: one decimal
      {5.0F, 3, "5.000", 0},
      {7.0F, 6, "7.000000", 0},
      {12.3456F, 4, "12.3456", 0},
      {0.5F, 0, "0", 0},  // halves to the even neighbour
      {1.5F, 0, "2", 0},
      {2.5F, 0, "2", 0},
      {0.125F, 2, "0.12", 0},
      {-1.25F, 1, "-1.2", 0},
      {-3.5F, -1, "-3.5", 0},
      {0.04F, 1, "0.0", 0},
  };
  for (const Case& c : cases) {
    // Starts at 7 so the test shows that Value_Format writes the flag, 0 or 1, in every case.
    int special = 7;
    EXPECT_EQ(Value_Format(c.value, c.decimals, special), c.text) << c.value << " / " << c.decimals;
    EXPECT_EQ(special, c.special) << c.value;
  }
}

TEST(ErrorFormat, GermanTextsAndLanguageFileKeys) {
  TempDir dir;
  Language german(dir.path, dir.path);
  german.SetCurrent("DEUTSCH");
  const std::pair<int, const char*> germanTexts[] = {
      {0, "KELMOS antwortet nicht!"},
      {1, "KELMOS: Externes SRAM defekt!"},
      {2, "KELMOS: SubClock-System ausgefallen!"},
      {3, "KELMOS: RTC defekt!"},
      {4, "KELMOS: Erfassungsmodul 1 kann nicht konfiguriert werden!"},
      {5, "KELMOS: Erfassungsmodul 2 kann nicht konfiguriert werden!"},
      {6, "KELMOS: Konfiguration von Erfassungsmodul 1 kann nicht abgerufen werden!"},
      {7, "KELMOS: Konfiguration von Erfassungsmodul 2 kann nicht abgerufen werden!"},
      {8, "KELMOS: Die CF ist voll und kann nicht gelöscht werden!"},
      {15, "KELMOS  BUSY !!!"},
      {255, "KELMOS: Es liegt kein kritischer Fehler vor!"},
      {9, "KELMOS: ???"},
      {254, "KELMOS: ???"},
  };
  for (const auto& [number, text] : germanTexts) EXPECT_EQ(Error_Format(number, german), text) << number;

  // Another language: the FELDINIT entry as it stands ("|" and "_" are kept), the marker
  // for a key the file lacks.
  std::ofstream(dir.path / "TESTLANG.INI") << "[FELDINIT]\r\nKELMOS_Err_6=Module_2|broken\r\n"
                                              "KELMOS_Err_12=Unknown\r\nKELMOS_Err_1=No answer\r\n";
  // Keys end in Err_ plus the number + 1, so 5 reads the Err_6 key and 0 the Err_1 key; an unknown
  // number like 99 reads Err_12, and 255, whose key the file lacks, gives the marker.
  Language other(dir.path, dir.path);
  other.SetCurrent("TESTLANG");
  EXPECT_EQ(Error_Format(5, other), "Module_2|broken");
  EXPECT_EQ(Error_Format(99, other), "Unknown");
  EXPECT_EQ(Error_Format(0, other), "No answer");
  EXPECT_EQ(Error_Format(255, other), "§§§§§§");
}

TEST(StatusFormat, BitNamesByTheRainFlag) {
  struct Case {
    std::uint16_t status;
    std::uint8_t rain;
    const char* text;
  };
  // The names of the set bits from lowest to highest, each followed by five spaces; with rain flag
  // 1, bits 4 to 7 have other names, and bit 7 shows only dashes.
  const Case cases[] = {
      {0x0000, 0, ""},
      {0x0009, 0, "POWER_ON     RTC_DATETIME_CHANGED     "},
      {0x0080, 0, "MLB_REALTIME_DATATRANSFER_FAILED     "},
      {0x0080, 1, "-----     "},
      {0x00F0, 0, "MLB_CHECKSUM_ERROR     MLB_MEMORY_DATATRANSFER_TIMEOUT     MLB_MEMORY_DATATRANSFER_FAILED     "
                  "MLB_REALTIME_DATATRANSFER_FAILED     "},
      {0x00F0, 1, "STS_RAIN_ERR_MODEM     STS_RAIN_NO_CONNECT     STS_RAIN_NO_PC_ACK     -----     "},
      {0x1106, 1, "RESET_DV_CONFIGURATION     RESTORE_EM_CONFIGURATION     SAVE_DATA_FAILED     CF_NO_CARD     "},
      {0xEE00, 0, "MEMORY_BUFFER_OVERFLOW     RAIN_BUFFER_OVERFLOW     CF_ILLEGAL_PUSH_PULL     CF_CLEAN_UP     "
                  "SRAM_FLASH_CONFIG_MISMATCH     RTC_SOFTCLOCK_OUT_OF_SYNC     "},
  };
  for (const Case& c : cases) EXPECT_EQ(Status_Format(c.status, c.rain), c.text) << c.status << "/" << int{c.rain};
  // Of the modes tried, only operating mode 3 sets the rain flag.
  EXPECT_EQ(RainFlagOfOperatingMode(3), 1);
  EXPECT_EQ(RainFlagOfOperatingMode(0), 0);
  EXPECT_EQ(RainFlagOfOperatingMode(2), 0);
}

Bytes FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(StatusFile, RecordLayoutAndAppending) {
  TempDir dir;
  TestRuntime t;
  int counter = 0;
  // 39887.5 = 15.03.2009 12:00 (40 E3 79 F0 00 00 00 00), station 258, status 0x8001, rain flag 1.
  ML_Store_Status(t.rt, dir.path, 0x8001, 39887.5, 258, counter, 0x0101);
  ML_Store_Status(t.rt, dir.path, 0x0010, 39887.5, 258, counter, 0);
  EXPECT_EQ(counter, 2);
  // 14 bytes per record: the time as a little-endian double, station and status as little-endian
  // words, then the two bytes of the last argument.
  EXPECT_EQ(HexString(FileBytes(dir.path / "SC.DAT")),
            "00 00 00 00 F0 79 E3 40 02 01 01 80 01 01 "
            "00 00 00 00 F0 79 E3 40 02 01 10 00 00 00");
  EXPECT_TRUE(t.debugLines.empty());

  // A partial record at the end is overwritten by the next one.
  std::ofstream(dir.path / "SC.DAT", std::ios::binary | std::ios::app) << "XXXXX";
  // The 5 junk bytes make the file 33 bytes long; the next record goes at 28, the last
  // whole-record boundary, giving 42 bytes, three records.
  int next = 5;
  ML_Store_Status(t.rt, dir.path, 0x0001, 39887.5, 7, next, 0);
  const Bytes after = FileBytes(dir.path / "SC.DAT");
  ASSERT_EQ(after.size(), 42U);
  EXPECT_EQ(HexString(ByteView(after).subspan(28)), "00 00 00 00 F0 79 E3 40 07 00 01 00 00 00");
  ASSERT_EQ(ReadStatusFile(dir.path).size(), 3U);
}

// A full file of 10000 records whose station numbers count 1..10000.
void WriteFullStatusFile(const fs::path& dir) {
  Bytes content;
  for (std::uint16_t n = 1; n <= 10000; ++n) {
    StatusRecord r;
    r.time = 40000.0;
    r.stationNumber = n;
    const Bytes packed = r.Pack();
    content.insert(content.end(), packed.begin(), packed.end());
  }
  std::ofstream(dir / "SC.DAT", std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                        static_cast<std::streamsize>(content.size()));
}

// One record more than the file holds keeps the newer half: old records 5000 to 10000, then the
// new one, 5002 in all, and the scratch file SC.XXX is gone afterwards.
TEST(StatusFile, TheRecordAfterTenThousandShortensTheFile) {
  TempDir dir;
  WriteFullStatusFile(dir.path);
  TestRuntime t;
  int counter = 3;
  ML_Store_Status(t.rt, dir.path, 0x0200, 40001.0, 42, counter, 1);
  const std::vector<StatusRecord> records = ReadStatusFile(dir.path);
  ASSERT_EQ(records.size(), 5002U);
  EXPECT_EQ(records.front().stationNumber, 5000);
  EXPECT_EQ(records[5000].stationNumber, 10000);
  EXPECT_EQ(records.back(), (StatusRecord{40001.0, 42, 0x0200, 1, 0}));
  EXPECT_FALSE(fs::exists(dir.path / "SC.XXX"));
  EXPECT_TRUE(t.debugLines.empty());
}

TEST(StatusFile, FaultsAreLoggedAndLoseNoRecord) {
  // A scratch file that cannot be written leaves the full status file as it was.
  TempDir dir;
  WriteFullStatusFile(dir.path);
  // A directory in the scratch file's place makes writing it fail; the counter still goes up and
  // one runtime-error line is logged.
  fs::create_directory(dir.path / "SC.XXX");
  TestRuntime t;
  int counter = 0;
  ML_Store_Status(t.rt, dir.path, 1, 40001.0, 42, counter, 0);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(ReadStatusFile(dir.path).size(), 10000U);
  ASSERT_EQ(t.debugLines.size(), 1U);
  EXPECT_EQ(t.debugLines[0], "***  Runtime Error : 53 in KELMOS_Cmd   procedure: ML_Store_Status");

  // A working directory that is not there.
  TestRuntime t2;
  // A missing working directory also costs only one debug line, and the counter still advances.
  ML_Store_Status(t2.rt, dir.path / "missing", 1, 40001.0, 42, counter, 0);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(t2.debugLines.size(), 1U);
}

// Appends one packed record to SC.DAT, creating the file if it is not there.
void AppendRecord(const fs::path& dir, const StatusRecord& r) {
  const Bytes packed = r.Pack();
  std::ofstream(dir / "SC.DAT", std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
}

TEST(StatusList, LinesOfTheCurrentStationWithDownloadSeparators) {
  TempDir dir;
  TestRuntime t;
  // Without a status file the list is an empty text, not a failure.
  EXPECT_EQ(StatusCodeListText(t.rt, dir.path, 7), std::optional<std::string>("")) << "no status file";

  AppendRecord(dir.path, {OleFromCalendar({2009, 3, 15, 12, 30, 0}), 7, 0x0009, 0, 1});
  AppendRecord(dir.path, {OleFromCalendar({2009, 3, 15, 12, 40, 0}), 8, 0x0001, 0, 1});  // other station
  AppendRecord(dir.path, {OleFromCalendar({2009, 3, 16, 0, 0, 0}), 7, 0x0080, 1, 0});
  AppendRecord(dir.path, {OleFromCalendar({2009, 4, 1, 6, 5, 0}), 7, 0x1000, 0, 1});
  // A separator (CR LF, 96 dashes, CR LF CR LF) precedes each shown record whose last field is 1;
  // station 8's record is skipped, midnight shows as 24:00 of the day before, and 0x0080 with rain
  // flag 1 shows dashes.
  const std::string dashes(96, '-');
  const std::string expected = "\r\n" + dashes + "\r\n\r\n" +
                               "0007  15.03.2009   12:30    POWER_ON     RTC_DATETIME_CHANGED     \r\n"
                               "0007  15.03.2009   24:00    -----     \r\n"
                               "\r\n" + dashes + "\r\n\r\n" +
                               "0007  01.04.2009   06:05    CF_NO_CARD     \r\n";
  EXPECT_EQ(StatusCodeListText(t.rt, dir.path, 7), std::optional<std::string>(expected));
  EXPECT_FALSE(t.flags.FileBusy.load());

  // A pending cancel yields no list, and both the cancel and the file-busy flags are cleared
  // afterwards.
  t.flags.CancelRequested = true;
  EXPECT_EQ(StatusCodeListText(t.rt, dir.path, 7), std::nullopt);
  EXPECT_FALSE(t.flags.CancelRequested.load());
  EXPECT_FALSE(t.flags.FileBusy.load());
}

// A damaged status file may hold times that are no date (NaN, infinities, far beyond the
// calendar): they keep the column but show no digits.
TEST(StatusList, TimesThatAreNoDateShowAsInvalid) {
  TempDir dir;
  TestRuntime t;
  for (const double time : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 1e300, -1e9}) {
    AppendRecord(dir.path, {time, 7, 0x0001, 0, 0});
  }
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += "0007  --.--.----   --:--    POWER_ON     \r\n";
  EXPECT_EQ(StatusCodeListText(t.rt, dir.path, 7), std::optional<std::string>(expected));
}

TEST(StatusList, ClearAsksFirst) {
  // Yes deletes SC.DAT and returns 1, No keeps it and returns 0; either way the question is asked
  // once.
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    TempDir dir;
    AppendRecord(dir.path, {40000.0, 7, 1, 0, 1});
    ScriptedRuntime s;
    s.ui.answers.push_back(answer);
    EXPECT_EQ(MLSTATUSCODE_CMDCLEAR(s.rt, dir.path), answer == MsgAnswer::Yes ? 1 : 0);
    EXPECT_EQ(fs::exists(dir.path / "SC.DAT"), answer == MsgAnswer::No);
    ASSERT_EQ(s.ui.messages.size(), 1U);
    EXPECT_EQ(s.ui.messages[0].text, "Wollen Sie wirklich den Statusfile löschen?\r\n");
    EXPECT_EQ(s.ui.messages[0].caption, "KELMOS_Cmd");
    EXPECT_EQ(s.ui.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(s.ui.messages[0].buttons, MsgButtons::YesNo);
  }
}

// A logger on the fake line that answers the critical-error query (24) with fixed bytes.
void AnswerCriticalError(TestRuntime& t, std::uint16_t station, std::optional<Bytes> reply, int& queries) {
  // Shared, so the buffer lives as long as the stored write handler; t and queries are captured by
  // reference and must outlive the line's use.
  auto buffer = std::make_shared<Bytes>();
  t.line().onWrite = [&t, station, reply, buffer, &queries](ByteView chunk) {
    buffer->insert(buffer->end(), chunk.begin(), chunk.end());
    SnapFrame frame;
    // Decoding runs while a whole frame is buffered, and the buffer is emptied after each one;
    // only frames starting with 24 are counted, and they are answered only when a reply is given.
    while (Decode_SNAP_Record(*buffer, frame) == 1) {
      buffer->clear();
      if (frame.Data.empty() || frame.Data[0] != 24) continue;
      ++queries;
      if (reply) t.line().Deliver(Build_SNAP(station, kPcAddress, kAckNone, kEdmChecksum, *reply));
    }
  };
}

TEST(CriticalErrorCheck, ShowsTheErrorTextUnlessThereIsNone) {
  struct Case {
    std::optional<Bytes> reply;
    int result;
    const char* message;  // nullptr: no message
  };
  // "17 00" means no critical error and gives 1 without a message; "17 05" and "17 0F" show the
  // texts of errors 5 and 15; a reply with another first byte, or none at all, counts as no
  // answer.
  const Case cases[] = {
      {FromHex("17 00"), 1, nullptr},
      {FromHex("17 05"), 0, "KELMOS: Erfassungsmodul 2 kann nicht konfiguriert werden!\r\n"},
      {FromHex("17 0F"), 0, "KELMOS  BUSY !!!\r\n"},
      {FromHex("18 05"), 0, "KELMOS antwortet nicht!\r\n"},
      {std::nullopt, 0, "KELMOS antwortet nicht!\r\n"},
  };
  TempDir dir;
  Language german(dir.path, dir.path);
  for (const Case& c : cases) {
    // A fresh scripted runtime per case, so the messages and written bytes belong to that case
    // alone.
    ScriptedRuntime s;
    int queries = 0;
    AnswerCriticalError(s.base, 1, c.reply, queries);
    CommSettings cs;
    cs.Port = 1;
    cs.TimeoutSeconds = 1;
    cs.MaxErrors = 1;
    cs.StationAddress = 1;
    cs.WakeUp = 1;
    // The port must be open before the check, which talks over the scripted line.
    ASSERT_EQ(OpenComPort(s.rt, cs), 1);
    EXPECT_EQ(ML_Check_KELMOS_MsgBox(s.rt, cs, german), c.result);
    EXPECT_GE(queries, 1);
    EXPECT_EQ(s.base.line().written.at(0), 0x00) << "the logger is woken first";
    if (!c.message) {
      EXPECT_TRUE(s.ui.messages.empty());
      continue;
    }
    ASSERT_EQ(s.ui.messages.size(), 1U);
    EXPECT_EQ(s.ui.messages[0].text, c.message);
    EXPECT_EQ(s.ui.messages[0].caption, "KELMOS_Cmd");
    EXPECT_EQ(s.ui.messages[0].icon, MsgIcon::Stop);
    EXPECT_EQ(s.ui.messages[0].buttons, MsgButtons::Ok);
  }
}

}  // namespace
}  // namespace kelmos::test
