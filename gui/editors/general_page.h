/*
 * The general page builds its three groups in private Build steps and watches the station-number
 * field through eventFilter. Each pointer member holds one control created by those steps, and
 * each stays null until the constructor has run.
 */
#pragma once
// Page "Allgemein" (TMALLGEMEIN) of the station window: the station's identity, its
// operating modes and the PC's link settings.
#include <vector>

#include "editors/station_page.h"
#include "model/station_editor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelmos::gui {

class GeneralPage final : public StationPage {
  Q_OBJECT
 public:
  // ports supplies the texts of the Com-Port list, so the form's comPort is a position in that
  // vector.
  GeneralPage(StationCommands& commands, const std::vector<kelmos::PortChoice>& ports, QWidget* parent);
  void ShowForm() override;
  void ReadForm() override;

 protected:
  // Reports focus entering and leaving the station-number field to the editor and passes every
  // event on.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildIdentity(QGroupBox* group);
  void BuildModes(QGroupBox* group);
  void BuildPcSettings(QGroupBox* group, const std::vector<kelmos::PortChoice>& ports);

  StationCommands& commands_;
  QComboBox* stationType_ = nullptr;
  QLineEdit* stationNumber_ = nullptr;
  QPushButton* enter_ = nullptr;
  QLabel* serialNumber_ = nullptr;
  QLabel* lastConfig_ = nullptr;
  QCheckBox* solarPlus_ = nullptr;
  QComboBox* operatingMode_ = nullptr;
  // The caption is kept beside its list so that both can be hidden together.
  QLabel* timeHandlingLabel_ = nullptr;
  QComboBox* timeHandling_ = nullptr;
  QComboBox* meanInterval_ = nullptr;
  QCheckBox* storeExtremes_ = nullptr;
  QComboBox* comPort_ = nullptr;
  QLineEdit* hostName_ = nullptr;
  QLineEdit* hostPort_ = nullptr;
  QComboBox* pcBaud_ = nullptr;
  QComboBox* pcHandshake_ = nullptr;
  QComboBox* connectionKind_ = nullptr;
  QComboBox* timeout_ = nullptr;
  QComboBox* maxErrors_ = nullptr;
  QLineEdit* modemPhone_ = nullptr;
  QComboBox* maxConnectTime_ = nullptr;
  QComboBox* connectPause_ = nullptr;
  QComboBox* maxRedial_ = nullptr;
};

}  // namespace kelmos::gui
