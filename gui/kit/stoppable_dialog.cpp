/*
 * While a RunningScope lives, closing or rejecting the dialog only sets CancelRequested and the
 * dialog stays open; otherwise QDialog handles both as usual.
 */
#include "kit/stoppable_dialog.h"

#include <QCloseEvent>

namespace kelmos::gui {

void StoppableDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    flags_.CancelRequested = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void StoppableDialog::reject() {
  if (running_) {
    flags_.CancelRequested = true;
    return;
  }
  QDialog::reject();
}

}  // namespace kelmos::gui
