/*
 * Puts a form into its busy state and back. Start records each control's enabled and visible
 * state, then hides and disables the control and shows the bar. End puts back exactly those
 * recorded states, at most once per Start, because running_ guards it.
 */
#include "kit/busy_frame.h"

#include <QApplication>
#include <QProgressBar>

namespace kelmos::gui {

BusyFrame::BusyFrame(QProgressBar* bar, std::vector<QWidget*> hiddenControls) : bar_(bar) {
  for (QWidget* control : hiddenControls) controls_.push_back({control});
}

BusyFrame::~BusyFrame() { End(); }

void BusyFrame::Start(int maximum) {
  // A second Start first ends the running frame, so the cursor stack gets one push per frame and
  // the saved states are the real ones, not the hidden ones.
  if (running_) End();
  running_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (Control& control : controls_) {
    // A control destroyed in the meantime reads as null through QPointer and is skipped.
    if (!control.widget) continue;
    control.enabled = control.widget->isEnabled();
    control.visible = !control.widget->isHidden();
    control.widget->setEnabled(false);
    control.widget->setVisible(false);
  }
  if (bar_) {
    bar_->setRange(0, maximum);
    bar_->setValue(0);
    bar_->setEnabled(true);
    bar_->setVisible(true);
  }
}

void BusyFrame::Progress(int value) {
  if (bar_ && running_) bar_->setValue(value);
}

void BusyFrame::End() {
  if (!running_) return;
  running_ = false;
  if (bar_) {
    bar_->setVisible(false);
    bar_->setEnabled(false);
  }
  for (const Control& control : controls_) {
    if (!control.widget) continue;
    control.widget->setEnabled(control.enabled);
    control.widget->setVisible(control.visible);
  }
  // This pops the wait cursor pushed in Start.
  QApplication::restoreOverrideCursor();
}

}  // namespace kelmos::gui
