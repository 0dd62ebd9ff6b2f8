/*
 * Finds or starts the PostgreSQL server for the record server tests and gives each test a schema
 * of its own. PgTestServer settles the base connection string once per process, from
 * KELMOS_TEST_PG or from the start script's output, and keeps any failure text for every later
 * caller. PgTestSchema creates a schema named by process id and counter, holds an admin connection
 * whose search_path points at it, and drops it on destruction after closing that connection. Every
 * connection passes through Quiet, so notices such as those of DROP ... IF EXISTS print nothing.
 */
#include "support/pg_test_server.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kelmos::test {
namespace {

// The script prints a shell line of this form; the connection string is the text between this
// prefix and the next single quote.
constexpr const char* kExportPrefix = "export KELMOS_TEST_PG='";

std::string StartServerByScript(std::string& error) {
  const std::string command =
      std::string("bash '") + KELMOS_SOURCE_DIR + "/scripts/pg-test-server.sh' start";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    error = "cannot run " + command;
    return {};
  }
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = ::pclose(pipe);
  const auto at = output.find(kExportPrefix);
  if (status != 0 || at == std::string::npos) {
    error = command + " failed (status " + std::to_string(status) + "): " + output;
    return {};
  }
  const auto begin = at + std::string(kExportPrefix).size();
  // When no closing quote follows, end is npos and the substring runs to the end of the output.
  const auto end = output.find('\'', begin);
  return output.substr(begin, end - begin);
}

}  // namespace

PgTestConn Quiet(PGconn* conn) {
  if (conn != nullptr) PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  return PgTestConn(conn);
}

std::string PgTestServer(std::string& error) {
  static std::once_flag once;
  static std::string conninfo;
  static std::string failure;
  // Runs once per process, so the script starts at most once even when several threads ask; an
  // empty KELMOS_TEST_PG counts as unset.
  std::call_once(once, [] {
    const char* given = std::getenv("KELMOS_TEST_PG");
    conninfo = given != nullptr && *given != '\0' ? given : StartServerByScript(failure);
  });
  error = failure;
  return conninfo;
}

std::string PgSql(PGconn* conn, const std::string& sql) {
  PGresult* result = PQexec(conn, sql.c_str());
  std::string value;
  const ExecStatusType state = PQresultStatus(result);
  if (state != PGRES_COMMAND_OK && state != PGRES_TUPLES_OK) {
    value = std::string("ERROR: ") + PQerrorMessage(conn);
  } else if (state == PGRES_TUPLES_OK && PQntuples(result) > 0) {
    value = PQgetvalue(result, 0, 0);
  }
  PQclear(result);
  return value;
}

PgTestSchema::PgTestSchema(std::string base) : base_(std::move(base)) {
  static std::atomic<int> counter{0};
  name_ = "t_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  PgTestConn setup = Quiet(PQconnectdb(base_.c_str()));
  // Dropping first clears a schema left behind by an earlier process that had the same pid.
  PgSql(setup.get(), "DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
  PgSql(setup.get(), "CREATE SCHEMA " + name_);
  admin_ = Connect();
}

PgTestSchema::~PgTestSchema() {
  // The admin connection is closed before the drop.
  admin_.reset();
  PgTestConn cleanup = Quiet(PQconnectdb(base_.c_str()));
  PgSql(cleanup.get(), "DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
}

std::string PgTestSchema::ConnInfo() const { return base_ + " options='-c search_path=" + name_ + "'"; }

PgTestConn PgTestSchema::Connect() const { return Quiet(PQconnectdb(ConnInfo().c_str())); }

std::string PgTestSchema::Sql(const std::string& sql) const { return PgSql(admin_.get(), sql); }

}  // namespace kelmos::test
