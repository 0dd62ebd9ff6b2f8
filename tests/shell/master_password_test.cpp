// The master password setting: the built-in default, KELMOS.MST as written and as read,
// and a damaged setting that must not fall back to the default.
#include "shell/master_password.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// The default password as README.md documents it for service staff.
constexpr const char* kDefaultPassword = "KELSRV724";

class MasterPassword : public ::testing::Test {
 protected:
  MasterPassword() : dir_(fs::temp_directory_path() / ("kelmos-mst-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~MasterPassword() override { fs::remove_all(dir_); }

  void WriteSetting(const std::string& text) const { std::ofstream(dir_ / kMasterPasswordFile, std::ios::binary) << text; }
  std::string ReadSetting() const {
    std::ifstream in(dir_ / kMasterPasswordFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  MasterCheck Check(const std::string& typed) const { return CheckMasterPassword(dir_, typed).verdict; }

  fs::path dir_;
};

TEST_F(MasterPassword, DefaultMatchesInAnyLetterCaseAndNothingElse) {
  ASSERT_FALSE(fs::exists(dir_ / kMasterPasswordFile));
  for (const char* typed : {"KELSRV724", "kelsrv724", "KelSrv724"}) EXPECT_EQ(Check(typed), MasterCheck::Match) << typed;
  for (const char* typed : {"", "KELSRV72", "KELSRV7245", "KELSRV725", " KELSRV724", "KELSRV724 "})
    EXPECT_EQ(Check(typed), MasterCheck::Mismatch) << "'" << typed << "'";
}

// A setting written by hand: salt of 16 zero bytes, 100000 iterations, the PBKDF2-HMAC-SHA256
// of "NEWPASS12" as an independent tool computes it. Typing it in lower case matches.
TEST_F(MasterPassword, HandWrittenSettingIsReadAndComparedInUpperCase) {
  WriteSetting("pbkdf2-sha256$100000$00000000000000000000000000000000$"
               "e2825ba49d9d27f2d82ef8aaedba0bc7aa28fc645116b41c44011d5c69bf7e9c\n");
  EXPECT_EQ(Check("newpass12"), MasterCheck::Match);
  EXPECT_EQ(Check("NEWPASS12"), MasterCheck::Match);
  EXPECT_EQ(Check(kDefaultPassword), MasterCheck::Mismatch);
}

TEST_F(MasterPassword, SetWritesOneLineOfTheDocumentedFormWithMode0600) {
  std::string problem;
  ASSERT_TRUE(SetMasterPassword(dir_, "Service-2024", problem)) << problem;
  const std::string text = ReadSetting();
  EXPECT_TRUE(std::regex_match(text, std::regex("pbkdf2-sha256\\$100000\\$[0-9a-f]{32}\\$[0-9a-f]{64}\n"))) << text;
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / kMasterPasswordFile).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(Check("service-2024"), MasterCheck::Match);
  EXPECT_EQ(Check(kDefaultPassword), MasterCheck::Mismatch);

  // A second setting draws a new salt, and leaves no temporary file behind.
  ASSERT_TRUE(SetMasterPassword(dir_, "Service-2024", problem)) << problem;
  EXPECT_NE(ReadSetting(), text);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(MasterPassword, SetRefusesEmptyOrUnprintablePasswords) {
  std::string problem;
  for (const std::string& bad : std::vector<std::string>{"", "ab\tc", "P\xC3\xA4ss"}) {
    EXPECT_FALSE(SetMasterPassword(dir_, bad, problem));
    EXPECT_FALSE(problem.empty());
  }
  EXPECT_FALSE(fs::exists(dir_ / kMasterPasswordFile));
}

TEST_F(MasterPassword, DamagedSettingMatchesNothingNotEvenTheDefault) {
  const std::string hash = "e2825ba49d9d27f2d82ef8aaedba0bc7aa28fc645116b41c44011d5c69bf7e9c";
  const std::string salt = "00000000000000000000000000000000";
  for (const std::string& damaged : std::vector<std::string>{
           "",                                         // empty file
           "plain-text-password\n",                               // not the form
           "pbkdf2-sha1$100000$" + salt + "$" + hash + "\n",      // another scheme
           "pbkdf2-sha256$100000$" + salt + "$" + hash.substr(2) + "\n",  // short hash
           "pbkdf2-sha256$100000$" + salt.substr(0, 30) + "zz$" + hash + "\n",  // not hex
           "pbkdf2-sha256$12x$" + salt + "$" + hash + "\n",       // bad count
           "pbkdf2-sha256$1$" + salt + "$" + hash + "\n",         // too few iterations
           "pbkdf2-sha256$100000$" + salt + "$" + hash + "$\n",   // a fifth field
           "pbkdf2-sha256$100000$" + salt + "$" + hash + "\nsecond line\n",
       }) {
    WriteSetting(damaged);
    const MasterCheckResult result = CheckMasterPassword(dir_, kDefaultPassword);
    EXPECT_EQ(result.verdict, MasterCheck::Damaged) << damaged;
    EXPECT_NE(result.problem.find(kMasterPasswordFile), std::string::npos) << result.problem;
    EXPECT_EQ(Check("NEWPASS12"), MasterCheck::Damaged) << damaged;
  }
}

}  // namespace
}  // namespace kelmos
