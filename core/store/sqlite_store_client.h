#pragma once
// The record store on local files: each record file is an SQLite database (see
// SqliteRecordFile). A connection is not needed; Connect answers 1 so that the record
// server's path can be exercised on local files too.
#include <map>
#include <memory>
#include <string>

#include "store/record_store_client.h"
#include "store/sqlite_record_file.h"

namespace kelmos {

class SqliteStoreClient final : public RecordStoreClient {
 public:
  int Connect(const std::string& clientName) override;
  std::string ErrorMessage(int code) override;
  int Open(int connection, const std::string& fileName, const StoreFileKind& kind) override;
  void CloseAll(int connection) override;
  void Disconnect(int connection) override;

  int Insert(int file, ByteView record) override;
  int Update(int file, ByteView record) override;
  int Delete(int file) override;
  Bytes Get(int file, StoreOp op, ByteView key) override;
  int Result(int file) override;

  int SetBrowse(int file, const std::string& fieldDescription) override;
  Bytes Browse(int file, StoreOp op, int keyNumber, int maxRecords, int& count) override;

  void Ping(int connection) override;

 private:
  SqliteRecordFile* Find(int file);

  std::map<int, std::unique_ptr<SqliteRecordFile>> files_;
  int nextHandle_ = 1;
  int lastResult_ = kStoreFileNotOpen;  // of a get on a handle that is not open
};

}  // namespace kelmos
