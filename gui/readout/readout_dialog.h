#pragma once
// The frame the read-out windows share: their work starts from a one-shot timer after the
// window opened and runs inside the window's own event handling, kept alive by the core's
// waits. While it runs, "Schließen"/"Abbruch" and the close box only ask it to stop; a
// window that closes on that request closes once the work has ended.
#include <QDialog>
#include <functional>
#include <vector>

namespace kelmos {
struct Runtime;
}

namespace kelmos::gui {

class ReadoutDialog : public QDialog {
  Q_OBJECT
 public:
  // What a close request during the work does besides stopping it.
  enum class WhileBusy { StopOnly, StopAndClose };

  ReadoutDialog(QWidget* parent, const kelmos::Runtime& rt, WhileBusy whileBusy);

 protected:
  // Runs the work once startMs after the window opened.
  void StartAfter(int startMs, std::function<void()> work);
  // Runs work now; with the wait cursor and the controls hidden while it runs when busy.
  void RunWork(const std::function<void()>& work, bool waitCursor, std::vector<QWidget*> hidden = {});
  bool Working() const { return working_; }
  // How the window closes when no work runs; QDialog's reject by default.
  virtual void Finish() { QDialog::reject(); }

  // "Schließen"/"Abbruch", Escape and (through QDialog's close handling) the close box.
  void reject() override;

 private:
  const kelmos::Runtime& rt_;
  WhileBusy whileBusy_;
  bool working_ = false;
  bool stopRequested_ = false;
  bool closeRequested_ = false;
};

}  // namespace kelmos::gui
