#pragma once
// One record file on local disk: an SQLite database with one table (key, record) kept in
// the byte order of the blank-padded keys, and a position for the stepping operations.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "store/record_store_client.h"
#include "store/sqlite_support.h"

namespace kelmos {

// application_id of each kind of record file.
inline constexpr std::uint32_t kStationFileId = 0x4B4D5354;  // "KMST"
inline constexpr std::uint32_t kSensorFileId = 0x4B4D5345;   // "KMSE"
inline constexpr std::uint32_t kModemFileId = 0x4B4D4D4F;    // "KMMO"
// The id for a kind of file, by its record length; nothing for an unknown kind.
std::optional<std::uint32_t> RecordFileId(const StoreFileKind& kind);

class SqliteRecordFile {
 public:
  // Opens an existing record file of this kind, or creates a missing one empty. Nothing
  // when the file is foreign (not SQLite, another application_id or table layout) or
  // cannot be opened; such a file is left exactly as it was.
  static std::unique_ptr<SqliteRecordFile> Open(const std::string& path, const StoreFileKind& kind);
  // Takes a database that Open has checked.
  SqliteRecordFile(sqlite::Db db, const StoreFileKind& kind) : db_(std::move(db)), kind_(kind) {}

  int Insert(ByteView record);
  int Update(ByteView record);
  int Delete();
  Bytes Get(StoreOp op, ByteView key);
  int Result() const { return result_; }

  // Bulk listing: each block is read by one statement that goes on after the last key
  // sent and is reset before the call returns, so no lock stays on the file between two
  // blocks and a record another program writes meanwhile never makes a key come twice or
  // one that stayed be missed. Result() then gives the block's status (0 also for the
  // empty block at the end).
  int SetBrowse(const std::string& fieldDescription);
  Bytes Browse(StoreOp op, int maxRecords, int& count);

 private:
  enum Query : std::size_t {
    kEqual, kGreater, kEqualOrGreater, kLess, kEqualOrLess, kFirst, kLast,
    kInsertRow, kUpdateRow, kDeleteRow, kBrowseKeys, kBrowseField, kQueryCount
  };

  bool PrepareAll();
  Bytes KeyOf(ByteView record) const;
  Bytes PaddedKey(ByteView key) const;
  Bytes Find(Query query, const Bytes* key);
  Bytes Fail(int status);
  int ChangeStatus(int stepResult) const;
  // The browse field of the row the statement stands on, blank padded, and the separator.
  void AppendField(sqlite3_stmt* row, Bytes& block) const;

  sqlite::Db db_;
  StoreFileKind kind_;
  std::array<sqlite::Statement, kQueryCount> queries_;
  int result_ = kStoreOk;

  // Position for GetNext, GetPrevious, Update and Delete.
  std::optional<Bytes> positionKey_;
  bool onRecord_ = false;  // false after a delete: stepping goes on, update and delete do not

  // Bulk listing: the field (1-based start, length), whether it lies inside the key, and
  // the last key sent (empty before the first block).
  int browseStart_ = 0;
  int browseLength_ = 0;
  bool browseFromKey_ = false;
  std::optional<Bytes> browseAfter_;
};

}  // namespace kelmos
