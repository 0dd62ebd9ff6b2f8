// Logging in to a real record server: the default login where none is given, the given
// one otherwise, and no password in any message or debug line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/pg_store_client.h"
#include "support/pg_test_server.h"
#include "store/server_settings.h"

namespace kelmos {
namespace {

class PgLogin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base_ = test::PgTestServer(serverError_); }
  void SetUp() override {
    ASSERT_FALSE(base_.empty()) << "no PostgreSQL server for the tests: " << serverError_;
    auto options = ParseConnInfo(base_);
    ASSERT_TRUE(options);
    // host, port and database only: login and password must come from the defaults.
    bare_ = "host=" + ConnOption(*options, "host") + " port=" + ConnOption(*options, "port") +
            " dbname=" + ConnOption(*options, "dbname");
  }

  // Who the server sees for the client name; empty when no such session.
  std::string SessionUser(const std::string& clientName) {
    test::PgTestConn admin = test::Quiet(PQconnectdb(base_.c_str()));
    return test::PgSql(admin.get(), "SELECT usename FROM pg_stat_activity WHERE application_name = '" +
                                        clientName + "'");
  }

  static inline std::string base_;
  static inline std::string serverError_;
  std::string bare_;
  std::vector<std::string> debugLines_;
  DebugOutput debug_{[this](std::string_view line) { debugLines_.emplace_back(line); }};
};

TEST_F(PgLogin, DefaultLoginAndPasswordWhenTheStringNamesNone) {
  PgStoreClient client(debug_, bare_);
  const int connection = client.Connect("KELMOS_Cmd_defaults");
  ASSERT_GE(connection, 1) << client.ErrorMessage(connection);
  EXPECT_EQ(SessionUser("KELMOS_Cmd_defaults"), "QUAX");

  PgStoreClient userOnly(debug_, bare_ + " user=QUAX");
  const int second = userOnly.Connect("KELMOS_Cmd_user_only");
  EXPECT_GE(second, 1) << userOnly.ErrorMessage(second);
}

TEST_F(PgLogin, GivenPasswordIsNotReplacedAndNeverShown) {
  const std::string secret = "Wrong-Secret-4645";
  PgStoreClient client(debug_, bare_ + " user=QUAX password=" + secret);
  const int code = client.Connect("KELMOS_Cmd_wrong");
  ASSERT_LT(code, 1);  // the default password QUAX would have worked: it was not tried
  const std::string message = client.ErrorMessage(code);
  EXPECT_NE(message, "");
  EXPECT_EQ(message.find(secret), std::string::npos) << message;

  // Another login setting is used in place of the defaults.
  PgStoreClient otherLogin(debug_, bare_, ServerLogin{"QUAX", secret});
  const int refused = otherLogin.Connect("KELMOS_Cmd_other_login");
  ASSERT_LT(refused, 1);
  EXPECT_EQ(otherLogin.ErrorMessage(refused).find(secret), std::string::npos);

  // A string libpq cannot read: its parse errors quote pieces of it, so they are not shown.
  PgStoreClient unreadable(debug_, "host=127.0.0.1 password=" + secret + " stray");
  const int broken = unreadable.Connect("KELMOS_Cmd");
  ASSERT_LT(broken, 1);
  EXPECT_EQ(unreadable.ErrorMessage(broken).find(secret), std::string::npos);
  EXPECT_NE(unreadable.ErrorMessage(broken), unreadable.ErrorMessage(broken - 1000));

  for (const auto& line : debugLines_) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
}  // namespace kelmos
