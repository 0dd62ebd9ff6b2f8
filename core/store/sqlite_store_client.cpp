/*
 * Maps integer handles to open SqliteRecordFile objects and forwards each record-store call to the
 * file behind its handle. Handles count up from 1, and CloseAll does not reset the counter. A call
 * on a handle that is not in the map answers kStoreFileNotOpen, empty bytes, or for Result the
 * stored lastResult_. Connection numbers are ignored, since every file lives in this one object.
 */
#include "store/sqlite_store_client.h"

namespace kelmos {

int SqliteStoreClient::Connect(const std::string& /*clientName*/) { return 1; }

std::string SqliteStoreClient::ErrorMessage(int code) {
  return "Lokale Datendateien: Fehler " + std::to_string(code);
}

int SqliteStoreClient::Open(int /*connection*/, const std::string& fileName, const StoreFileKind& kind) {
  std::unique_ptr<SqliteRecordFile> file = SqliteRecordFile::Open(fileName, kind);
  // A foreign or unopenable file gives handle 0, which no open file gets because handles start at
  // 1.
  if (!file) return 0;
  const int handle = nextHandle_++;
  files_.emplace(handle, std::move(file));
  return handle;
}

// Destroying the unique_ptrs closes every database; handles given out earlier stay unknown
// afterwards, as nextHandle_ keeps counting.
void SqliteStoreClient::CloseAll(int /*connection*/) { files_.clear(); }

void SqliteStoreClient::Disconnect(int /*connection*/) {}

SqliteRecordFile* SqliteStoreClient::Find(int file) {
  const auto found = files_.find(file);
  return found == files_.end() ? nullptr : found->second.get();
}

int SqliteStoreClient::Insert(int file, ByteView record) {
  SqliteRecordFile* open = Find(file);
  return open != nullptr ? open->Insert(record) : kStoreFileNotOpen;
}

int SqliteStoreClient::Update(int file, ByteView record) {
  SqliteRecordFile* open = Find(file);
  return open != nullptr ? open->Update(record) : kStoreFileNotOpen;
}

int SqliteStoreClient::Delete(int file) {
  SqliteRecordFile* open = Find(file);
  return open != nullptr ? open->Delete() : kStoreFileNotOpen;
}

Bytes SqliteStoreClient::Get(int file, StoreOp op, ByteView key) {
  SqliteRecordFile* open = Find(file);
  return open != nullptr ? open->Get(op, key) : Bytes{};
}

int SqliteStoreClient::Result(int file) {
  SqliteRecordFile* open = Find(file);
  // Nothing in the code shown here changes lastResult_, so a Get on an unknown handle, which
  // returned empty bytes, is followed here by kStoreFileNotOpen.
  return open != nullptr ? open->Result() : lastResult_;
}

int SqliteStoreClient::SetBrowse(int file, const std::string& fieldDescription) {
  SqliteRecordFile* open = Find(file);
  return open != nullptr ? open->SetBrowse(fieldDescription) : kStoreFileNotOpen;
}

Bytes SqliteStoreClient::Browse(int file, StoreOp op, int keyNumber, int maxRecords, int& count) {
  count = 0;
  SqliteRecordFile* open = Find(file);
  // Only key number 1 is served; any other number, like an unknown handle, gives an empty block
  // with the count of 0 set above.
  if (open == nullptr || keyNumber != 1) return {};
  return open->Browse(op, maxRecords, count);
}

void SqliteStoreClient::Ping(int /*connection*/) {}

}  // namespace kelmos
