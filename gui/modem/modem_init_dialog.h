#pragma once
// MLMODEMINIT ("Modem initialisieren"): sends the initialisation commands of the current
// modem definition to a modem on a chosen PC port and shows each answer. "Schließen"
// during a run only stops it.
#include <QDialog>

#include "shell/port_list.h"

class QCloseEvent;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

class ModemInitDialog : public QDialog {
  Q_OBJECT
 public:
  ModemInitDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                  kelmos::PortList ports);

  // "Initialiseren".
  void Initialise();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildControls();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  kelmos::PortList ports_;
  QComboBox* portList_ = nullptr;
  QComboBox* baudList_ = nullptr;
  QLabel* command_ = nullptr;
  QPlainTextEdit* answer_ = nullptr;
};

// Shows the dialog modally with the ports of the working directory; always 0.
int RunModemInitDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
