#include "store/sqlite_record_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

namespace kelmos {

namespace {

constexpr std::array<const char*, 12> kQueryText{
    "SELECT key, record FROM records WHERE key = ?1",
    "SELECT key, record FROM records WHERE key > ?1 ORDER BY key LIMIT 1",
    "SELECT key, record FROM records WHERE key >= ?1 ORDER BY key LIMIT 1",
    "SELECT key, record FROM records WHERE key < ?1 ORDER BY key DESC LIMIT 1",
    "SELECT key, record FROM records WHERE key <= ?1 ORDER BY key DESC LIMIT 1",
    "SELECT key, record FROM records ORDER BY key LIMIT 1",
    "SELECT key, record FROM records ORDER BY key DESC LIMIT 1",
    "INSERT INTO records (key, record) VALUES (?1, ?2)",
    "UPDATE records SET key = ?1, record = ?2 WHERE key = ?3",
    "DELETE FROM records WHERE key = ?1",
    // A browse block: the keys after ?1 (the first block: after the empty key), at most ?2.
    "SELECT key FROM records WHERE key > ?1 ORDER BY key LIMIT ?2",
    "SELECT key, substr(record, ?3, ?4) FROM records WHERE key > ?1 ORDER BY key LIMIT ?2",
};

// The two bytes after each field of a browse block.
constexpr std::array<std::uint8_t, 2> kBrowseSeparator{'\r', '\n'};
// Room made for a browse block at once (the lists ask for 200 records).
constexpr int kReservedBrowseRows = 256;

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

int ReadStatus(int stepResult) {
  if (stepResult == SQLITE_BUSY || stepResult == SQLITE_LOCKED) return kStoreLocked;
  return kStoreIoError;
}

std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t semicolon = text.find(';');
    parts.push_back(text.substr(0, semicolon));
    if (semicolon == std::string_view::npos) return parts;
    text.remove_prefix(semicolon + 1);
  }
}

}  // namespace

std::optional<std::uint32_t> RecordFileId(const StoreFileKind& kind) {
  if (kind.recordLength == 4374 && kind.keyLength == 32) return kStationFileId;
  if (kind.recordLength == 160 && kind.keyLength == 32) return kSensorFileId;
  if (kind.recordLength == 400 && kind.keyLength == 40) return kModemFileId;
  return std::nullopt;
}

std::unique_ptr<SqliteRecordFile> SqliteRecordFile::Open(const std::string& path, const StoreFileKind& kind) {
  const std::optional<std::uint32_t> wanted = RecordFileId(kind);
  if (!wanted) return nullptr;
  if (!FileExists(path) && !sqlite::CreateRecordFile(path, *wanted)) return nullptr;
  // Only a file whose header carries our id is handed to SQLite at all: SQLite may write
  // to a database it opens (journal recovery), and a foreign file must stay untouched.
  if (sqlite::ReadApplicationId(path) != wanted) return nullptr;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite::Db db(raw);
  if (opened != SQLITE_OK || !sqlite::HasRecordLayout(db.get())) return nullptr;
  // Every write reaches the disk before the call returns; a lock held elsewhere is
  // reported at once as a locked file (the layer above repeats).
  // The page cache holds a whole file of some thousand definitions, so look-ups read the
  // disk once; it is kept between statements while no other program writes.
  if (sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db.get(), "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_busy_timeout(db.get(), 0) != SQLITE_OK) {
    return nullptr;
  }
  auto file = std::make_unique<SqliteRecordFile>(std::move(db), kind);
  if (!file->PrepareAll()) return nullptr;
  return file;
}

bool SqliteRecordFile::PrepareAll() {
  for (std::size_t i = 0; i < kQueryCount; ++i) {
    queries_[i] = sqlite::Prepare(db_.get(), kQueryText[i]);
    if (!queries_[i]) return false;
  }
  return true;
}

