/*
 * Checks how the workstation settings are laid out in bytes and how GetSetArbeitsplatz reads and
 * writes KELMOS.WRK. WorkstationRecord is a fixed 590-byte record of blank-padded Windows-1252
 * text fields after a four-byte marker. WorkstationSettings adds a 1024-byte card directory after
 * it, which makes a 1614-byte file. The fixture opens a RecordStore over an in-memory client and
 * puts one station and one modem record into it before any test runs. GetSetArbeitsplatz then
 * looks those names up and reports the chosen station in a coloured status label.
 */
#include "model/workstation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_replace.h"
#include "base/language.h"
#include "store/record_store.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Returns the raw bytes of a field as a string, so blanks and Windows-1252 bytes compare exactly.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
std::string FieldText(const WorkstationRecord& r, std::size_t at, std::size_t width) {
  return std::string(r.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     r.bytes.begin() + static_cast<std::ptrdiff_t>(at + width));
}

TEST(WorkstationRecord, DefaultsAndFieldOffsets) {
  WorkstationRecord r = WorkstationRecord::Defaults();
  EXPECT_EQ(FieldText(r, 0, 4), std::string("\x01\x00\x00\x00", 4));
  // 584 blanks cover every text field from offset 4 to 588: 32 for the station, 40 for the modem
  // and 256 for each of the two file names.
  EXPECT_EQ(FieldText(r, 4, 584), Blanks(584));
  EXPECT_EQ(FieldText(r, 588, 2), "C:");
  EXPECT_EQ(r.CardDrive(), "C:");
  // The four bytes 01 00 00 00 at offset 0 are read back by Marker() as 1.
  EXPECT_EQ(r.Marker(), 1);

  ASSERT_TRUE(r.SetCurrentStationName("Wetterstation Süd"));
  ASSERT_TRUE(r.SetCurrentModemName("GSM Modem"));
  ASSERT_TRUE(r.SetCsvFileName("/data/mw.csv"));
  ASSERT_TRUE(r.SetRewFileName("rew.csv"));
  ASSERT_TRUE(r.SetCardDrive("E:"));
  // Each field is padded with blanks to its width. "Wetterstation Süd" is 17 characters and 17
  // Windows-1252 bytes, so 15 blanks fill it to 32.
  EXPECT_EQ(FieldText(r, 4, 32), "Wetterstation S\xFC" "d" + Blanks(15));  // ü is FC in Windows-1252
  EXPECT_EQ(FieldText(r, 36, 40), "GSM Modem" + Blanks(31));
  EXPECT_EQ(FieldText(r, 76, 256), "/data/mw.csv" + Blanks(244));
  EXPECT_EQ(FieldText(r, 332, 256), "rew.csv" + Blanks(249));
  EXPECT_EQ(FieldText(r, 588, 2), "E:");
  // The getter gives back the UTF-8 text without its padding. StationKey returns the raw 32-byte
  // field, with ü still as one byte and all of its blanks.
  EXPECT_EQ(r.CurrentStationName(), "Wetterstation Süd");
  EXPECT_EQ(r.StationKey(), "Wetterstation S\xFC" "d" + Blanks(15));
}

TEST(WorkstationRecord, FileBytesHoldTheCardDirectoryAfterTheRecord) {
  WorkstationSettings s;
  ASSERT_TRUE(s.SetCardDirectory("/media/karte"));
  // 590 record bytes plus a 1024-byte card directory give 1614. "/media/karte" fills bytes 590 to
  // 601, and the other 1012 bytes stay zero.
  const Bytes file = s.ToFileBytes();
  ASSERT_EQ(file.size(), 1614u);
  EXPECT_EQ(ToText(ByteView(file).subspan(590, 12)), "/media/karte");
  EXPECT_EQ(Bytes(file.begin() + 602, file.end()), Bytes(1012, 0));
  // FromFileBytes splits the two parts again, giving back the same record and directory text.
  const WorkstationSettings back = WorkstationSettings::FromFileBytes(file);
  EXPECT_EQ(back.cardDirectory, "/media/karte");
  EXPECT_EQ(back.record, s.record);
}

