#pragma once
// The storage state of the program: which store is used (local files or the record
// server), the three record files, the connection, the store mutex and the trace flags.
// One object per program run, handed to every store procedure; nothing here is global.
#include <cstdint>
#include <set>
#include <string>

#include "base/language.h"
#include "base/runtime.h"
#include "store/record_store_client.h"
#include "store/store_lock.h"

namespace kelmos {

// Record and key widths of the three record files.
inline constexpr int kStationRecordLength = 4374;
inline constexpr int kSensorRecordLength = 160;
inline constexpr int kModemRecordLength = 400;
inline constexpr int kStationKeyLength = 32;
inline constexpr int kSensorKeyLength = 32;
inline constexpr int kModemKeyLength = 40;

inline constexpr const char* kStationFileName = "ML-STATION.TDF";
inline constexpr const char* kSensorFileName = "ML-SENSOR.TDF";
inline constexpr const char* kModemFileName = "ML-MODEM.TDF";

// Results of TDS_OpenClose, written back into its mode argument.
inline constexpr int kOpenConnectFailed = 98;
inline constexpr int kOpenFileFailed = 99;

// One record file.
struct StoreFile {
  int recordLength = 0;
  int keyLength = 0;
  std::string fileName;  // as passed to the store's Open
  int handle = 0;        // 0 before opening

  StoreFileKind Kind() const { return {recordLength, keyLength}; }
};

struct RecordStore {
  // dataPath: the directory of the local files (a trailing '/' is added when missing); the
  // store lock file lives there in both modes. debug: trace every operation.
  RecordStore(const Runtime& runtime, RecordStoreClient& storeClient, bool lanMode,
              std::string dataPath, bool debug);

  const Runtime& rt;
  RecordStoreClient& client;

  bool LanMode;          // true: record server; false: local files
  std::string DataPath;  // ends with '/' unless empty
  bool TdsDebug;         // trace every operation, not only the failed ones
  bool TraceFailures = true;  // trace the failed operations (when not every one is traced)
  bool TdsQuiet = false; // a reconnection runs: a failing connect shows no message
  int TdsConnection = 0; // connection handle; 0 with local files and after a disconnect

  StoreFile StationFile;
  StoreFile SensorFile;
  StoreFile ModemFile;

  StoreLock TdsMutex;

  // How long a wrapper keeps repeating an operation on a locked file before it gives up.
  std::uint32_t LockedGiveUpMs = 30000;

  // The language of the store's messages (German when none); set by the session.
  const Language* language = nullptr;
  // Records of the wrong length already reported in this run (file name and key): each
  // damaged record is said once, however often a list passes it.
  std::set<std::string> ReportedDamage;
};

// Mutex waits of the store procedures, in milliseconds.
inline constexpr std::uint32_t kOpenCloseMutexWaitMs = 500;
inline constexpr std::uint32_t kOperationMutexWaitMs = 100;
inline constexpr std::uint32_t kListingMutexWaitMs = 1000;

// Fills the three file descriptors for the storage mode; handles back to 0.
void TDS_SetFileNames(RecordStore& store);
// mode 0 opens (connect, then the three files), any other mode closes. On failure error is
// 1 and mode holds 98 (no connection) or 99 (a file would not open).
void TDS_OpenClose(RecordStore& store, int& mode, int& error);
// After a lost server connection: up to 60 s of reconnection attempts, 15 s apart.
void TDS_Reconnect(RecordStore& store);
// Keep-alive of the server connection (the main window's one-minute timer).
void TDS_Ping(RecordStore& store);

}  // namespace kelmos