Bytes SqliteRecordFile::PaddedKey(ByteView key) const {
  Bytes padded(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(
                                              std::min(key.size(), static_cast<std::size_t>(kind_.keyLength))));
  padded.resize(static_cast<std::size_t>(kind_.keyLength), ' ');
  return padded;
}

Bytes SqliteRecordFile::KeyOf(ByteView record) const { return PaddedKey(record); }

Bytes SqliteRecordFile::Fail(int status) {
  result_ = status;
  positionKey_.reset();
  onRecord_ = false;
  return {};
}

Bytes SqliteRecordFile::Find(Query query, const Bytes* key) {
  sqlite::StatementUse use(queries_[query].get());
  if (key != nullptr && !sqlite::BindBlob(use.get(), 1, *key)) return Fail(kStoreIoError);
  const int step = sqlite3_step(use.get());
  if (step == SQLITE_DONE) return Fail(query == kEqual ? kStoreKeyNotFound : kStoreEndOfFile);
  if (step != SQLITE_ROW) return Fail(ReadStatus(step));
  const auto* found = static_cast<const std::uint8_t*>(sqlite3_column_blob(use.get(), 0));
  if (!positionKey_) positionKey_.emplace();
  positionKey_->assign(found, found + sqlite3_column_bytes(use.get(), 0));  // keeps its buffer
  onRecord_ = true;
  result_ = kStoreOk;
  return sqlite::ColumnBytes(use.get(), 1);
}

Bytes SqliteRecordFile::Get(StoreOp op, ByteView key) {
  const Bytes padded = PaddedKey(key);
  switch (op) {
    case kOpGetEqual: return Find(kEqual, &padded);
    case kOpGetGreater: return Find(kGreater, &padded);
    case kOpGetEqualOrGreater: return Find(kEqualOrGreater, &padded);
    case kOpGetLess: return Find(kLess, &padded);
    case kOpGetEqualOrLess: return Find(kEqualOrLess, &padded);
    case kOpGetFirst: return Find(kFirst, nullptr);
    case kOpGetLast: return Find(kLast, nullptr);
    case kOpGetNext:
    case kOpGetPrevious: {
      if (!positionKey_) return Fail(kStoreNoCurrentRecord);
      const Bytes from = *positionKey_;
      return Find(op == kOpGetNext ? kGreater : kLess, &from);
    }
    default: return Fail(kStoreBadRequest);
  }
}

int SqliteRecordFile::ChangeStatus(int stepResult) const {
  if (stepResult == SQLITE_DONE) return kStoreOk;
  if ((stepResult & 0xFF) == SQLITE_CONSTRAINT) return kStoreDuplicateKey;
  return ReadStatus(stepResult & 0xFF);
}

int SqliteRecordFile::Insert(ByteView record) {
  const Bytes key = KeyOf(record);
  sqlite::StatementUse use(queries_[kInsertRow].get());
  if (!sqlite::BindBlob(use.get(), 1, key) || !sqlite::BindBlob(use.get(), 2, record)) return kStoreIoError;
  const int status = ChangeStatus(sqlite3_step(use.get()));
  if (status == kStoreOk) {
    positionKey_ = key;
    onRecord_ = true;
  }
  return status;
}

int SqliteRecordFile::Update(ByteView record) {
  if (!positionKey_ || !onRecord_) return kStoreNoCurrentRecord;
  const Bytes key = KeyOf(record);
  sqlite::StatementUse use(queries_[kUpdateRow].get());
  if (!sqlite::BindBlob(use.get(), 1, key) || !sqlite::BindBlob(use.get(), 2, record) ||
      !sqlite::BindBlob(use.get(), 3, *positionKey_)) {
    return kStoreIoError;
  }
  const int status = ChangeStatus(sqlite3_step(use.get()));
  if (status != kStoreOk) return status;
  // The positioned record was deleted by another program in the meantime.
  if (sqlite3_changes(db_.get()) == 0) return kStoreNoCurrentRecord;
  positionKey_ = key;
  return kStoreOk;
}

