#pragma once
// MLVSDEF ("Definition virtueller Sensor"): one virtual channel of the editor's working
// copy. Picking a formula shows its operand lists, constants and free formula; "OK" stores
// the dialog through the editor and closes; "Löschen" resets the channel and stays open.
#include <QDialog>
#include <array>

#include "editors/station_page.h"
#include "model/virtual_channels.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace kelmos::gui {

class VirtualSensorDialog final : public QDialog {
  Q_OBJECT
 public:
  VirtualSensorDialog(StationCommands& commands, kelmos::VirtualDialog state, QWidget* parent);

 private:
  struct Operand {
    QLabel* label = nullptr;
    QComboBox* list = nullptr;
  };
  struct Constant {
    QLabel* label = nullptr;
    QLineEdit* field = nullptr;
  };
  void BuildFields(QGridLayout* grid);
  QGroupBox* BuildFormulaData();
  void ShowState();
  void ReadState();
  void PickFormula(int position);
  void Ok();
  void Erase();

  StationCommands& commands_;
  kelmos::VirtualDialog state_;
  QLineEdit* designation_ = nullptr;
  QLineEdit* shortName_ = nullptr;
  QLineEdit* unit_ = nullptr;
  QComboBox* decimals_ = nullptr;
  QComboBox* pcType_ = nullptr;
  QComboBox* processing_ = nullptr;
  QComboBox* formula_ = nullptr;
  std::array<Operand, 5> operands_{};
  std::array<Constant, 5> constants_{};
  QLabel* freeFormulaLabel_ = nullptr;
  QLineEdit* freeFormula_ = nullptr;
};

// Shows the dialog modally; 1 when closed with "OK".
int RunVirtualSensorDialog(StationCommands& commands, kelmos::VirtualDialog state, QWidget* parent);

}  // namespace kelmos::gui
