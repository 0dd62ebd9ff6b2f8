#pragma once
// One libpq connection with what the record store needs of it: statements with bound
// parameters (prepared once per connection, binary results), the store statuses of a
// failed statement, and re-establishing a connection the server ended.
#include <libpq-fe.h>

#include <memory>
#include <set>
#include <span>
#include <string>

#include "base/bytes.h"
#include "store/server_settings.h"

namespace kelmos {

struct PgResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

struct PgConnFinish {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using PgConn = std::unique_ptr<PGconn, PgConnFinish>;

// A bound parameter: bytea travels in binary, anything else as text.
struct PgParam {
  Bytes value;
  bool binary = true;
};

struct PgOutcome {
  int status = 0;  // a store status: 0 ok
  PgResult result;
  std::string error;  // the server's text when the statement failed
};

// Store status of a failed statement: duplicate key 5, lock 99, connection lost 1200,
// lacking resources 1202, cancelled 1203, anything else 2.
int PgFailureStatus(PGconn* conn, const PGresult* result);

class PgSession {
 public:
  explicit PgSession(PgConn conn) : conn_(std::move(conn)) {}

  // Runs a statement prepared under name on first use; results in binary.
  PgOutcome Prepared(const std::string& name, const std::string& sql,
                     std::span<const PgParam> params);
  // Runs a statement once; results as text.
  PgOutcome Once(const std::string& sql, std::span<const PgParam> params);

  // Before an operation: a connection the server ended is re-established (statements
  // are prepared again). False when that failed.
  bool EnsureAlive();
  int BackendPid() const { return PQbackendPID(conn_.get()); }
  PGconn* Raw() const { return conn_.get(); }

 private:
  PgOutcome Finish(PgResult result);

  PgConn conn_;
  std::set<std::string> prepared_;
};

// Opens a connection with the given keyword/value options (no expansion of dbname).
PgConn PgConnect(const ConnOptions& options);

}  // namespace kelmos
