#pragma once
// Small RAII helpers around the SQLite C interface, and the checks that tell one of our
// record files from any other file before SQLite is allowed to touch it.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace kelmos::sqlite {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a statement (and drops its bindings) when a use of it ends, so no read transaction
// stays open between calls.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

Statement Prepare(sqlite3* db, const char* sql);
bool BindBlob(sqlite3_stmt* statement, int index, ByteView bytes);
Bytes ColumnBytes(sqlite3_stmt* statement, int column);

// The one table of a record file, and the layout version kept in user_version.
inline constexpr const char* kCreateRecordTable =
    "CREATE TABLE records (key BLOB PRIMARY KEY NOT NULL, record BLOB NOT NULL) WITHOUT ROWID";
inline constexpr int kLayoutVersion = 1;

// The application_id of a file, read from its header without SQLite; nothing when the file
// cannot be read or is not an SQLite database.
std::optional<std::uint32_t> ReadApplicationId(const std::string& path);
// True when the open database holds exactly our table and layout version.
bool HasRecordLayout(sqlite3* db);
// Creates an empty record file with the given application_id. It is built under a temporary
// name and linked into place, so a half-made file never carries the real name and an
// existing file is never replaced. True when the file exists afterwards.
bool CreateRecordFile(const std::string& path, std::uint32_t applicationId);

}  // namespace kelmos::sqlite
