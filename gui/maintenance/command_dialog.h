#pragma once
// The frame the four logger command dialogs share (clock, reboot, factory reset, card
// erase): caption and colour, the action button beside "Abbruch"/"Schließen", and the run
// of the command on the current station when the action button is clicked.
#include <QColor>
#include <QDialog>
#include <functional>

#include "shell/maintenance.h"

class QBoxLayout;
class QPushButton;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

// What tells one command dialog from another.
struct CommandDialogLook {
  const char* formName;  // object name of the form
  const char* section;   // its language section
  const char* germanTitle;
  const char* actionKey;  // BUTTONS key of the action button
  const char* germanAction;
  const char* closeKey;  // BUTTONS key of the button that closes without doing anything
  const char* germanClose;
  int helpContext;
  QColor background;  // invalid: the style's own
  kelmos::MaintenanceCommand command;
};

class CommandDialog : public QDialog {
  Q_OBJECT
 public:
  CommandDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, const CommandDialogLook& look);

  // The area above the buttons, for the controls of a dialog that has any.
  QBoxLayout* Body() const { return body_; }
  // The clock value to send: asked when the action button is clicked (SetClock only).
  void SetClockValue(std::function<double()> value) { clockValue_ = std::move(value); }

 protected:
  // While the command runs, closing the window asks the exchange to stop; the dialog
  // closes once it has ended.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void RunCommand();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  kelmos::MaintenanceCommand command_;
  std::function<double()> clockValue_;
  QBoxLayout* body_;
  QPushButton* action_;
  bool running_ = false;
};

// Shows the dialog modally; 1 when the logger acknowledged the command, else 0.
int RunCommandDialog(CommandDialog& dialog);

}  // namespace kelmos::gui