TEST(WorkstationRecord, NamesTheFieldsCannotHoldAreRefusedNotCut) {
  test::ScriptedFrontEnd ui;
  WorkstationSettings s;
  // 256 characters fill the CSV field exactly and are stored without any message.
  ASSERT_TRUE(StoreWorkstationFileName(ui, s, WorkstationFile::MeanValues, std::string(256, 'a')));
  EXPECT_TRUE(ui.messages.empty());

  const std::string tooLong(257, 'b');
  // Each refused name adds one Stop box and leaves the stored field unchanged. No shortened form
  // is ever written.
  EXPECT_FALSE(StoreWorkstationFileName(ui, s, WorkstationFile::MeanValues, tooLong));
  // Ω has no Windows-1252 form, so this name is refused whatever its length.
  EXPECT_FALSE(StoreWorkstationFileName(ui, s, WorkstationFile::PrecipitationEvents, "/tmp/\xCE\xA9.csv"));  // Ω
  EXPECT_FALSE(StoreCardDirectory(ui, s, std::string(1025, 'c')));
  ASSERT_EQ(ui.messages.size(), 3u);
  for (const auto& m : ui.messages) {
    EXPECT_EQ(m.icon, MsgIcon::Stop);
    EXPECT_EQ(m.caption, "KELMOS_Cmd");
  }
  EXPECT_NE(ui.messages[0].text.find(tooLong), std::string::npos);
  // The fields still hold what the first call stored, or nothing, which shows that the refused
  // calls wrote no part of their input.
  EXPECT_EQ(s.record.CsvFileName(), std::string(256, 'a'));
  EXPECT_EQ(s.record.RewFileName(), "");
  EXPECT_EQ(s.cardDirectory, "");
  // 1024 characters fill the directory exactly and are accepted. The station setter alone refuses
  // 33 characters against its 32-byte field, and it has no front end to show a box.
  EXPECT_TRUE(StoreCardDirectory(ui, s, std::string(1024, 'c')));
  EXPECT_FALSE(s.record.SetCurrentStationName(std::string(33, 's')));
}

class WorkstationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder named after itself, so tests do not share a KELMOS.WRK.
    dir = fs::temp_directory_path() /
          ("kelmos_wrk_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The store file names are set and the store opened before the two records are put into the
    // client. error must stay 0 for the look-ups that follow.
    TDS_SetFileNames(store);
    int mode = 0, error = 0;
    TDS_OpenClose(store, mode, error);
    ASSERT_EQ(error, 0);

    StationRecord alpha;
    alpha.SetName("Alpha");
    client.Put(kStationFileName, alpha.bytes);
    ModemRecord gsm;
    gsm.SetName("GSM-1");
    client.Put(kModemFileName, gsm.bytes);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes only the 590-byte record, without the card directory. The reader accepts a file of
  // record length, while the test with 589 bytes shows that one byte fewer is not enough.
  void WriteWrk(const std::string& station, const std::string& modem) {
    WorkstationSettings s;
    ASSERT_TRUE(s.record.SetCurrentStationName(station));
    ASSERT_TRUE(s.record.SetCurrentModemName(modem));
    std::ofstream out(dir / "KELMOS.WRK", std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.record.bytes.data()), 590);
  }
  // Mode 0 reads the file from dir. The write test passes 1 instead.
  void Read() { GetSetArbeitsplatz(t.rt, store, language, settings, current, 0, dir); }

  test::ScriptedRuntime t;
  fs::path dir;
  test::MemoryStoreClient client;
  RecordStore store{t.rt, client, false, fs::temp_directory_path().string(), false};
  Language language{fs::temp_directory_path(), fs::path{}};
  WorkstationSettings settings;
  CurrentDefinitions current;
  // The label colours: yellow on maroon when no station is chosen, black on grey when one is.
  const Rgb yellow{255, 255, 0}, maroon{128, 0, 0}, black{0, 0, 0}, grey{212, 208, 200};
};

// The station name set beforehand is discarded: a missing file resets the record to the defaults.
// The file is not created, and the station store is never asked for a record.
TEST_F(WorkstationFileTest, FirstStartInAnEmptyDirectory) {
  ASSERT_TRUE(settings.record.SetCurrentStationName("Alt"));
  Read();
  EXPECT_EQ(settings.record, WorkstationRecord::Defaults());
  EXPECT_EQ(settings.record.CardDrive(), "C:");
  ASSERT_EQ(t.ui.labels.size(), 1u);
  EXPECT_EQ(t.ui.labels[0].text, "Keine Station angewählt!");
  EXPECT_EQ(t.ui.labels[0].foreground, yellow);
  EXPECT_EQ(t.ui.labels[0].background, maroon);
  EXPECT_FALSE(fs::exists(dir / "KELMOS.WRK"));
  EXPECT_EQ(client.FileNamed(kStationFileName).gets, 0);
  EXPECT_TRUE(t.base.debugLines.empty());
}

TEST_F(WorkstationFileTest, KnownStationAndModemAreLoaded) {
  WriteWrk("Alpha", "GSM-1");
  Read();
  ASSERT_EQ(t.ui.labels.size(), 1u);
  // The German label is "Station:" followed by four blanks and the name.
  EXPECT_EQ(t.ui.labels[0].text, "Station:    Alpha");
  EXPECT_EQ(t.ui.labels[0].foreground, black);
  EXPECT_EQ(t.ui.labels[0].background, grey);
  EXPECT_EQ(current.station.Name(), "Alpha");
  EXPECT_EQ(current.modem.Name(), "GSM-1");
}

