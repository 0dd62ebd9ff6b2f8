/*
 * Builds the general page from three groups (identity, modes and PC settings), each filled by its
 * own Build method through a PageGrid bound to section TMALLGEMEIN. Identity and modes are stacked
 * to the left of the PC group. Edits reach the editor along three paths: a pick of the operating
 * mode, the Enter button, and focus entering or leaving the station number, each run through
 * commands_.Run. ShowForm copies form.general into the controls, including the operating-mode
 * entries and the Enter button's visibility. ReadForm writes every control back, the read-only
 * labels included.
 */
#include "editors/general_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_controls.h"
#include "kit/edits.h"
#include "model/editor_captions.h"
#include "ui/form_text.h"

namespace kelmos::gui {
namespace {
constexpr std::string_view kSection = "TMALLGEMEIN";
// As many characters as the record keeps.
constexpr int kModemPhoneInput = 20;
}  // namespace

GeneralPage::GeneralPage(StationCommands& commands, const std::vector<kelmos::PortChoice>& ports, QWidget* parent)
    : StationPage(parent), commands_(commands) {
  setObjectName(QStringLiteral("TMALLGEMEIN"));
  const PageTexts texts(commands.language(), kSection);
  // Group's last argument is the object name; here it is the same as the caption key.
  auto* identity = Group(this, texts, "Frame1", "Stationskennung", "Frame1");
  auto* modes = Group(this, texts, "Frame2", "Betriebsmodi", "Frame2");
  auto* pc = Group(this, texts, "Frame3", "PC Einstelllungen", "Frame3");
  BuildIdentity(identity);
  BuildModes(modes);
  BuildPcSettings(pc, ports);

  auto* left = new QVBoxLayout;
  left->addWidget(identity);
  left->addWidget(modes);
  left->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(pc);
}

void GeneralPage::BuildIdentity(QGroupBox* group) {
  const PageTexts texts(commands_.language(), kSection);
  PageGrid grid(group, texts);
  const kelmos::StationPageLists& lists = commands_.editor().lists;
  stationType_ = grid.List(kelmos::captions::kStationType, "cbStationType", lists.stationTypes);
  // The station type is shown but cannot be picked here, yet ReadForm still writes its position
  // back.
  stationType_->setEnabled(false);
  stationNumber_ = grid.Row(kelmos::captions::kStationNumber,
                            DigitsEdit(group, "txtStationNumber", static_cast<int>(kelmos::kStationNumberInput)));
  // The page filters the field's own events, so eventFilter can report focus in and focus out to
  // the editor.
  stationNumber_->installEventFilter(this);
  enter_ = new QPushButton(ButtonCaption(commands_.language(), "cmdEnter", "Enter"), group);
  enter_->setObjectName(QStringLiteral("cmdEnter"));
  // The button stays hidden until ShowForm makes it visible from page.enterShown.
  enter_->hide();
  // Beside puts the button in the third column of the station-number row, because that was the
  // last row added.
  grid.Beside(enter_);
  serialNumber_ = grid.Value(kelmos::captions::kSerialNumber, "lblSerialNumber");
  lastConfig_ = grid.Value(kelmos::captions::kLastConfig, "lblLastConfig");
  connect(enter_, &QPushButton::clicked, this, [this] { commands_.Run([this] { commands_.editor().Enter(); }); });
}

void GeneralPage::BuildModes(QGroupBox* group) {
  const PageTexts texts(commands_.language(), kSection);
  PageGrid grid(group, texts);
  const kelmos::StationPageLists& lists = commands_.editor().lists;
  solarPlus_ = grid.Check("Check1", "Solar Plus", "chkSolarPlus");
  // The list starts empty; ShowForm fills it from page.operatingModes each time, and ShowEntries
  // leaves it alone when the entries are unchanged.
  operatingMode_ = grid.List(kelmos::captions::kOperatingMode, "cbOperatingMode", {});
  timeHandling_ = grid.List("Label19", "Uhrzeitbehandlung:", "cbTimeHandling", {});
  // lastLabel must be taken right after the List call, before another captioned row replaces it.
  timeHandlingLabel_ = grid.lastLabel();
  // The list and its caption both stay hidden, but ShowForm and ReadForm still carry its position.
  timeHandling_->hide();
  timeHandlingLabel_->hide();
  meanInterval_ = grid.List(kelmos::captions::kMeanInterval, "cbMeanInterval", lists.meanIntervals);
  storeExtremes_ = grid.Check(kelmos::captions::kStoreExtremes, "chkExtremes");
  connect(operatingMode_, &QComboBox::activated, this,
          [this](int position) { commands_.Run([this, position] { commands_.editor().PickOperatingMode(position); }); });
}

void GeneralPage::BuildPcSettings(QGroupBox* group, const std::vector<kelmos::PortChoice>& ports) {
  const PageTexts texts(commands_.language(), kSection);
  PageGrid grid(group, texts);
  const kelmos::StationPageLists& lists = commands_.editor().lists;
  std::vector<std::string> portTexts;
  // Only each port's text is listed, so a list position is also the index into ports.
  for (const kelmos::PortChoice& port : ports) portTexts.push_back(port.text);
  comPort_ = grid.List("Label7", "Com-Port:", "cbComPort", portTexts);
  hostName_ = grid.Row("Label8", "Host  (Port Server):",
                       TextEdit(group, "txtHostName", static_cast<int>(kelmos::kHostNameInput)));
  hostPort_ = grid.Row("Label9", "Port:", DigitsEdit(group, "txtHostPort", static_cast<int>(kelmos::kHostPortInput)));
  pcBaud_ = grid.List("Label10", "Baudrate:", "cbPcBaud", lists.baudRates);
  pcHandshake_ = grid.List("Label11", "Handshake:", "cbPcHandshake", lists.handshakes);
  connectionKind_ = grid.List("Label12", "Verbindungsart:", "cbConnectionKind", lists.connectionKinds);
  timeout_ = grid.List("Label13", "Timeout:", "cbTimeout", lists.timeouts);
  maxErrors_ = grid.List("Label14", "max. Fehlerzahl:", "cbMaxErrors", lists.maxErrors);
  modemPhone_ = grid.Row("Label15", "Modem-Telefonnummer", TextEdit(group, "txtModemPhone", kModemPhoneInput));
  maxConnectTime_ = grid.List("Label16", "max. Aufbaudauer:", "cbMaxConnectTime", lists.maxConnectTimes);
  connectPause_ = grid.List("Label17", "Pause nach Connect:", "cbConnectPause", lists.connectPauses);
  maxRedial_ = grid.List("Label18", "max. Wahlwiederholung:", "cbMaxRedial", lists.maxRedials);
}

// Every event still goes on to StationPage::eventFilter, so this filter only watches focus changes
// and never swallows them.
bool GeneralPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stationNumber_ && event->type() == QEvent::FocusIn) {
    commands_.Run([this] { commands_.editor().StationNumberFocusIn(); });
  } else if (watched == stationNumber_ && event->type() == QEvent::FocusOut) {
    commands_.Run([this] { commands_.editor().StationNumberFocusOut(); });
  }
  return StationPage::eventFilter(watched, event);
}

