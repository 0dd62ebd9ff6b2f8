#pragma once
// A dialog that runs a logger exchange inside one of its handlers: while it runs, the close
// box, Escape and the dialog's close button only ask the exchange to stop (CancelRequested);
// the dialog closes as usual otherwise.
#include <QDialog>

#include "base/run_flags.h"

class QCloseEvent;

namespace kelmos::gui {

class StoppableDialog : public QDialog {
  Q_OBJECT
 public:
  StoppableDialog(QWidget* parent, kelmos::RunFlags& flags) : QDialog(parent), flags_(flags) {}

  bool Running() const { return running_; }
  void reject() override;

 protected:
  // Marks the exchange as running while it lives.
  class RunningScope {
   public:
    explicit RunningScope(StoppableDialog& dialog) : dialog_(dialog) { dialog_.running_ = true; }
    ~RunningScope() { dialog_.running_ = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

   private:
    StoppableDialog& dialog_;
  };

  void closeEvent(QCloseEvent* event) override;

 private:
  kelmos::RunFlags& flags_;
  bool running_ = false;
};

}  // namespace kelmos::gui
