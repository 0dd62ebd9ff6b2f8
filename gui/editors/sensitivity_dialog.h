#pragma once
// MLEMKDEF ("Einstellung Sensor EMK"): the sensitivity of the pyranometer on the current
// detail channel. "OK" stores the typed number through the editor, "Abbruch" closes.
#include <QDialog>

#include "editors/station_page.h"

class QLineEdit;

namespace kelmos::gui {

class SensitivityDialog final : public QDialog {
  Q_OBJECT
 public:
  SensitivityDialog(StationCommands& commands, QWidget* parent);

 private:
  void Ok();

  StationCommands& commands_;
  QLineEdit* value_;
};

// Shows the dialog modally; 1 when closed with "OK".
int RunSensitivityDialog(StationCommands& commands, QWidget* parent);

}  // namespace kelmos::gui
