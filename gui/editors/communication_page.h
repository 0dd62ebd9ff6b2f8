#pragma once
// Page "Kommunikation" (TMKOMMUNIKATION) of the station window: the logger's two serial
// interfaces and its modem relay.
#include "editors/station_page.h"

class QComboBox;

namespace kelmos::gui {

class CommunicationPage final : public StationPage {
  Q_OBJECT
 public:
  CommunicationPage(StationCommands& commands, QWidget* parent);
  void ShowForm() override;
  void ReadForm() override;

 private:
  StationCommands& commands_;
  QComboBox* com1Baud_ = nullptr;
  QComboBox* com1Handshake_ = nullptr;
  QComboBox* com2Baud_ = nullptr;
  QComboBox* relayMode_ = nullptr;
  QComboBox* switchInterval_ = nullptr;
  QComboBox* switchOnHour_ = nullptr;
  QComboBox* switchOnMinutes_ = nullptr;
  QComboBox* runOnMinutes_ = nullptr;
};

}  // namespace kelmos::gui
