/*
 * Wraps the SQLite calls used by record files and checks a file before it is taken as a record
 * file. ReadApplicationId reads the header straight from disk, so a foreign file is judged without
 * SQLite opening it; HasRecordLayout then checks user_version and the columns of records on an
 * opened database. CreateRecordFile builds a new file under a per-process scratch name, then gives
 * it the real name, and removes the scratch files whether or not that worked.
 */
#include "store/sqlite_support.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace kelmos::sqlite {

namespace {

// The 16-byte header string with its terminating NUL, which is why the size is given explicitly.
constexpr std::string_view kHeaderMagic{"SQLite format 3\0", 16};
// The application_id occupies bytes 68 to 71 of the 100-byte database header.
constexpr std::size_t kApplicationIdOffset = 68;
constexpr std::size_t kHeaderBytes = 100;

bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  // A NULL column reads as an empty string, since building a std::string from a null pointer is
  // undefined.
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

bool BuildEmptyFile(const std::string& path, std::uint32_t applicationId) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Db takes ownership before the status is checked, because sqlite3_open_v2 can return a handle
  // even on failure, and that handle must still be closed.
  Db db(raw);
  if (opened != SQLITE_OK) return false;
  // Numbers of our own, not outside input, so they may stand in the statement text.
  return Exec(db.get(), "PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(applicationId))) &&
         Exec(db.get(), "PRAGMA user_version = " + std::to_string(kLayoutVersion)) &&
         Exec(db.get(), kCreateRecordTable) && Exec(db.get(), "PRAGMA journal_mode = WAL");
}

void RemoveScratch(const std::string& path) {
  // Errors from unlink are ignored, so a side file that does not exist is no problem; the -wal and
  // -shm files can appear because BuildEmptyFile switches to WAL mode.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

// Moves the finished file under its real name unless a file of that name exists by now.
bool PutInPlace(const std::string& scratch, const std::string& path) {
  // link refuses to overwrite, so a file another process put there first is kept and counts as
  // success; the caller removes the scratch name either way.
  if (::link(scratch.c_str(), path.c_str()) == 0 || errno == EEXIST) return true;
  // File systems without hard links: a rename that refuses to replace.
  return ::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ||
         errno == EEXIST;
}

}  // namespace

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  // On failure the statement pointer may be set or null, and sqlite3_finalize accepts both.
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  return Statement(raw);
}

bool BindBlob(sqlite3_stmt* statement, int index, ByteView bytes) {
  static const std::uint8_t kEmpty = 0;
  // An empty view may carry a null data pointer, which SQLite would bind as NULL; pointing at a
  // real byte binds a zero-length blob instead, which the NOT NULL columns accept.
  const void* data = bytes.empty() ? &kEmpty : bytes.data();
  return sqlite3_bind_blob64(statement, index, data, bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

Bytes ColumnBytes(sqlite3_stmt* statement, int column) {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  // An empty blob comes back with a null pointer, so both cases give empty bytes.
  if (data == nullptr || size <= 0) return {};
  return Bytes(data, data + size);
}

std::optional<std::uint32_t> ReadApplicationId(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::array<char, kHeaderBytes> header{};
  if (!file.read(header.data(), header.size())) return std::nullopt;
  if (std::string_view(header.data(), kHeaderMagic.size()) != kHeaderMagic) return std::nullopt;
  // The database header stores its integers big-endian.
  std::uint32_t id = 0;
  // Big-endian assembly: header bytes 00 00 01 02 give 0x102.
  for (std::size_t i = 0; i < 4; ++i) {
    id = (id << 8) | static_cast<std::uint8_t>(header[kApplicationIdOffset + i]);
  }
  return id;
}

bool HasRecordLayout(sqlite3* db) {
  Statement version = Prepare(db, "PRAGMA user_version");
  if (!version || sqlite3_step(version.get()) != SQLITE_ROW ||
      sqlite3_column_int(version.get(), 0) != kLayoutVersion) {
    return false;
  }
  Statement columns = Prepare(db, "PRAGMA table_info(records)");
  if (!columns) return false;
  struct Column {
    const char* name;
    int primaryKey;
  };
  // table_info gives one row per column in table order, with the name in column 1, the declared
  // type in 2 and the primary-key position in 5, so the file must hold exactly key then record,
  // both BLOB, with only key in the primary key.
  constexpr std::array<Column, 2> kExpected{{{"key", 1}, {"record", 0}}};
  std::size_t seen = 0;
  while (sqlite3_step(columns.get()) == SQLITE_ROW) {
    // A third column makes the file foreign.
    if (seen >= kExpected.size()) return false;
    const Column& expected = kExpected[seen];
    if (ColumnText(columns.get(), 1) != expected.name || ColumnText(columns.get(), 2) != "BLOB" ||
        sqlite3_column_int(columns.get(), 5) != expected.primaryKey) {
      return false;
    }
    ++seen;
  }
  // A missing table gives no rows, so seen stays 0 and the file is refused.
  return seen == kExpected.size();
}

bool CreateRecordFile(const std::string& path, std::uint32_t applicationId) {
  // The process id keeps two programs that create the same file at the same time from sharing a
  // scratch name.
  const std::string scratch = path + ".new-" + std::to_string(::getpid());
  // Leftovers from an earlier attempt under the same pid are removed first, so SQLite never opens
  // them as part of the new file.
  RemoveScratch(scratch);
  const bool built = BuildEmptyFile(scratch, applicationId);
  const bool placed = built && PutInPlace(scratch, path);
  RemoveScratch(scratch);
  return placed;
}

}  // namespace kelmos::sqlite
