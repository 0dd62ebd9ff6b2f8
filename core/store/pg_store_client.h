#pragma once
// The record store on a PostgreSQL server, shared by several workstations.
//
// The three record files are three tables of one database, each (key BYTEA PRIMARY KEY,
// record BYTEA NOT NULL), so key order is byte order. The table kelmos_files registers
// every file with its record and key lengths: a table that is not registered, or a file
// opened as another kind, is refused. Each open file keeps its own position (the key of
// the record last found) for GetNext, GetPrevious, Update and Delete.
//
// Statuses: 0 ok, 4 key not found, 5 duplicate key, 8 no current record (or no position
// for a step), 9 end of file, 99 row locked beyond the lock time-out, 1200 the server
// ended the connection, 1201 the connection stayed lost when it was re-established
// before an operation, 1202 the server lacks resources, 1203 a statement was cancelled;
// 1 unknown operation, 2 any other server error, 3 file not open. A lost connection is
// re-established at the next operation, so the dispatcher's repetition can succeed.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/diagnostics.h"
#include "store/record_store_client.h"
#include "store/server_settings.h"

namespace kelmos {

struct PgStoreOptions {
  int lockTimeoutMs = 1000;   // how long an update waits for a row another client holds
  int connectTimeoutS = 10;   // used when the connection string sets none
};

class PgStoreClient final : public RecordStoreClient {
 public:
  PgStoreClient(const DebugOutput& debug, std::string conninfo, ServerLogin login = {},
                PgStoreOptions options = {});
  ~PgStoreClient() override;
  PgStoreClient(const PgStoreClient&) = delete;
  PgStoreClient& operator=(const PgStoreClient&) = delete;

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

  // The server's process id of a connection (0 when unknown); for tests and diagnostics.
  int BackendPid(int connection) const;

  struct Connection;
  struct File;

 private:
  File* FindFile(int file);
  Connection* FindConnection(int connection);
  int OpenFile(int connection, Connection& link, const std::string& fileName,
               const StoreFileKind& kind);
  // The file and its connection, alive: 0, or 3 (not open) or 1201 (connection lost).
  int Ready(int file, File*& found, Connection*& link);
  Bytes GetRecord(Connection& link, File& file, StoreOp op, ByteView key);
  Bytes BrowseBlock(Connection& link, File& file, int maxRecords, int& count);
  std::string CleanMessage(std::string text) const;

  const DebugOutput& debug_;
  std::string conninfo_;
  ServerLogin login_;
  PgStoreOptions options_;
  std::map<int, std::unique_ptr<Connection>> connections_;
  std::map<int, std::unique_ptr<File>> files_;
  std::map<int, std::string> errors_;  // texts of failed connects by their code
  int nextConnection_ = 1;
  int nextFile_ = 1;
  int nextError_ = 0;
};

}  // namespace kelmos
