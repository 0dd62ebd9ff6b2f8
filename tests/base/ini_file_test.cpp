// Profile-file reading: the look-up rules of the Windows profile API, the encodings of
// language files, and the cache noticing a rewritten file.
#include "base/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kelmos {
namespace {

namespace fs = std::filesystem;

class IniRead : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kelmos_ini_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "TEST.INI";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& bytes) {
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Read(const char* section, const char* key) const {
    return INI_Read(file_, section, key, "<default>");
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(IniRead, LooksUpLikeTheProfileApi) {
  Write(
      "key=before any section\r\n"
      "[Forms]\r\n"
      "Title=  Padded value \t \r\n"
      "title=second of the same key\r\n"
      "  Label1 = spaced around =\r\n"
      "; comment=not a key\r\n"
      "Quoted=\"  kept blanks  \"\r\n"
      "Half=\"open only\r\n"
      "Inline=value ; not a comment\r\n"
      "Empty=\r\n"
      "no equals sign\r\n"
      "[  FORMS  ]\r\n"
      "Other=in a repeated section\r\n"
      "[Second]\r\n"
      "Title=Second title\n");
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Forms", "Title", "Padded value"},
      {"FORMS", "TITLE", "Padded value"},          // letter case ignored, first key wins
      {"forms", "label1", "spaced around ="},      // only the first '=' splits
      {"Forms", "Label1 ", "spaced around ="},     // the asked-for key is trimmed
      {"Forms", "Quoted", "  kept blanks  "},      // one pair of quotes removed
      {"Forms", "Half", "\"open only"},
      {"Forms", "Inline", "value ; not a comment"},
      {"Forms", "Empty", ""},                      // present but empty: not the default
      {"Forms", "; comment", "<default>"},
      {"Forms", "no equals sign", "<default>"},
      {"Forms", "Other", "<default>"},             // a repeated section is never read
      {"Forms", "key", "<default>"},               // keys before any section are not read
      {"Second", "Title", "Second title"},         // LF-only line ends
      {"Missing", "Title", "<default>"},
      {"Second", "Missing", "<default>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
  }
}

TEST_F(IniRead, MissingFileGivesTheDefault) {
  EXPECT_EQ(INI_Read(dir_ / "NONE.INI", "A", "B", "fallback"), "fallback");
  EXPECT_EQ(INI_Read(dir_, "A", "B", "fallback"), "fallback");  // a directory, not a file
}

TEST_F(IniRead, ValuesAreCutAt1023Characters) {
  const std::string longValue = std::string(1000, 'a') + std::string(100, 'b');
  Write("[S]\nLong=" + longValue + "\n" + "Exact=" + std::string(1023, 'x') + "\n");
  EXPECT_EQ(Read("S", "Long"), std::string(1000, 'a') + std::string(23, 'b'));
  EXPECT_EQ(Read("S", "Exact"), std::string(1023, 'x'));
}

TEST_F(IniRead, Windows1252FileIsReturnedAsUtf8) {
  // "Blattnässe", "€ 5", "±": bytes E4, 80, B1 of code page 1252.
  Write("[S]\nA=Blattn\xE4sse\nB=\x80 5\nC=\xB1\n");
  EXPECT_EQ(Read("S", "A"), "Blattn\xC3\xA4sse");
  EXPECT_EQ(Read("S", "B"), "\xE2\x82\xAC 5");
  EXPECT_EQ(Read("S", "C"), "\xC2\xB1");
}

TEST_F(IniRead, Utf8FileIsReadAsUtf8WithOrWithoutMark) {
  Write("\xEF\xBB\xBF[S]\nA=Blattn\xC3\xA4sse\n");
  EXPECT_EQ(Read("S", "A"), "Blattn\xC3\xA4sse");
  Write("[S]\nA=\xC2\xB1 5V\n");
  EXPECT_EQ(Read("S", "A"), "\xC2\xB1 5V");
}

TEST_F(IniRead, FileWithMarkButDamagedUtf8IsReadAsWindows1252) {
  // The mark promises UTF-8, but FF never occurs in UTF-8: the rest is taken as code page
  // 1252, where FF is "ÿ" and E4 is "ä", so the value is still valid UTF-8.
  Write("\xEF\xBB\xBF[S]\nA=Gr\xE4\xFF\n");
  EXPECT_EQ(Read("S", "A"), "Gr\xC3\xA4\xC3\xBF");
}

TEST_F(IniRead, CutCountsCharactersNotBytesInUtf8) {
  // 1100 two-byte characters: 1023 of them survive, none is split.
  std::string value;
  for (int i = 0; i < 1100; ++i) value += "\xC3\xA4";
  Write("[S]\nA=" + value + "\n");
  EXPECT_EQ(Read("S", "A"), value.substr(0, 2 * 1023));
}

TEST_F(IniRead, CacheServesTheParsedFileUntilItChanges) {
  Write("[S]\nA=first\n");
  IniCache cache;
  EXPECT_EQ(cache.Read(file_, "S", "A", "<default>"), "first");
  // Same size and the same modification time: the parsed file is served, not the disk's.
  const auto stamp = fs::last_write_time(file_);
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << "[S]\nA=fir5t\n";
  fs::last_write_time(file_, stamp);
  EXPECT_EQ(cache.Read(file_, "S", "A", "<default>"), "first");
  EXPECT_EQ(Read("S", "A"), "fir5t");  // the uncached read sees the disk
  // Different size: read again even within the file system's time resolution.
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << "[S]\nA=second value\n";
  EXPECT_EQ(cache.Read(file_, "S", "A", "<default>"), "second value");
  // A second cache has its own copy: nothing is shared between owners.
  IniCache other;
  EXPECT_EQ(other.Read(file_, "S", "A", "<default>"), "second value");
}

}  // namespace
}  // namespace kelmos
