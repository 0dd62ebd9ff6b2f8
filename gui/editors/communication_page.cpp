/*
 * Builds the communication page as three captioned group boxes of drop-down lists, all filled from
 * the editor's page lists. The two serial-interface groups are stacked on the left and the modem
 * group sits beside them. ShowForm copies the editor's form.communication into the lists, and
 * ReadForm writes the chosen positions back. Only a pick in the relay-mode list goes to the editor
 * at once, through commands_.Run.
 */
#include "editors/communication_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "editors/page_controls.h"
#include "model/editor_captions.h"
#include "model/station_editor.h"

namespace kelmos::gui {

CommunicationPage::CommunicationPage(StationCommands& commands, QWidget* parent)
    : StationPage(parent), commands_(commands) {
  setObjectName(QStringLiteral("TMKOMMUNIKATION"));
  const PageTexts texts(commands.language(), "TMKOMMUNIKATION");
  const kelmos::StationPageLists& lists = commands.editor().lists;

  namespace caption = kelmos::captions;
  auto* com1 = Group(this, texts, caption::kCom1Group, "Frame1");
  PageGrid com1Grid(com1, texts);
  com1Baud_ = com1Grid.List(caption::kCom1Baud, "cbCom1Baud", lists.baudRates);
  com1Handshake_ = com1Grid.List(caption::kCom1Handshake, "cbCom1Handshake", lists.handshakes);

  auto* com2 = Group(this, texts, caption::kCom2Group, "Frame2");
  PageGrid com2Grid(com2, texts);
  com2Baud_ = com2Grid.List(caption::kCom2Baud, "cbCom2Baud", lists.baudRates);

  auto* modem = Group(this, texts, caption::kModemGroup, "Frame3");
  PageGrid modemGrid(modem, texts);
  relayMode_ = modemGrid.List(caption::kRelayMode, "cbRelayMode", lists.relayModes);
  switchInterval_ = modemGrid.List(caption::kSwitchInterval, "cbSwitchInterval", lists.switchIntervals);
  switchOnHour_ = modemGrid.List(caption::kSwitchOnHour, "cbSwitchOnHour", lists.switchOnHours);
  switchOnMinutes_ = modemGrid.List(caption::kSwitchOnMinutes, "cbSwitchOnMinutes", lists.switchOnMinutes);
  runOnMinutes_ = modemGrid.List(caption::kRunOnMinutes, "cbRunOnMinutes", lists.runOnMinutes);
  // Qt emits activated only for user picks, not for setCurrentIndex. ShowPosition also blocks
  // signals, so loading the form never calls PickRelay.
  connect(relayMode_, &QComboBox::activated, this,
          [this](int position) { commands_.Run([this, position] { commands_.editor().PickRelay(position); }); });

  auto* interfaces = new QVBoxLayout;
  interfaces->addWidget(com1);
  interfaces->addWidget(com2);
  // The stretch keeps both interface groups at the top of the left column instead of spreading
  // them over the modem group's height.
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
  // The modem entries are ListChoice values, so ShowChoice also sets whether each list is enabled;
  // the interface lists hold plain positions.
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
  // Only the position is written back; each choice's enabled flag stays as the editor set it.
  page.relayMode.position = ReadPosition(relayMode_);
  page.switchInterval.position = ReadPosition(switchInterval_);
  page.switchOnHour.position = ReadPosition(switchOnHour_);
  page.switchOnMinutes.position = ReadPosition(switchOnMinutes_);
  page.runOnMinutes.position = ReadPosition(runOnMinutes_);
}

}  // namespace kelmos::gui
