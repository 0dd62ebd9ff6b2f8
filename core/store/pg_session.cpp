/*
 * Wraps a libpq connection for the record store. Prepared and Once both build libpq parameter
 * arrays with Arrays and hand the result to Finish. Finish maps a failed result to a store status
 * through PgFailureStatus. PgSession remembers which statement names it has prepared on the
 * current server session. EnsureAlive resets a broken connection and forgets those names, so the
 * next Prepared call prepares them again. PgConnect opens the connection from keyword/value pairs
 * and silences server notices.
 */
#include "store/pg_session.h"

#include <cstring>
#include <vector>

#include "store/record_store_client.h"

namespace kelmos {
namespace {

// Status for any server failure that has no more specific store status.
constexpr int kServerError = 2;

bool SqlStateIs(const char* state, const char* expected) {
  return state != nullptr && std::strcmp(state, expected) == 0;
}

// Compares only the first two characters of a SQLSTATE, which name its class.
bool SqlClassIs(const char* state, const char* klass) {
  return state != nullptr && std::strncmp(state, klass, 2) == 0;
}

struct ParamArrays {
  // Reserved to the parameter count before filling, so push_back never reallocates. The c_str
  // pointers stored in values therefore stay valid.
  std::vector<std::string> texts;  // text parameters travel NUL-terminated
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

// Builds the pointer, length and format arrays that PQexecParams and PQexecPrepared take, one
// entry per parameter and in the same order. The returned values point into texts or into the
// caller's params, so params must outlive the call that uses the arrays.
ParamArrays Arrays(std::span<const PgParam> params) {
  static const char kEmpty = '\0';
  ParamArrays arrays;
  arrays.texts.reserve(params.size());
  for (const PgParam& param : params) {
    if (!param.binary) {
      arrays.texts.push_back(ToText(param.value));
      arrays.values.push_back(arrays.texts.back().c_str());
    } else {
      // An empty bytea still needs a non-null pointer, or it would be SQL NULL.
      arrays.values.push_back(param.value.empty() ? &kEmpty
                                                  : reinterpret_cast<const char*>(param.value.data()));
    }
    arrays.lengths.push_back(static_cast<int>(param.value.size()));
    arrays.formats.push_back(param.binary ? 1 : 0);
  }
  return arrays;
}

}  // namespace

int PgFailureStatus(PGconn* conn, const PGresult* result) {
  // A broken connection counts as lost whatever the result says.
  if (PQstatus(conn) == CONNECTION_BAD) return kStoreConnectionLost;
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // A failure with no result at all is taken as a lost connection. A result with no SQLSTATE is
  // taken as a generic server error.
  if (state == nullptr) return result == nullptr ? kStoreConnectionLost : kServerError;
  if (SqlStateIs(state, "23505")) return kStoreDuplicateKey;
  // lock_not_available (lock_timeout), deadlock, serialisation failure: try again later.
  if (SqlStateIs(state, "55P03") || SqlStateIs(state, "40P01") || SqlStateIs(state, "40001")) {
    return kStoreLocked;
  }
  if (SqlClassIs(state, "08") || SqlStateIs(state, "57P01") || SqlStateIs(state, "57P02") ||
      SqlStateIs(state, "57P03")) {
    return kStoreConnectionLost;
  }
  // Class 53 covers insufficient-resources conditions; 57014 is a cancelled statement.
  if (SqlClassIs(state, "53")) return kStoreTransient1202;
  if (SqlStateIs(state, "57014")) return kStoreTransient1203;
  return kServerError;
}

// Only COMMAND_OK and TUPLES_OK count as success. Any other state, and a null result, gets a store
// status and the error text. The result is kept in the outcome even on failure.
PgOutcome PgSession::Finish(PgResult result) {
  PgOutcome outcome;
  const ExecStatusType state = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (state == PGRES_COMMAND_OK || state == PGRES_TUPLES_OK) {
    outcome.result = std::move(result);
    return outcome;
  }
  outcome.status = PgFailureStatus(conn_.get(), result.get());
  // Without a result, the connection's last error message is the only text available.
  outcome.error = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_.get());
  outcome.result = std::move(result);
  return outcome;
}

PgOutcome PgSession::Prepared(const std::string& name, const std::string& sql,
                              std::span<const PgParam> params) {
  // A name is recorded only after PQprepare succeeded, so a failed prepare is tried again on the
  // next call. The same name must always come with the same SQL, because a name already prepared
  // is never prepared again.
  if (!prepared_.contains(name)) {
    // Null parameter types let the server infer each parameter's type from the statement.
    PgResult made(PQprepare(conn_.get(), name.c_str(), sql.c_str(), static_cast<int>(params.size()),
                            nullptr));
    PgOutcome outcome = Finish(std::move(made));
    if (outcome.status != kStoreOk) return outcome;
    prepared_.insert(name);
  }
  const ParamArrays arrays = Arrays(params);
  // The final 1 asks for binary results, so column values are raw bytes and may contain NUL.
  PgResult result(PQexecPrepared(conn_.get(), name.c_str(), static_cast<int>(params.size()),
                                 arrays.values.data(), arrays.lengths.data(), arrays.formats.data(),
                                 1));
  return Finish(std::move(result));
}

PgOutcome PgSession::Once(const std::string& sql, std::span<const PgParam> params) {
  const ParamArrays arrays = Arrays(params);
  // The final 0 asks for text results; callers read values such as "t" or digits with PQgetvalue.
  PgResult result(PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(params.size()), nullptr,
                               arrays.values.data(), arrays.lengths.data(), arrays.formats.data(),
                               0));
  return Finish(std::move(result));
}

bool PgSession::EnsureAlive() {
  if (PQstatus(conn_.get()) == CONNECTION_OK) return true;
  // PQreset blocks until it reconnects or fails. Prepared statements belong to the old server
  // session, so their names must be forgotten too.
  PQreset(conn_.get());
  prepared_.clear();
  return PQstatus(conn_.get()) == CONNECTION_OK;
}

PgConn PgConnect(const ConnOptions& options) {
  // The pointers refer to the strings inside options, which stay alive until PQconnectdbParams
  // returns.
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const auto& [key, value] : options) {
    keywords.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  // libpq reads both arrays up to a null entry.
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  // The last argument 0 turns off dbname expansion, so a dbname value is taken literally.
  PgConn conn(PQconnectdbParams(keywords.data(), values.data(), 0));
  // Server notices ("... already exists, skipping") are not the program's diagnostics.
  if (conn) PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
  return conn;
}

}  // namespace kelmos
