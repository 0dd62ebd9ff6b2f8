#pragma once
// MLIDENTITAET (master mode, German only): the identity record of a logger on a COM port of
// its own, written with "ID senden" and read with "ID abrufen". The dialog stays open.
#include <QDialog>
#include <array>

#include "shell/maintenance.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

class IdentityDialog : public QDialog {
  Q_OBJECT
 public:
  IdentityDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

 protected:
  // While an exchange runs, closing the window asks it to stop.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  kelmos::IdentityForm Form() const;
  void Show(const kelmos::IdentityForm& form);
  void Send();
  void Fetch();
  // Runs one exchange with the wait cursor and the two exchange buttons disabled.
  template <typename Exchange>
  void Run(Exchange exchange);

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  QComboBox* article_;
  QLineEdit* serial_;
  std::array<QLineEdit*, 6> date_{};  // indexed by IdentityField
  QLineEdit* comment_;
  QComboBox* port_;
  QComboBox* baud_;
  QPushButton* send_;
  QPushButton* fetch_;
  bool running_ = false;
};

}  // namespace kelmos::gui
