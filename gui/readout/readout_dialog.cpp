/*
 * Runs each read-out window's work from a one-shot timer and turns a close request during that
 * work into a stop request through the runtime's CancelRequested flag; in StopAndClose mode the
 * window then finishes once the work has returned.
 */
#include "readout/readout_dialog.h"

#include <QTimer>
#include <optional>

#include "base/runtime.h"
#include "kit/busy_frame.h"

namespace kelmos::gui {

ReadoutDialog::ReadoutDialog(QWidget* parent, const kelmos::Runtime& rt, WhileBusy whileBusy)
    : QDialog(parent), rt_(rt), whileBusy_(whileBusy) {}

void ReadoutDialog::StartAfter(int startMs, std::function<void()> work) {
  // The dialog is the timer's context object, so the work never runs if the window is destroyed
  // before the timer fires.
  QTimer::singleShot(startMs, this, [this, work = std::move(work)] { work(); });
}

void ReadoutDialog::RunWork(const std::function<void()>& work, bool waitCursor, std::vector<QWidget*> hidden) {
  // A second start while work runs, for example a click during the core's waits, is dropped rather
  // than nested.
  if (working_) return;
  {
    std::optional<BusyFrame> busy;
    // The busy frame lives only inside this block, so the cursor and hidden controls come back
    // before a pending Finish closes the window.
    if (waitCursor) busy.emplace(nullptr, std::move(hidden)).Start(0);
    working_ = true;
    work();
    working_ = false;
  }
  // A stop request that the work did not see any more must not stop the next one.
  if (stopRequested_) rt_.flags.CancelRequested = false;
  stopRequested_ = false;
  if (closeRequested_) {
    closeRequested_ = false;
    Finish();
  }
}

void ReadoutDialog::reject() {
  if (!working_) {
    Finish();
    return;
  }
  rt_.flags.CancelRequested = true;
  stopRequested_ = true;
  if (whileBusy_ == WhileBusy::StopAndClose) closeRequested_ = true;
}

}  // namespace kelmos::gui
