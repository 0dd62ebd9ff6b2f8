/*
 * Retries an operation on a locked record file: each call to PauseBeforeRepeat either sleeps and
 * returns true, so the caller repeats, or returns false once the run is cancelled or the store's
 * give-up time has passed since the first call. The first call writes the "please wait" debug line
 * and starts the clock. The pause doubles on every call: 50, 100, 200, 400, then 500 ms. A pause
 * never runs past the give-up bound. ReportStoreFailure writes a trace line for final statuses.
 */
#include "store/locked_file_retry.h"

#include <algorithm>
#include <string>

#include "base/bytes.h"
#include "base/timing.h"
#include "store/store_text.h"

namespace kelmos {

namespace {
constexpr std::uint32_t kFirstLockedPauseMs = 50;
constexpr std::uint32_t kLongestLockedPauseMs = 500;
}  // namespace

LockedFileRetry::LockedFileRetry(RecordStore& store, const StoreFile& file)
    : store_(store), file_(file), pauseMs_(kFirstLockedPauseMs) {}

bool LockedFileRetry::PauseBeforeRepeat() {
  const Runtime& rt = store_.rt;
  if (!reported_) {
    rt.debug.Line("Datei:" + TrimBlanks(file_.fileName) + " ist gesperret. Bitte warten!");
    reported_ = true;
    startTick_ = rt.clock.TickMs();
  }
  if (rt.Cancelled()) return false;
  // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps between the
  // two reads.
  const std::uint32_t passed = rt.clock.TickMs() - startTick_;
  if (passed >= store_.LockedGiveUpMs) {
    GiveUp();
    return false;
  }
  // The pause is cut to the time left. With a 1200 ms bound and 1100 ms passed, it sleeps 100 ms,
  // not 500.
  PauseFor(rt, std::min(pauseMs_, store_.LockedGiveUpMs - passed));
  pauseMs_ = std::min(pauseMs_ * 2, kLongestLockedPauseMs);
  return true;
}

void LockedFileRetry::GiveUp() {
  const std::string name = TrimBlanks(file_.fileName);
  store_.rt.debug.Line("Datei:" + name + " ist gesperrt. Vorgang nach " +
                       std::to_string(store_.LockedGiveUpMs / 1000) + " s abgebrochen.");
  ShowStoreMessage(store_.rt, "Datei: " + name + " ist gesperrt. Der Vorgang wurde abgebrochen.",
                   MsgIcon::Stop);
}

void ReportStoreFailure(const RecordStore& store, const StoreFile& file, int status) {
  if (status == kStoreOk || status == kStoreKeyNotFound || status == kStoreEndOfFile) return;
  if (!store.TraceFailures && !store.TdsDebug) return;
  store.rt.debug.Line("Tsunami Error:  " + StoreNumberText(status) + "\r\n" + TrimBlanks(file.fileName));
}

}  // namespace kelmos