int SqliteRecordFile::Delete() {
  if (!positionKey_ || !onRecord_) return kStoreNoCurrentRecord;
  sqlite::StatementUse use(queries_[kDeleteRow].get());
  if (!sqlite::BindBlob(use.get(), 1, *positionKey_)) return kStoreIoError;
  const int status = ChangeStatus(sqlite3_step(use.get()));
  if (status != kStoreOk) return status;
  if (sqlite3_changes(db_.get()) == 0) return kStoreNoCurrentRecord;
  onRecord_ = false;  // stepping goes on from the deleted record's place
  return kStoreOk;
}

int SqliteRecordFile::SetBrowse(const std::string& fieldDescription) {
  const std::vector<std::string_view> parts = SplitFields(fieldDescription);
  if (parts.size() != 3 || (parts[2] != "s" && parts[2] != "S")) return kStoreBadRequest;
  const std::optional<int> start = ParseNumber(parts[0]);
  const std::optional<int> length = ParseNumber(parts[1]);
  if (!start || !length || *start < 1 || *length < 1 || *start - 1 + *length > kind_.recordLength) {
    return kStoreBadRequest;
  }
  browseStart_ = *start;
  browseLength_ = *length;
  // A field inside the key is read from the key column: the key is the record's leading
  // bytes padded with blanks, as a browse field is, and a long record is not read at all.
  browseFromKey_ = *start - 1 + *length <= kind_.keyLength;
  browseAfter_.reset();
  return kStoreOk;
}

void SqliteRecordFile::AppendField(sqlite3_stmt* row, Bytes& block) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(row, browseFromKey_ ? 0 : 1));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, browseFromKey_ ? 0 : 1));
  const auto skip = browseFromKey_ ? static_cast<std::size_t>(browseStart_ - 1) : std::size_t{0};
  const auto width = static_cast<std::size_t>(browseLength_);
  const std::size_t copied = size > skip ? std::min(size - skip, width) : 0;
  if (copied > 0) block.insert(block.end(), data + skip, data + skip + copied);
  block.insert(block.end(), width - copied, ' ');
  block.insert(block.end(), kBrowseSeparator.begin(), kBrowseSeparator.end());
}

Bytes SqliteRecordFile::Browse(StoreOp op, int maxRecords, int& count) {
  count = 0;
  const bool first = op == kOpGetFirst;
  if (browseLength_ == 0 || maxRecords < 1 || (!first && (op != kOpGetNext || !browseAfter_))) {
    result_ = kStoreBadRequest;
    return {};
  }
  if (first) browseAfter_.emplace();
  // The statement is reset when the block is read, so no read lock outlasts the call.
  sqlite::StatementUse use(queries_[browseFromKey_ ? kBrowseKeys : kBrowseField].get());
  if (!sqlite::BindBlob(use.get(), 1, *browseAfter_) || sqlite3_bind_int(use.get(), 2, maxRecords) != SQLITE_OK ||
      (!browseFromKey_ && (sqlite3_bind_int(use.get(), 3, browseStart_) != SQLITE_OK ||
                           sqlite3_bind_int(use.get(), 4, browseLength_) != SQLITE_OK))) {
    result_ = kStoreIoError;
    return {};
  }
  Bytes block;
  block.reserve(static_cast<std::size_t>(std::min(maxRecords, kReservedBrowseRows)) *
                (static_cast<std::size_t>(browseLength_) + kBrowseSeparator.size()));
  Bytes lastKey;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(use.get())) == SQLITE_ROW) {
    AppendField(use.get(), block);
    const auto* key = static_cast<const std::uint8_t*>(sqlite3_column_blob(use.get(), 0));
    lastKey.assign(key, key + sqlite3_column_bytes(use.get(), 0));
    ++count;
  }
  result_ = step == SQLITE_DONE ? kStoreOk : ReadStatus(step);
  if (result_ != kStoreOk) {
    count = 0;
    return {};
  }
  // Only a whole block moves the listing on: a failed one can be read again.
  if (count > 0) browseAfter_ = std::move(lastKey);
  return block;
}

}  // namespace kelmos
