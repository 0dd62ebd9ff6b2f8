// TDS_Station, TDS_Sensor, TDS_Modem: one record-store operation under the store mutex,
// repeated while the file is locked (with pauses, up to a bound) and after a reconnection.
#include <exception>

#include "store/locked_file_retry.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

int RunOperation(RecordStore& store, StoreFile& file, int op, std::span<std::uint8_t> record,
                 std::string_view key, int& status, const char* procedure) {
  try {
    LockedFileRetry lockedRetry(store, file);
    for (;;) {
      if (store.TdsMutex.Wait(store.rt.clock, kOperationMutexWaitMs) == LockWait::Failed) {
        status = kStoreLocked;
      } else {
        Tsunami(store, op, file, record, key, status);
        store.TdsMutex.Release();
      }
      if (status == kStoreLocked) {
        if (lockedRetry.PauseBeforeRepeat()) continue;
        break;
      }
      if (status == kStoreConnectionLost || status == kStoreConnectionLost2) {
        // A cancel (the window closed, Ctrl-C on the command line) ends the repetition.
        if (store.rt.Cancelled()) break;
        TDS_Reconnect(store);
        continue;
      }
      break;
    }
    ReportStoreFailure(store, file, status);
  } catch (...) {
    store.TdsMutex.Release();
    store.rt.debug.RuntimeError(std::current_exception(), procedure);
  }
  return status;
}

}  // namespace

int TDS_Station(RecordStore& store, int op, std::span<std::uint8_t> record, std::string_view key,
                int& status) {
  return RunOperation(store, store.StationFile, op, record, key, status, "TDS_Station");
}

int TDS_Sensor(RecordStore& store, int op, std::span<std::uint8_t> record, std::string_view key,
               int& status) {
  return RunOperation(store, store.SensorFile, op, record, key, status, "TDS_Sensor");
}

int TDS_Modem(RecordStore& store, int op, std::span<std::uint8_t> record, std::string_view key,
              int& status) {
  return RunOperation(store, store.ModemFile, op, record, key, status, "TDS_Modem");
}

}  // namespace kelmos
