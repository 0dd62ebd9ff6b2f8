#pragma once
// The keyed record store under the store layer: the operations the program relies on,
// with the store's own status values. Two implementations: local files (one SQLite
// database per record file) and a record server (PostgreSQL) for several workstations.
// The dispatcher above it adds the retries, reconnection, locking and trace.
#include <cstdint>
#include <string>

#include "base/bytes.h"

namespace kelmos {

// Status values the store produces and the layer above acts on.
enum StoreStatus : int {
  kStoreOk = 0,
  kStoreBadRequest = 1,       // an operation or browse description the store cannot do
  kStoreIoError = 2,          // the file could not be read or written (also: a fault in the call)
  kStoreFileNotOpen = 3,      // no open file with that handle
  kStoreKeyNotFound = 4,
  kStoreDuplicateKey = 5,     // insert of a key that exists
  kStoreNoCurrentRecord = 8,  // update or delete without a positioned record
  kStoreEndOfFile = 9,
  kStoreLocked = 99,
  kStoreTransient1003 = 1003,
  kStoreTransient1004 = 1004,
  kStoreConnectionLost = 1200,
  kStoreConnectionLost2 = 1201,
  kStoreTransient1202 = 1202,
  kStoreTransient1203 = 1203,
  kStoreTransient1204 = 1204,
};

// Get operations by their codes.
enum StoreOp : int {
  kOpInsert = 2,
  kOpUpdate = 3,
  kOpDelete = 4,
  kOpGetEqual = 5,
  kOpGetNext = 6,
  kOpGetPrevious = 7,
  kOpGetGreater = 8,
  kOpGetEqualOrGreater = 9,
  kOpGetLess = 10,
  kOpGetEqualOrLess = 11,
  kOpGetFirst = 12,
  kOpGetLast = 13,
};

// What a file holds: decides the record and key widths and the file's kind mark.
struct StoreFileKind {
  int recordLength = 0;  // 4374 stations, 160 sensors, 400 modems
  int keyLength = 0;     // 32, 32, 40
};

class RecordStoreClient {
 public:
  virtual ~RecordStoreClient() = default;

  // Record server: a connection handle >= 1, or an error code < 1. Local files: unused.
  virtual int Connect(const std::string& clientName) = 0;
  virtual std::string ErrorMessage(int code) = 0;
  // A file handle > 0, or <= 0 on failure (missing, damaged or foreign file).
  virtual int Open(int connection, const std::string& fileName, const StoreFileKind& kind) = 0;
  virtual void CloseAll(int connection) = 0;
  virtual void Disconnect(int connection) = 0;

  virtual int Insert(int file, ByteView record) = 0;
  virtual int Update(int file, ByteView record) = 0;  // replaces the positioned record
  virtual int Delete(int file) = 0;                    // deletes the positioned record
  // Any get operation (5..13); key is used by 5 and 8..11. Returns the record found (empty
  // when none); Result() gives the status of the last get on that file. Positions the file.
  virtual Bytes Get(int file, StoreOp op, ByteView key) = 0;
  virtual int Result(int file) = 0;

  // Bulk listing of the key column: SetBrowse(file, "1;32;s") then Browse(file, 12 | 6, 1,
  // max, n): each record's 32-byte field followed by 2 separator bytes, n records a block.
  virtual int SetBrowse(int file, const std::string& fieldDescription) = 0;
  virtual Bytes Browse(int file, StoreOp op, int keyNumber, int maxRecords, int& count) = 0;

  virtual void Ping(int connection) = 0;
};

}  // namespace kelmos
