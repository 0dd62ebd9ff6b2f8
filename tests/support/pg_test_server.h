#pragma once
// The PostgreSQL server of the record server tests: KELMOS_TEST_PG when the test runner
// set it, else the throw-away server of scripts/pg-test-server.sh (started once, reused by
// every test process). Each test works in a schema of its own, dropped afterwards.
#include <libpq-fe.h>

#include <memory>
#include <string>

namespace kelmos::test {

// The base connection string, or empty with the reason in error.
std::string PgTestServer(std::string& error);

struct PgConnDeleter {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using PgTestConn = std::unique_ptr<PGconn, PgConnDeleter>;

// Owns a connection and silences its server notices.
PgTestConn Quiet(PGconn* conn);

class PgTestSchema {
 public:
  explicit PgTestSchema(std::string base);
  ~PgTestSchema();
  PgTestSchema(const PgTestSchema&) = delete;
  PgTestSchema& operator=(const PgTestSchema&) = delete;

  // The base connection string working in this schema.
  std::string ConnInfo() const;
  const std::string& Base() const { return base_; }
  // A second, independent connection in this schema (another workstation).
  PgTestConn Connect() const;
  // Runs SQL on the schema's own connection; the first value of the first row, or
  // "ERROR: ..." when it failed.
  std::string Sql(const std::string& sql) const;

 private:
  std::string base_;
  std::string name_;
  PgTestConn admin_;
};

// The first value of the first row of sql on conn, or "ERROR: ..." when it failed.
std::string PgSql(PGconn* conn, const std::string& sql);

}  // namespace kelmos::test
