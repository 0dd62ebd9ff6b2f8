/*
 * Opens and closes the three record files of a RecordStore, either as local files or through a
 * record-server connection, and recovers a lost server connection. TDS_SetFileNames fills the file
 * descriptors, and TDS_OpenClose then either opens them (connecting first in LAN mode) or closes
 * them, holding TdsMutex for the whole step. Each client call runs inside Guarded or GuardedCall,
 * so a thrown fault is traced under the procedure's name and the call counts as having returned
 * its fallback, such as a 0 handle. TDS_Reconnect drops the connection and repeats the set-names
 * and open cycle until its deadline. TDS_Ping sends a keep-alive under the same mutex.
 */
#include "store/record_store.h"

#include <exception>
#include <utility>

#include "base/timing.h"
#include "store/store_text.h"

namespace kelmos {

namespace {

constexpr const char* kClientName = "KELMOS_Cmd";
// With the loop checking the elapsed time before each 15 s pause, checks fall at about 0, 15, 30
// and 45 s, which gives roughly four open attempts.
constexpr std::uint32_t kReconnectDeadlineMs = 60000;
constexpr double kReconnectPauseSeconds = 15.0;

// "data" becomes "data/", while an empty path stays empty, so the lock file name built from it
// stays relative.
std::string WithTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// Releases the store mutex when the procedure that waited for it ends.
class MutexRelease {
 public:
  explicit MutexRelease(StoreLock& lock) : lock_(lock) {}
  ~MutexRelease() { lock_.Release(); }
  MutexRelease(const MutexRelease&) = delete;
  MutexRelease& operator=(const MutexRelease&) = delete;

 private:
  StoreLock& lock_;
};

// A store call whose fault is written under the procedure's name; the procedure then goes
// on as if the call had returned fallback.
template <typename Call>
auto Guarded(const RecordStore& store, const char* procedure, Call call, decltype(call()) fallback) {
  try {
    return call();
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), procedure);
    return fallback;
  }
}

void GuardedCall(const RecordStore& store, const char* procedure, const auto& call) {
  try {
    call();
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), procedure);
  }
}

void FillFile(StoreFile& file, const std::string& directory, const char* name, int recordLength,
              int keyLength) {
  file.recordLength = recordLength;
  file.keyLength = keyLength;
  file.fileName = directory + name;
  file.handle = 0;
}

void OpenStore(RecordStore& store, int& mode, int& error) {
  constexpr const char* kProc = "TDS_OpenClose";
  error = 0;
  if (store.TdsMutex.Wait(store.rt.clock, kOpenCloseMutexWaitMs) == LockWait::Failed) return;
  // The destructor releases the mutex on each return path below, including the early failure
  // returns.
  MutexRelease release(store.TdsMutex);
  if (store.LanMode) {
    store.TdsConnection = Guarded(store, kProc, [&] { return store.client.Connect(kClientName); }, 0);
    // Connect reports failure with a code below 1, and that same code is passed to ErrorMessage to
    // get the text.
    if (store.TdsConnection < 1) {
      // TdsQuiet is set during TDS_Reconnect, so its repeated attempts show no message per failed
      // connect.
      if (!store.TdsQuiet) {
        const int code = store.TdsConnection;
        ShowStoreMessage(store.rt, Guarded(store, kProc, [&] { return store.client.ErrorMessage(code); },
                                           std::string()));
      }
      error = 1;
      mode = kOpenConnectFailed;
      return;
    }
  } else {
    // Local files use connection 0 for every Open.
    store.TdsConnection = 0;
  }
  const StoreFile* failed = nullptr;
  // Files open in the order station, sensor, modem and stop at the first failure, so files opened
  // before it keep their handles until a close.
  for (StoreFile* file : {&store.StationFile, &store.SensorFile, &store.ModemFile}) {
    file->handle = Guarded(
        store, kProc, [&] { return store.client.Open(store.TdsConnection, file->fileName, file->Kind()); }, 0);
    if (file->handle <= 0) {
      failed = file;
      break;
    }
  }
  if (failed != nullptr) {
    error = 1;
    // The file that would not open is named, so a damaged one can be found.
    ShowStoreMessage(store.rt, "Dateien können nicht geöffnet werden!\r\n" + failed->fileName);
    mode = kOpenFileFailed;
  }
}