void GeneralPage::ShowForm() {
  const kelmos::GeneralPage& page = commands_.editor().form.general;
  ShowPosition(stationType_, page.stationType);
  ShowText(stationNumber_, page.stationNumber);
  enter_->setVisible(page.enterShown);
  serialNumber_->setText(ToQString(page.serialNumber));
  lastConfig_->setText(ToQString(page.lastConfig));
  ShowCheck(solarPlus_, page.solarPlus);
  // The entries must be set before the choice. ShowEntries clears the position when it replaces
  // entries, and ShowPosition rejects a position beyond the old count.
  ShowEntries(operatingMode_, page.operatingModes);
  ShowChoice(operatingMode_, page.operatingMode);
  ShowPosition(timeHandling_, page.timeHandling);
  ShowChoice(meanInterval_, page.meanInterval);
  ShowCheck(storeExtremes_, page.storeExtremes);
  ShowPosition(comPort_, page.comPort);
  ShowText(hostName_, page.hostName);
  ShowText(hostPort_, page.hostPort);
  ShowPosition(pcBaud_, page.pcBaud);
  ShowPosition(pcHandshake_, page.pcHandshake);
  ShowPosition(connectionKind_, page.connectionKind);
  ShowPosition(timeout_, page.timeout);
  ShowPosition(maxErrors_, page.maxErrors);
  ShowText(modemPhone_, page.modemPhone);
  ShowPosition(maxConnectTime_, page.maxConnectTime);
  ShowPosition(connectPause_, page.connectPause);
  ShowPosition(maxRedial_, page.maxRedial);
}

void GeneralPage::ReadForm() {
  kelmos::GeneralPage& page = commands_.editor().form.general;
  page.stationType = ReadPosition(stationType_);
  page.stationNumber = ReadText(stationNumber_);
  // The serial number and last configuration are labels, so reading them back returns the text the
  // editor last showed.
  page.serialNumber = ToUtf8(serialNumber_->text());
  page.lastConfig = ToUtf8(lastConfig_->text());
  page.solarPlus.checked = solarPlus_->isChecked();
  // For choices and checks only the position or the checked state is written back; the enabled and
  // visible flags stay as the editor set them.
  page.operatingMode.position = ReadPosition(operatingMode_);
  page.timeHandling = ReadPosition(timeHandling_);
  page.meanInterval.position = ReadPosition(meanInterval_);
  page.storeExtremes.checked = storeExtremes_->isChecked();
  page.comPort = ReadPosition(comPort_);
  page.hostName = ReadText(hostName_);
  page.hostPort = ReadText(hostPort_);
  page.pcBaud = ReadPosition(pcBaud_);
  page.pcHandshake = ReadPosition(pcHandshake_);
  page.connectionKind = ReadPosition(connectionKind_);
  page.timeout = ReadPosition(timeout_);
  page.maxErrors = ReadPosition(maxErrors_);
  page.modemPhone = ReadText(modemPhone_);
  page.maxConnectTime = ReadPosition(maxConnectTime_);
  page.connectPause = ReadPosition(connectPause_);
  page.maxRedial = ReadPosition(maxRedial_);
}

}  // namespace kelmos::gui
