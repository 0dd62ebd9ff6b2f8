// The language choice file, the language list of the language dialog, the text look-ups
// and the shared port message.
#include "base/language.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ini_file.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Records each message request instead of showing it and answers Ok, so the calling code carries
// on and the test can check caption, icon, buttons and text afterwards.
class CapturingFrontEnd final : public FrontEnd {
 public:
  MsgAnswer ShowMessage(const MessageRequest& request) override {
    shown.push_back(request);
    return MsgAnswer::Ok;
  }
  std::vector<MessageRequest> shown;
};

class LanguageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and the tests of this fixture apart;
    // remove_all first clears files that an aborted earlier run left behind.
    root_ = fs::temp_directory_path() /
            ("kelmos_lang_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    work_ = root_ / "work";
    installed_ = root_ / "installed";
    fs::create_directories(work_);
    fs::create_directories(installed_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteChoice(const std::string& bytes) const { WriteFile(work_ / "KELMOS.LNG", bytes); }
  // Builds one choice record, the name padded with blanks to 32 bytes (cut if longer): "ENGLISH"
  // gives 7 letters and 25 blanks.
  static std::string Record(const std::string& name) {
    std::string record = name;
    record.resize(32, ' ');
    return record;
  }
  // A fresh Language for each case, so no choice read in one case carries into the next.
  Language MakeLanguage() const { return Language(work_, installed_); }

  fs::path root_;
  fs::path work_;
  fs::path installed_;
  std::vector<std::string> debugLines_;
  // Gathers every debug line, so tests can expect none or count the runtime error lines.
  DebugOutput debug_{[this](std::string_view line) { debugLines_.emplace_back(line); }};
};

// The first 32-byte record of KELMOS.LNG names the language. Blanks are trimmed and case is
// ignored, and the name must match NAME.INI in either directory in any case. A name with no file,
// a path or an inner blank leaves DEUTSCH with result 0, while DEUTSCH needs no file at all. A
// record under 32 bytes or an empty file leaves no name. X.INI.INI does not count for X, and none
// of these cases writes a debug line.
TEST_F(LanguageFiles, ChoiceFileRules) {
  WriteFile(installed_ / "ENGLISH.INI", "[BUTTONS]\ncmdClose=Close\n");
  WriteFile(work_ / "Dansk.ini", "[BUTTONS]\ncmdClose=Luk\n");
  WriteFile(installed_ / "X.INI.INI", "");
  const struct {
    const char* what;
    std::string record;
    const char* language;
    int result;
  } cases[] = {
      {"German by name", Record("DEUTSCH"), "DEUTSCH", 1},
      {"German in lower case, padded both sides", Record("  deutsch"), "DEUTSCH", 1},
      {"stored lower case, file in the installed directory", Record("english"), "ENGLISH", 1},
      {"file name in mixed case in the working directory", Record("DANSK"), "DANSK", 1},
      {"language without a file", Record("FRANCAIS"), "DEUTSCH", 0},
      {"listed as X, but there is no X.INI", Record("X"), "DEUTSCH", 0},
      {"a path is refused although the file exists", Record("../installed/ENGLISH"), "DEUTSCH", 0},
      {"an inner blank is refused", Record("ENG LISH"), "DEUTSCH", 0},
      {"record shorter than 32 bytes", "ENGLISH", "", 0},
      {"empty file", "", "", 0},
      {"only the first record counts", Record("ENGLISH") + Record("DEUTSCH"), "ENGLISH", 1},
  };
  for (const auto& c : cases) {
    WriteChoice(c.record);
    Language language = MakeLanguage();
    EXPECT_EQ(language.GetSetLanguage(0, debug_), c.result) << c.what;
    EXPECT_EQ(language.Current(), c.language) << c.what;
  }
  EXPECT_TRUE(debugLines_.empty());
}

// Reading with no choice file creates it empty and counts as no choice, and an empty current
// language still counts as German.
TEST_F(LanguageFiles, MissingChoiceFileIsCreatedEmpty) {
  Language language = MakeLanguage();
  EXPECT_EQ(language.GetSetLanguage(0, debug_), 0);
  EXPECT_EQ(language.Current(), "");
  EXPECT_TRUE(language.IsGerman());
  ASSERT_TRUE(fs::exists(work_ / "KELMOS.LNG"));
  EXPECT_EQ(fs::file_size(work_ / "KELMOS.LNG"), 0u);
}

// Mode 1 writes the current language as a single 32-byte record, which a new Language reads back
// and finds in the installed directory.
TEST_F(LanguageFiles, WritingStoresOneBlankPaddedRecord) {
  WriteFile(installed_ / "ENGLISH.INI", "");
  Language language = MakeLanguage();
  language.SetCurrent("ENGLISH");
  EXPECT_EQ(language.GetSetLanguage(1, debug_), 1);
  EXPECT_EQ(ReadFile(work_ / "KELMOS.LNG"), "ENGLISH                         ");

  Language reread = MakeLanguage();
  EXPECT_EQ(reread.GetSetLanguage(0, debug_), 1);
  EXPECT_EQ(reread.Current(), "ENGLISH");
  EXPECT_EQ(reread.LanguageFile(), installed_ / "ENGLISH.INI");
}

// The working directory does not exist, so reading (0) and writing (1) each fail, return 0 and
// write exactly one runtime error line naming the procedure.
TEST_F(LanguageFiles, UnreadableChoiceIsARuntimeErrorLine) {
  Language language(root_ / "no such directory", installed_);
  EXPECT_EQ(language.GetSetLanguage(0, debug_), 0);
  EXPECT_EQ(language.GetSetLanguage(1, debug_), 0);
  ASSERT_EQ(debugLines_.size(), 2u);
  for (const auto& line : debugLines_) {
    EXPECT_EQ(line.rfind("***  Runtime Error : ", 0), 0u) << line;
    EXPECT_NE(line.find(" in KELMOS_Cmd   procedure: GetSetLanguage"), std::string::npos) << line;
  }
}

// Only plain files with an .INI part in any case are taken, every .INI is removed and the rest is
// upper-cased, so a.inib.ini gives AB and X.INI.INI gives X. A blank in the name, another
// extension, the directory FOLDER.INI and UNWISE in any case are left out. The two ENGLISH files
// count once, DEUTSCH is offered without a file, and the list is sorted.
TEST_F(LanguageFiles, LanguageListOfTheDialog) {
  for (const char* name : {"ENGLISH.INI", "UNWISE.INI", "X.INI.INI", "README.TXT", "MY LANG.INI"}) {
    WriteFile(installed_ / name, "");
  }
  for (const char* name : {"dansk.ini", "English.Ini", "Unwise.ini", "a.inib.ini"}) {
    WriteFile(work_ / name, "");
  }
  fs::create_directories(work_ / "FOLDER.INI");  // only files are offered
  const std::vector<std::string> expected = {"AB", "DANSK", "DEUTSCH", "ENGLISH", "X"};
  EXPECT_EQ(MakeLanguage().AvailableLanguages(), expected);
}

// For the same language, a file in the working directory, even in lower case, is read before the
// installed one.
TEST_F(LanguageFiles, WorkingDirectoryFileWinsOverTheInstalledOne) {
  WriteFile(installed_ / "ENGLISH.INI", "[S]\nk=installed\n");
  WriteFile(work_ / "english.ini", "[S]\nk=local\n");
  Language language = MakeLanguage();
  language.SetCurrent("ENGLISH");
  EXPECT_EQ(language.Caption("S", "k", "deutsch"), "local");
}

TEST_F(LanguageFiles, TextLookups) {
  WriteFile(installed_ / "TEST.INI",
            "[MLSTATION]\n"
            "msgText_1=First_line_word|second  line\n"
            "msgText_2=Station:____\n"
            "Title=Keep_underscores|and bars\n");
  Language language = MakeLanguage();
  language.SetCurrent("TEST");
  EXPECT_FALSE(language.IsGerman());
  // Messages: "|" is a line break and "_" a blank.
  EXPECT_EQ(language.LangText("MLSTATION", "msgText_1", "deutsch"), "First line word\r\nsecond  line");
  EXPECT_EQ(language.LangText("MLSTATION", "msgText_2", "deutsch"), "Station:    ");
  // Message is the LangText result with one more line break at the end.
  EXPECT_EQ(language.Message("MLSTATION", "msgText_2", "deutsch"), "Station:    \r\n");
  // Captions are shown as written.
  EXPECT_EQ(language.Caption("MLSTATION", "Title", "deutsch"), "Keep_underscores|and bars");
  // A missing key shows the marker, never the German text.
  EXPECT_EQ(language.LangText("MLSTATION", "msgText_99", "deutsch"), "§§§§§§");
  // A missing section gives the same marker as a missing key.
  EXPECT_EQ(language.Caption("NOSECTION", "Title", "deutsch"), "§§§§§§");
  // The marker gets the trailing line break as well.
  EXPECT_EQ(language.Message("MLSTATION", "msgText_99", "deutsch"), "§§§§§§\r\n");
}

// German returns the built-in text passed in, unchanged, even when DEUTSCH.INI holds the key; its
// | and _ are not turned into line breaks or blanks.
TEST_F(LanguageFiles, GermanUsesTheBuiltInTexts) {
  WriteFile(installed_ / "DEUTSCH.INI", "[MLSTATION]\nTitle=from the file\nmsgText_1=from_the|file\n");
  Language language = MakeLanguage();
  language.SetCurrent("DEUTSCH");
  EXPECT_TRUE(language.IsGerman());
  EXPECT_EQ(language.Caption("MLSTATION", "Title", "Station konfigurieren"), "Station konfigurieren");
  EXPECT_EQ(language.LangText("MLSTATION", "msgText_1", "Bitte_zuerst|speichern!"),
            "Bitte_zuerst|speichern!");
}

// The line added to the port message for a cause the user can mend: only a device that
// may not be opened (the group dialout); a missing or busy device says nothing more.
TEST_F(LanguageFiles, PortErrorCauseLine) {
  Language german = MakeLanguage();
  german.SetCurrent("DEUTSCH");
  // Other languages take the line from key COM_Port_Access of section FELDINIT with _ as a blank,
  // followed by a blank, the device and a line break.
  WriteFile(installed_ / "TEST.INI", "[FELDINIT]\nCOM_Port_Access=Not_allowed (dialout):\n");
  Language other = MakeLanguage();
  other.SetCurrent("TEST");
  const std::string germanLine =
      "Keine Berechtigung für die Schnittstelle (das Benutzerkonto muss zur Gruppe dialout gehören): /dev/ttyS0\r\n";
  struct Case {
    int error;
    const Language& language;
    std::string line;
  };
  // EPERM counts like EACCES, while EWOULDBLOCK and an error number of 0 give an empty string.
  const Case cases[] = {
      {EACCES, german, germanLine},
      {EPERM, german, germanLine},
      {EACCES, other, "Not allowed (dialout): /dev/ttyS0\r\n"},
      {ENOENT, german, ""},
      {EBUSY, german, ""},
      {EWOULDBLOCK, german, ""},
      {0, german, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ComPortCauseText(c.language, c.error, "/dev/ttyS0"), c.line) << c.error;
}

// Each call of COM_Port_Error shows one message through the front end. For TEST, | and _ are
// converted but no line break is added, so the trailing | supplies the last one.
TEST_F(LanguageFiles, PortErrorMessage) {
  CapturingFrontEnd ui;
  Language german = MakeLanguage();
  german.SetCurrent("DEUTSCH");
  COM_Port_Error(german, ui);

  WriteFile(installed_ / "TEST.INI", "[FELDINIT]\nCOM_Port_Error=Port_busy!|Try again.|\n");
  Language other = MakeLanguage();
  other.SetCurrent("TEST");
  COM_Port_Error(other, ui);

  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text,
            "Die angwählte Schnittstelle kann nicht göffnet werden.\r\n"
            "Sie ist entweder nicht vorhanden, oder bereits durch eine \r\n"
            "andere Anwendung geöffnet!\r\n");
  EXPECT_EQ(ui.shown[1].text, "Port busy!\r\nTry again.\r\n");
  // Caption, Stop icon and Ok button are the same for German and for other languages.
  for (const auto& shown : ui.shown) {
    EXPECT_EQ(shown.caption, "KELMOS_Cmd");
    EXPECT_EQ(shown.icon, MsgIcon::Stop);
    EXPECT_EQ(shown.buttons, MsgButtons::Ok);
  }
}

// Letters, digits, underscore and hyphen pass. An empty name, path separators, a dot, a blank, a
// drive colon or backslash, and bytes outside ASCII are refused.
TEST(LanguageNames, OnlyBareNamesAreLanguageNames) {
  for (const char* good : {"ENGLISH", "pt_BR", "SRB-LAT", "X2"}) {
    EXPECT_TRUE(IsBareLanguageName(good)) << good;
  }
  for (const char* bad : {"", "../ENGLISH", "/etc/passwd", "A.B", "ENG LISH", "C:\\LANG", "Bl\xC3\xA4"}) {
    EXPECT_FALSE(IsBareLanguageName(bad)) << bad;
  }
}

}  // namespace
}  // namespace kelmos