// An unknown station still shows its name on a grey label, but the current station is reset to the
// Init_Station defaults, which removes the stale name.
TEST_F(WorkstationFileTest, UnknownStationKeepsTheDefaultsAndTheLabelShowsItsName) {
  WriteWrk("Gone", "");
  current.station.SetName("Stale");
  Read();
  ASSERT_EQ(t.ui.labels.size(), 1u);
  EXPECT_EQ(t.ui.labels[0].text, "Station:    Gone");
  EXPECT_EQ(t.ui.labels[0].background, grey);
  StationRecord defaults;
  Init_Station(defaults, t.base.clock);
  EXPECT_EQ(current.station, defaults);
  EXPECT_EQ(client.FileNamed(kModemFileName).gets, 0);  // no modem name: no look-up
}

// With no station name, the modem name in the file is never looked up and the current modem stays
// empty.
TEST_F(WorkstationFileTest, ModemIsOnlyLookedUpWithAStationSet) {
  WriteWrk("", "GSM-1");
  Read();
  EXPECT_EQ(t.ui.labels.at(0).text, "Keine Station angewählt!");
  EXPECT_EQ(client.FileNamed(kModemFileName).gets, 0);
  EXPECT_EQ(current.modem.Name(), "");
}

// 589 bytes is one byte short of a record, so the read falls back to the defaults. The file is
// neither rewritten nor removed.
TEST_F(WorkstationFileTest, ShortFileGivesDefaultsAndStaysAsItIs) {
  const Bytes shortFile(589, 'x');
  ASSERT_TRUE(ReplaceFile(dir / "KELMOS.WRK", shortFile));
  Read();
  EXPECT_EQ(settings.record, WorkstationRecord::Defaults());
  EXPECT_EQ(ReadWholeFile(dir / "KELMOS.WRK"), shortFile);
}

TEST_F(WorkstationFileTest, WriteStoresRecordAndCardDirectoryAndLoadsTheChosenStation) {
  ASSERT_TRUE(settings.record.SetCurrentStationName("Alpha"));
  ASSERT_TRUE(settings.SetCardDirectory("/media/cf"));
  // Mode 1 writes the settings to the file and then loads the station they name, just as a read
  // does.
  GetSetArbeitsplatz(t.rt, store, language, settings, current, 1, dir);
  EXPECT_EQ(current.station.Name(), "Alpha");
  EXPECT_EQ(t.ui.labels.at(0).text, "Station:    Alpha");

  const auto file = ReadWholeFile(dir / "KELMOS.WRK");
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), 1614u);
  EXPECT_EQ(ToText(ByteView(*file).subspan(0, 9)), std::string("\x01\x00\x00\x00" "Alpha", 9));
  // Bytes 586 to 598 hold the last two blanks of the second file name, the drive "C:" at 588 and
  // the directory from 590. Byte 599 is the zero that follows it.
  EXPECT_EQ(ToText(ByteView(*file).subspan(586, 13)), std::string("  C:/media/cf", 13));
  EXPECT_EQ((*file)[599], 0);

  // Reading into fresh settings gives back both the record and the card directory, which proves
  // the write and the read agree on the layout.
  WorkstationSettings again;
  GetSetArbeitsplatz(t.rt, store, language, again, current, 0, dir);
  EXPECT_EQ(again.record, settings.record);
  EXPECT_EQ(again.cardDirectory, "/media/cf");
}

// The language file's [MLMAIN] texts replace both labels. The underscore in "Station:_" becomes
// one blank, so there is one blank instead of the German four. The first call finds no file and
// shows msgText_1, and the second call after WriteWrk shows msgText_2.
TEST_F(WorkstationFileTest, OtherLanguageTakesTheLabelTextsFromItsFile) {
  {
    std::ofstream ini(dir / "TESTSPRACHE.INI");
    ini << "[MLMAIN]\nmsgText_1=No station selected!\nmsgText_2=Station:_\n";
  }
  Language english(dir, fs::path{});
  english.SetCurrent("TESTSPRACHE");
  GetSetArbeitsplatz(t.rt, store, english, settings, current, 0, dir);
  WriteWrk("Alpha", "");
  GetSetArbeitsplatz(t.rt, store, english, settings, current, 0, dir);
  ASSERT_EQ(t.ui.labels.size(), 2u);
  EXPECT_EQ(t.ui.labels[0].text, "No station selected!");
  EXPECT_EQ(t.ui.labels[1].text, "Station: Alpha");
}

}  // namespace
}  // namespace kelmos
