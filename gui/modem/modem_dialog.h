#pragma once
// MLMODEM ("Modemeinstellungen"): the modem definitions of the record store, chosen from a
// list or typed as a new one; "Speichern" stores the definition and makes it the current
// modem, "Löschen" removes it, "Konfiguration" saves and opens the initialisation.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "shell/modem_dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

class ModemDialog : public QDialog {
  Q_OBJECT
 public:
  // Opens the initialisation dialog for the current modem (replaced by tests).
  using InitOpener = std::function<void(QWidget* parent)>;

  ModemDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
  void SetInitOpener(InitOpener opener) { initOpener_ = std::move(opener); }

  // The handlers of the buttons; SaveModem gives 1 when a record went to the store.
  void NewClicked();
  int SaveModem();
  void EraseClicked();
  void ConfigClicked();

 private:
  void BuildControls();
  void FillList(const std::string& select);
  void SelectionStep();
  void ShowRecord(const kelmos::ModemRecord& modem);
  kelmos::ModemForm ReadForm() const;
  // Shows the list again in the place of the name field (leaving new mode).
  void ShowListMode();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  kelmos::ModemDialogFlags flags_;
  QComboBox* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* newLabel_ = nullptr;
  std::array<QLineEdit*, 5> inits_{};
  QLineEdit* dial_ = nullptr;
  QLineEdit* commandPause_ = nullptr;
  QLineEdit* dialPause_ = nullptr;
  InitOpener initOpener_;
};

// Shows the dialog modally; always 0.
int RunModemDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
