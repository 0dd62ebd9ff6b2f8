#pragma once
// Page "Niederschlagsalarm" (TMALARM) of the station window: the precipitation alarms of a
// logger in operating mode "Niederschlagslogger (Alarm)" and the modem settings it calls
// out with. In any other mode the page is captioned " --- " and its controls are hidden.
#include <array>

#include "editors/station_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QGroupBox;

namespace kelmos::gui {

class AlarmPage final : public StationPage {
  Q_OBJECT
 public:
  AlarmPage(StationCommands& commands, QWidget* parent);
  void ShowForm() override;
  void ReadForm() override;

 private:
  struct AmountControls {
    QCheckBox* active = nullptr;
    QLineEdit* amount = nullptr;
    QComboBox* period = nullptr;
    QComboBox* reset = nullptr;
  };
  QGroupBox* BuildRainStart(QWidget* parent);
  QGroupBox* BuildRainEnd(QWidget* parent);
  QGroupBox* BuildAmount(QWidget* parent, int group);
  QGroupBox* BuildModem(QWidget* parent);

  StationCommands& commands_;
  QWidget* content_ = nullptr;
  QCheckBox* alarmSystem_ = nullptr;
  QCheckBox* rainStart_ = nullptr;
  QComboBox* rainStartReset_ = nullptr;
  QCheckBox* rainEnd_ = nullptr;
  QComboBox* rainEndDelay_ = nullptr;
  std::array<AmountControls, 2> amounts_;
  QLineEdit* modemReset_ = nullptr;
  std::array<QLineEdit*, 3> modemInit_{};
  QLineEdit* dialCommand_ = nullptr;
  QLineEdit* phone1_ = nullptr;
  QLineEdit* phone2_ = nullptr;
  QComboBox* commandPause_ = nullptr;
  QComboBox* maxConnectTime_ = nullptr;
  QComboBox* connectPause_ = nullptr;
  QComboBox* maxRedial_ = nullptr;
  QComboBox* dialPause_ = nullptr;
  QComboBox* switchOnPause_ = nullptr;
};

}  // namespace kelmos::gui
