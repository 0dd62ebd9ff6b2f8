// Choosing the record server and its login: KELMOS.SRV permissions, precedence of the
// sources, default login applied only where the connection string names none, masking.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/server_settings.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

class ServerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelmos-srv-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    file_ = dir_ / "KELMOS.SRV";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& text, mode_t mode) {
    std::ofstream(file_) << text;
    ASSERT_EQ(::chmod(file_.c_str(), mode), 0);
  }
  fs::path dir_;
  fs::path file_;
};

TEST_F(ServerFile, ReadOnlyWhenNeitherGroupNorOthersMayReadIt) {
  const std::string conninfo = "host=10.1.2.3 dbname=kelmos password=geheim";
  struct Case {
    mode_t mode;
    bool read;
  };
  for (const Case c : {Case{0600, true}, Case{0400, true}, Case{0700, true}, Case{0640, false},
                       Case{0604, false}, Case{0644, false}}) {
    Write("# record server\n\n  " + conninfo + "  \r\nsecond line\n", c.mode);
    std::string refusal;
    const auto got = ReadServerFile(file_, refusal);
    if (c.read) {
      EXPECT_EQ(got, conninfo) << std::oct << c.mode;
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_EQ(got, std::nullopt) << std::oct << c.mode;
      EXPECT_NE(refusal.find("KELMOS.SRV"), std::string::npos) << refusal;
      EXPECT_EQ(refusal.find("geheim"), std::string::npos);
    }
  }
}

TEST_F(ServerFile, MissingFileAndDirectoryAreNoServer) {
  std::string refusal = "stale";
  EXPECT_EQ(ReadServerFile(file_, refusal), std::nullopt);
  EXPECT_EQ(refusal, "");  // no file: local files, nothing to complain about
  fs::create_directory(file_);
  EXPECT_EQ(ReadServerFile(file_, refusal), std::nullopt);
  EXPECT_NE(refusal, "");
}

TEST_F(ServerFile, OptionBeforeEnvironmentBeforeFile) {
  Write("host=from-file\n", 0600);
  EXPECT_EQ(ChooseServer(std::string("host=from-option"), "host=from-env", file_).conninfo, "host=from-option");
  EXPECT_EQ(ChooseServer(std::string("host=from-option"), "host=from-env", file_).source, ServerSource::kOption);
  EXPECT_EQ(ChooseServer(std::nullopt, "host=from-env", file_).source, ServerSource::kEnvironment);
  EXPECT_EQ(ChooseServer(std::string(), "", file_).conninfo, "host=from-file");
  EXPECT_EQ(ChooseServer(std::nullopt, nullptr, file_).source, ServerSource::kFile);

  Write("host=from-file\n", 0644);
  const ServerChoice refused = ChooseServer(std::nullopt, nullptr, file_);
  EXPECT_EQ(refused.source, ServerSource::kNone);
  EXPECT_EQ(refused.conninfo, "");
  EXPECT_NE(refused.refusal, "");
}

TEST(ServerLoginDefaults, AppliedOnlyWhereTheConnectionStringNamesNone) {
  struct Case {
    std::string conninfo;
    bool withPassword;
    std::string user;
    std::string password;
  };
  const std::vector<Case> cases{
      {"host=h dbname=kelmos", false, "QUAX", ""},
      {"host=h dbname=kelmos", true, "QUAX", "QUAX"},
      {"host=h user=anna", true, "anna", "QUAX"},
      {"host=h password=pw", true, "QUAX", "pw"},
      {"host=h user=anna password=pw", true, "anna", "pw"},
      {"postgresql://anna:pw@h:5433/kelmos", true, "anna", "pw"},
      {"postgresql://h/kelmos", true, "QUAX", "QUAX"},
  };
  for (const Case& c : cases) {
    auto options = ParseConnInfo(c.conninfo);
    ASSERT_TRUE(options) << c.conninfo;
    ApplyLoginDefaults(*options, ServerLogin{}, c.withPassword);
    EXPECT_EQ(ConnOption(*options, "user"), c.user) << c.conninfo;
    EXPECT_EQ(ConnOption(*options, "password"), c.password) << c.conninfo;
  }
  // The defaults are settings: another login replaces them.
  auto options = ParseConnInfo("host=h");
  ApplyLoginDefaults(*options, ServerLogin{"ops", "s3cret"}, true);
  EXPECT_EQ(ConnOption(*options, "user"), "ops");
  EXPECT_EQ(ConnOption(*options, "password"), "s3cret");
}

TEST(ServerLoginDefaults, MaskedStringShowsHostPortAndDatabaseOnly) {
  EXPECT_EQ(MaskedConnInfo("host=10.0.0.7 port=5433 dbname=kelmos user=QUAX password=geheim"),
            "host=10.0.0.7 port=5433 dbname=kelmos");
  EXPECT_EQ(MaskedConnInfo("postgresql://anna:geheim@db.local:6000/defs?sslmode=require"),
            "host=db.local port=6000 dbname=defs");
  EXPECT_EQ(MaskedConnInfo("password=geheim"), "(default server)");
  EXPECT_EQ(MaskedConnInfo("host=h password='geheim unterminated"), "(unreadable connection string)");
  EXPECT_TRUE(ConnInfoHasPassword("host=h password=x"));
  EXPECT_FALSE(ConnInfoHasPassword("host=h user=x"));
  EXPECT_EQ(ParseConnInfo("host=h bogus=1"), std::nullopt);
}

}  // namespace
}  // namespace kelmos
