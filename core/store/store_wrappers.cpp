// TDS_Station, TDS_Sensor, TDS_Modem: one record-store operation under the store mutex,
// repeated while the file is locked (with pauses, up to a bound) and after a reconnection.
#include <algorithm>
#include <exception>

#include "base/bytes.h"
#include "base/timing.h"
#include "store/store_text.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

constexpr std::uint32_t kFirstLockedPauseMs = 50;
constexpr std::uint32_t kLongestLockedPauseMs = 500;

// Repetition of an operation on a locked file: pauses that grow from 50 to 500 ms, and a
// bound on the clock after which the operation is given up.
class LockedFileRetry {
 public:
  LockedFileRetry(RecordStore& store, const StoreFile& file) : store_(store), file_(file) {}

  // After status 99: false when the operation is to be given up, else true after a pause.
  bool PauseBeforeRepeat() {
    const Runtime& rt = store_.rt;
    if (!reported_) {
      rt.debug.Line("Datei:" + TrimBlanks(file_.fileName) + " ist gesperret. Bitte warten!");
      reported_ = true;
      startTick_ = rt.clock.TickMs();
    }
    if (rt.Cancelled()) return false;
    const std::uint32_t passed = rt.clock.TickMs() - startTick_;
    if (passed >= store_.LockedGiveUpMs) {
      GiveUp();
      return false;
    }
    PauseFor(rt, std::min(pauseMs_, store_.LockedGiveUpMs - passed));
    pauseMs_ = std::min(pauseMs_ * 2, kLongestLockedPauseMs);
    return true;
  }

 private:
  void GiveUp() {
    const std::string name = TrimBlanks(file_.fileName);
    store_.rt.debug.Line("Datei:" + name + " ist gesperrt. Vorgang nach " +
                         std::to_string(store_.LockedGiveUpMs / 1000) + " s abgebrochen.");
    ShowStoreMessage(store_.rt, "Datei: " + name + " ist gesperrt. Der Vorgang wurde abgebrochen.",
                     MsgIcon::Stop);
  }

  RecordStore& store_;
  const StoreFile& file_;
  bool reported_ = false;
  std::uint32_t startTick_ = 0;
  std::uint32_t pauseMs_ = kFirstLockedPauseMs;
};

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
    if (status != kStoreOk && status != kStoreKeyNotFound && status != kStoreEndOfFile &&
        (store.TraceFailures || store.TdsDebug)) {
      store.rt.debug.Line("Tsunami Error:  " + StoreNumberText(status) + "\r\n" + TrimBlanks(file.fileName));
    }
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
