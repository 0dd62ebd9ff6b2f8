#include "editors/communication_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "editors/page_controls.h"
#include "model/station_editor.h"

namespace kelmos::gui {

CommunicationPage::CommunicationPage(StationCommands& commands, QWidget* parent)
    : StationPage(parent), commands_(commands) {
  setObjectName(QStringLiteral("TMKOMMUNIKATION"));
  const PageTexts texts(commands.language(), "TMKOMMUNIKATION");
  const kelmos::StationPageLists& lists = commands.editor().lists;

  auto* com1 = Group(this, texts, "Frame1", "COM1 / RS 232", "Frame1");
  PageGrid com1Grid(com1, texts);
  com1Baud_ = com1Grid.List("Label2", "Baudrate:", "cbCom1Baud", lists.baudRates);
  com1Handshake_ = com1Grid.List("Label3", "Handshake:", "cbCom1Handshake", lists.handshakes);

  auto* com2 = Group(this, texts, "Frame2", "COM2  / RS485", "Frame2");
  PageGrid com2Grid(com2, texts);
  com2Baud_ = com2Grid.List("Label4", "Baudrate:", "cbCom2Baud", lists.baudRates);

  auto* modem = Group(this, texts, "Frame3", "Modemsteuerung", "Frame3");
  PageGrid modemGrid(modem, texts);
  relayMode_ = modemGrid.List("Label5", "Schaltrelais (Modem):", "cbRelayMode", lists.relayModes);
  switchInterval_ = modemGrid.List("Label6", "Schaltintervall:", "cbSwitchInterval", lists.switchIntervals);
  switchOnHour_ = modemGrid.List("Label7", "Einschaltzeitpunkt:", "cbSwitchOnHour", lists.switchOnHours);
  switchOnMinutes_ =
      modemGrid.List("Label8", "Einschaltdauer (Minuten):", "cbSwitchOnMinutes", lists.switchOnMinutes);
  runOnMinutes_ = modemGrid.List("Label10", "Nachlauf (Minuten):", "cbRunOnMinutes", lists.runOnMinutes);
  connect(relayMode_, &QComboBox::activated, this,
          [this](int position) { commands_.Run([this, position] { commands_.editor().PickRelay(position); }); });

  auto* interfaces = new QVBoxLayout;
  interfaces->addWidget(com1);
  interfaces->addWidget(com2);
  interfaces->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(interfaces);
  layout->addWidget(modem, 0, Qt::AlignTop);
}

void CommunicationPage::ShowForm() {
  const kelmos::CommunicationPage& page = commands_.editor().form.communication;
  ShowPosition(com1Baud_, page.com1Baud);
  ShowPosition(com1Handshake_, page.com1Handshake);
  ShowPosition(com2Baud_, page.com2Baud);
  ShowChoice(relayMode_, page.relayMode);
  ShowChoice(switchInterval_, page.switchInterval);
  ShowChoice(switchOnHour_, page.switchOnHour);
  ShowChoice(switchOnMinutes_, page.switchOnMinutes);
  ShowChoice(runOnMinutes_, page.runOnMinutes);
}

void CommunicationPage::ReadForm() {
  kelmos::CommunicationPage& page = commands_.editor().form.communication;
  page.com1Baud = ReadPosition(com1Baud_);
  page.com1Handshake = ReadPosition(com1Handshake_);
  page.com2Baud = ReadPosition(com2Baud_);
  page.relayMode.position = ReadPosition(relayMode_);
  page.switchInterval.position = ReadPosition(switchInterval_);
  page.switchOnHour.position = ReadPosition(switchOnHour_);
  page.switchOnMinutes.position = ReadPosition(switchOnMinutes_);
  page.runOnMinutes.position = ReadPosition(runOnMinutes_);
}

}  // namespace kelmos::gui
