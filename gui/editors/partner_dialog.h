#pragma once
// MLVPDEF ("Auswahl Partnersensor (vektorieller Mittelwert)"): the partner channel of the
// vector mean on the current detail channel. "OK" stays open when the editor refuses the
// partner (the sensor itself); "Abbruch" closes without change.
#include <QDialog>

#include "editors/station_page.h"
#include "model/channel_page.h"

class QComboBox;

namespace kelmos::gui {

class PartnerDialog final : public QDialog {
  Q_OBJECT
 public:
  PartnerDialog(StationCommands& commands, QWidget* parent);

 private:
  void Ok();

  StationCommands& commands_;
  kelmos::VectorPartnerDialog state_;
  QComboBox* partners_;
};

// Shows the dialog modally; 1 when closed with "OK".
int RunPartnerDialog(StationCommands& commands, QWidget* parent);

}  // namespace kelmos::gui