void CloseStore(RecordStore& store) {
  constexpr const char* kProc = "TDS_OpenClose";
  if (store.TdsMutex.Wait(store.rt.clock, kOpenCloseMutexWaitMs) == LockWait::Failed) return;
  MutexRelease release(store.TdsMutex);
  // The handle is copied before the calls, so the lambdas use the value read under the mutex.
  const int connection = store.TdsConnection;
  GuardedCall(store, kProc, [&] { store.client.CloseAll(connection); });
  if (store.LanMode) {
    GuardedCall(store, kProc, [&] { store.client.Disconnect(connection); });
    store.TdsConnection = 0;
  }
  // Handles are reset even when CloseAll or Disconnect threw, because GuardedCall swallows the
  // fault.
  for (StoreFile* file : {&store.StationFile, &store.SensorFile, &store.ModemFile}) file->handle = 0;
}

void DropConnection(RecordStore& store) {
  const int connection = store.TdsConnection;
  GuardedCall(store, "TDS_Reconnect", [&] { store.client.CloseAll(connection); });
  GuardedCall(store, "TDS_Reconnect", [&] { store.client.Disconnect(connection); });
  store.TdsConnection = 0;
}

}  // namespace

// DataPath is declared before TdsMutex, so the lock file name is built from the path that already
// has its slash.
RecordStore::RecordStore(const Runtime& runtime, RecordStoreClient& storeClient, bool lanMode,
                         std::string dataPath, bool debug)
    : rt(runtime),
      client(storeClient),
      LanMode(lanMode),
      DataPath(WithTrailingSlash(std::move(dataPath))),
      TdsDebug(debug),
      TdsMutex(DataPath + kStoreLockFileName) {}

void TDS_SetFileNames(RecordStore& store) {
  // In LAN mode Open gets bare file names; with local files it gets them under DataPath.
  const std::string directory = store.LanMode ? std::string() : store.DataPath;
  FillFile(store.StationFile, directory, kStationFileName, kStationRecordLength, kStationKeyLength);
  FillFile(store.SensorFile, directory, kSensorFileName, kSensorRecordLength, kSensorKeyLength);
  FillFile(store.ModemFile, directory, kModemFileName, kModemRecordLength, kModemKeyLength);
}

void TDS_OpenClose(RecordStore& store, int& mode, int& error) {
  try {
    if (mode == 0) {
      OpenStore(store, mode, error);
    } else {
      CloseStore(store);
    }
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "TDS_OpenClose");
  }
}

void TDS_Reconnect(RecordStore& store) {
  try {
    DropConnection(store);
    TimeoutTimer deadline;
    // TimerStart takes seconds: 60000 / 1000 = 60.
    TimerStart(store.rt, deadline, kReconnectDeadlineMs / 1000);
    store.rt.debug.Line("z.Z keine Verbindung zum Server.  Bitte warten!");
    PumpEvents(store.rt);
    while (TimerElapsedMs(store.rt, deadline) < kReconnectDeadlineMs) {
      // The cycle runs whole; a Cancel is looked at once it is over.
      WaitSeconds(store.rt, kReconnectPauseSeconds, CancelWatch::No);
      TDS_SetFileNames(store);
      store.TdsQuiet = true;
      int mode = 0;
      int error = 0;
      TDS_OpenClose(store, mode, error);
      if (error == 0) {
        store.TdsQuiet = false;
        return;
      }
      // A missing or damaged file ends the attempts at once instead of waiting out the deadline.
      if (mode == kOpenFileFailed) {
        // The server answers but a file is missing: waiting longer will not bring it back.
        int closeMode = 1;
        int closeError = 0;
        TDS_OpenClose(store, closeMode, closeError);
        // The close disconnects in LAN mode and zeroes the connection; when it could not get the
        // mutex, the connection is still set and is dropped directly.
        if (store.TdsConnection != 0) DropConnection(store);
        break;
      }
    }
    // Reached both when the deadline passes and after a file failure.
    ShowStoreMessage(store.rt, "Keine Verbindung möglich! Programm bitte abbrechen!");
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "TDS_Reconnect");
  }
}

void TDS_Ping(RecordStore& store) {
  try {
    if (!store.LanMode || store.TdsConnection <= 0) return;
    if (store.TdsMutex.Wait(store.rt.clock, kOperationMutexWaitMs) == LockWait::Failed) return;
    MutexRelease release(store.TdsMutex);
    // Checked again under the mutex, since a close that held it may have zeroed the connection
    // meanwhile.
    if (store.TdsConnection > 0) {
      const int connection = store.TdsConnection;
      GuardedCall(store, "TDS_Ping", [&] { store.client.Ping(connection); });
      store.rt.debug.Line("==> Ping");
    }
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "TDS_Ping");
  }
}

}  // namespace kelmos
