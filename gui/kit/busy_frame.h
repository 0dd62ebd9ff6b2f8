#pragma once
// The frame of a long exchange in a form: the form's command buttons hidden, a progress bar
// in their place, the wait cursor. The buttons named as the form's "close" buttons stay
// usable, so Cancel ("Schließen") is seen while the exchange runs.
#include <QPointer>
#include <QWidget>
#include <vector>

class QProgressBar;

namespace kelmos::gui {

class BusyFrame {
 public:
  BusyFrame(QProgressBar* bar, std::vector<QWidget*> hiddenControls);
  ~BusyFrame();
  BusyFrame(const BusyFrame&) = delete;
  BusyFrame& operator=(const BusyFrame&) = delete;

  // Shows the bar at 0 with the range 0..maximum and hides the controls; the wait cursor.
  void Start(int maximum);
  void Progress(int value);
  // Hides the bar, gives each control back the state it had at the start (a control that
  // write protection had disabled stays disabled), normal cursor. The destructor ends a
  // frame that is still running, on every way out.
  void End();
  bool Running() const { return running_; }

 private:
  QPointer<QProgressBar> bar_;
  struct Control {
    QPointer<QWidget> widget;
    bool enabled = true;
    bool visible = true;
  };
  std::vector<Control> controls_;
  bool running_ = false;
};

}  // namespace kelmos::gui
