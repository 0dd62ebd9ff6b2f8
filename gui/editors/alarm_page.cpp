/*
 * Builds the precipitation alarm page and moves its values between the controls and the editor's
 * form.alarm record. The constructor lays out a master switch, the rain-start, rain-end and two
 * amount groups in a left column, and the modem group in a right column. Each Build method creates
 * its group's controls and keeps pointers to them in members. ShowForm copies the record into
 * those controls and ReadForm copies them back field for field, so the two must change together.
 * Captions are looked up by key in section TMALARM of the editor's language, with the German text
 * passed alongside each key.
 */
#include "editors/alarm_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "kit/edits.h"
#include "model/station_editor.h"

namespace kelmos::gui {
namespace {

// Section that every PageTexts on this page reads its keys from; the constructor sets the same
// string as the page's object name.
constexpr std::string_view kSection = "TMALARM";
// Int copies of the editor's input constants, passed as the last argument to TextEdit for the
// modem command edits and to DigitsEdit for the phone numbers.
constexpr int kModemInput = static_cast<int>(kelmos::kAlarmModemInput);
constexpr int kPhoneInput = static_cast<int>(kelmos::kAlarmPhoneInput);

// The group's "Aktiv" box is named with the group's title, so the four are told apart.
void NameByGroup(QCheckBox* box, const QGroupBox* group) {
  // Example: a group titled "Alarm bei Niederschlagsbeginn" holding a box "Aktiv" is spoken as
  // "Alarm bei Niederschlagsbeginn Aktiv". Both parts pass through SpokenText first.
  box->setAccessibleName(SpokenText(group->title()) + QLatin1Char(' ') + SpokenText(box->text()));
}

// An amount in mm with one decimal ("#0.0").
QLineEdit* AmountEdit(QWidget* parent, const char* objectName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(objectName));
  // The validator checks the whole text: up to four digits, then an optional point with at most
  // one digit. So "1234.5" and "12." pass, while "12345" and "1.25" are refused. The validator is
  // parented to the edit and is destroyed with it.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}(\\.\\d?)?")), edit));
  return edit;
}

// The keys and German captions of one amount group.
struct AmountTexts {
  const char* frame;
  const char* frameGerman;
  const char* check;
  const char* amountLabel;
  const char* unitLabel;
  const char* periodLabel;
  const char* periodUnit;
  const char* resetLabel;
  const char* resetUnit;
};
// Index 0 is the first amount group and index 1 the second. Their label keys do not follow one
// pattern (the units are Label13/14 in one and Label26/27 in the other), so each key is listed
// rather than computed.
constexpr std::array<AmountTexts, 2> kAmountTexts{{
    {"Frame3", "Alarm bei Niederschlagsmengenüberschreitung     1", "Check4", "Label4", "Label5", "Label6", "Label13",
     "Label8", "Label14"},
    {"Frame4", "Alarm bei Niederschlagsmengenüberschreitung     2", "Check5", "Label9", "Label10", "Label11",
     "Label26", "Label12", "Label27"},
}};

}  // namespace

AlarmPage::AlarmPage(StationCommands& commands, QWidget* parent) : StationPage(parent), commands_(commands) {
  setObjectName(QStringLiteral("TMALARM"));
  const PageTexts texts(commands.language(), kSection);
  // content_ holds every control, so ShowForm can hide the whole page with one setVisible call
  // when the record says it is not shown.
  content_ = new QWidget(this);
  alarmSystem_ = new QCheckBox(texts.Text("Check1", "Alarm-System  aktiv"), content_);
  alarmSystem_->setObjectName(QStringLiteral("chkAlarmSystem"));
  NameByCaption(alarmSystem_);

  // The order of the addWidget calls is the order on screen, from top to bottom. The stretch keeps
  // the groups at the top when the page is taller than they are.
  auto* alarms = new QVBoxLayout;
  alarms->addWidget(alarmSystem_);
  alarms->addWidget(BuildRainStart(content_));
  alarms->addWidget(BuildRainEnd(content_));
  alarms->addWidget(BuildAmount(content_, 0));
  alarms->addWidget(BuildAmount(content_, 1));
  alarms->addStretch();
  auto* columns = new QHBoxLayout(content_);
  columns->addLayout(alarms);
  // The modem group forms the right column and is pinned to the top rather than centred beside the
  // taller left column.
  columns->addWidget(BuildModem(content_), 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(content_);
}

QGroupBox* AlarmPage::BuildRainStart(QWidget* parent) {
  const PageTexts texts(commands_.language(), kSection);
  auto* group = Group(parent, texts, "Frame1", "Alarm bei Niederschlagsbeginn", "Frame1");
  PageGrid grid(group, texts);
  rainStart_ = grid.Check("Check2", "Aktiv", "chkRainStart");
  NameByGroup(rainStart_, group);
  // The reset list gets its caption through grid.List. The rain-end delay list is added bare and
  // then named and filled by hand, from the same alarmTimes entries.
  rainStartReset_ = grid.List("Label1", "Reset nach:", "cbRainStartReset", commands_.editor().lists.alarmTimes);
  grid.Trailing("Label2", "hh:mm nach Niederschlagsende.");
  return group;
}

QGroupBox* AlarmPage::BuildRainEnd(QWidget* parent) {
  const PageTexts texts(commands_.language(), kSection);
  auto* group = Group(parent, texts, "Frame2", "Alarm bei Niederschlagsende", "Frame2");
  PageGrid grid(group, texts);
  rainEnd_ = grid.Check("Check3", "Aktiv", "chkRainEnd");
  NameByGroup(rainEnd_, group);
  rainEndDelay_ = grid.Bare(new QComboBox(group));
  rainEndDelay_->setObjectName(QStringLiteral("cbRainEndDelay"));
  ShowEntries(rainEndDelay_, commands_.editor().lists.alarmTimes);
  grid.Trailing("Label3", "hh:mm nach dem letztem Niederschlag");
  return group;
}

QGroupBox* AlarmPage::BuildAmount(QWidget* parent, int index) {
  // at() throws std::out_of_range for any index other than 0 or 1. The same holds for amounts_
  // below.
  const AmountTexts& t = kAmountTexts.at(static_cast<std::size_t>(index));
  // The suffix is one-based: index 0 gives the names chkAmountAlarm1, txtAmount1, cbPeriod1 and
  // cbReset1.
  const std::string suffix = std::to_string(index + 1);
  const PageTexts texts(commands_.language(), kSection);
  auto* group = Group(parent, texts, t.frame, t.frameGerman, t.frame);
  PageGrid grid(group, texts);
  // The period list and the reset list both offer the alarm time entries.
  const std::vector<std::string>& times = commands_.editor().lists.alarmTimes;
  AmountControls& c = amounts_.at(static_cast<std::size_t>(index));
  c.active = grid.Check(t.check, "Aktiv", ("chkAmountAlarm" + suffix).c_str());
  NameByGroup(c.active, group);
  c.amount = grid.Row(t.amountLabel, "Niederschlagsmenge:", AmountEdit(group, ("txtAmount" + suffix).c_str()));
  grid.Trailing(t.unitLabel, "mm");
  c.period = grid.List(t.periodLabel, "Zeitraum:", ("cbPeriod" + suffix).c_str(), times);
  grid.Trailing(t.periodUnit, "hh:mm");
  c.reset = grid.List(t.resetLabel, "Reset nach", ("cbReset" + suffix).c_str(), times);
  grid.Trailing(t.resetUnit, "hh:mm");
  return group;
}

QGroupBox* AlarmPage::BuildModem(QWidget* parent) {
  const PageTexts texts(commands_.language(), kSection);
  const kelmos::StationPageLists& lists = commands_.editor().lists;
  auto* group = Group(parent, texts, "Frame5", "Kommunnikationseinstellung  Alarm", "Frame5");
  PageGrid grid(group, texts);
  modemReset_ = grid.Row("Label15", "Modemreset:", TextEdit(group, "txtModemReset", kModemInput));
  // The three init edits are created first and then placed as one captioned column. The Column
  // call names all three by index, so it must be changed along with the size of modemInit_.
  for (std::size_t n = 0; n < modemInit_.size(); ++n) {
    modemInit_[n] = TextEdit(group, ("txtModemInit" + std::to_string(n + 1)).c_str(), kModemInput);
  }
  grid.Column("Label16", "Initialisierung:", {modemInit_[0], modemInit_[1], modemInit_[2]});
  dialCommand_ = grid.Row("Label17", "Anwahlbefehl:", TextEdit(group, "txtDialCommand", kModemInput));
  phone1_ = grid.Row("Label18", "Rufnummer 1:", DigitsEdit(group, "txtPhone1", kPhoneInput));
  phone2_ = grid.Row("Label19", "Rufnummer 2:", DigitsEdit(group, "txtPhone2", kPhoneInput));
  commandPause_ = grid.List("Label20", "Komandopause:", "cbCommandPause", lists.alarmCommandPauses);
  maxConnectTime_ = grid.List("Label21", "max. Aufbaudauer:", "cbAlarmMaxConnectTime", lists.alarmMaxConnectTimes);
  connectPause_ = grid.List("Label22", "Pause nach Connect:", "cbAlarmConnectPause", lists.alarmConnectPauses);
  maxRedial_ = grid.List("Label23", "max. Wahlwiederholung:", "cbAlarmMaxRedial", lists.alarmMaxRedials);
  dialPause_ = grid.List("Label24", "Wahlpause:", "cbDialPause", lists.alarmDialPauses);
  switchOnPause_ = grid.List("Label25", "Pause nach Switch ON:", "cbSwitchOnPause", lists.switchOnPauses);
  return group;
}

void AlarmPage::ShowForm() {
  // ShowForm and ReadForm index page.amounts and page.modemInit by the sizes of the widget arrays.
  // The record therefore needs at least two amount entries and three init strings.
  const kelmos::AlarmPage& page = commands_.editor().form.alarm;
  content_->setVisible(page.shown);
  ShowCheck(alarmSystem_, page.alarmSystem);
  ShowCheck(rainStart_, {page.rainStartAlarm});
  // Lists are set and read by position in their entries, not by entry text.
  ShowPosition(rainStartReset_, page.rainStartReset);
  ShowCheck(rainEnd_, {page.rainEndAlarm});
  ShowPosition(rainEndDelay_, page.rainEndDelay);
  for (std::size_t i = 0; i < amounts_.size(); ++i) {
    ShowCheck(amounts_[i].active, {page.amounts[i].active});
    ShowText(amounts_[i].amount, page.amounts[i].amount);
    ShowPosition(amounts_[i].period, page.amounts[i].period);
    ShowPosition(amounts_[i].reset, page.amounts[i].reset);
  }
  ShowText(modemReset_, page.modemReset);
  for (std::size_t n = 0; n < modemInit_.size(); ++n) ShowText(modemInit_[n], page.modemInit[n]);
  ShowText(dialCommand_, page.dialCommand);
  ShowText(phone1_, page.phone1);
  ShowText(phone2_, page.phone2);
  ShowPosition(commandPause_, page.commandPause);
  ShowPosition(maxConnectTime_, page.maxConnectTime);
  ShowPosition(connectPause_, page.connectPause);
  ShowPosition(maxRedial_, page.maxRedial);
  ShowPosition(dialPause_, page.dialPause);
  ShowPosition(switchOnPause_, page.switchOnPause);
}

void AlarmPage::ReadForm() {
  kelmos::AlarmPage& page = commands_.editor().form.alarm;
  // Only the checked state of alarmSystem is written back. page.shown and any other part of that
  // field are left untouched.
  page.alarmSystem.checked = alarmSystem_->isChecked();
  page.rainStartAlarm = rainStart_->isChecked();
  page.rainStartReset = ReadPosition(rainStartReset_);
  page.rainEndAlarm = rainEnd_->isChecked();
  page.rainEndDelay = ReadPosition(rainEndDelay_);
  for (std::size_t i = 0; i < amounts_.size(); ++i) {
    page.amounts[i].active = amounts_[i].active->isChecked();
    page.amounts[i].amount = ReadText(amounts_[i].amount);
    page.amounts[i].period = ReadPosition(amounts_[i].period);
    page.amounts[i].reset = ReadPosition(amounts_[i].reset);
  }
  page.modemReset = ReadText(modemReset_);
  for (std::size_t n = 0; n < modemInit_.size(); ++n) page.modemInit[n] = ReadText(modemInit_[n]);
  page.dialCommand = ReadText(dialCommand_);
  page.phone1 = ReadText(phone1_);
  page.phone2 = ReadText(phone2_);
  page.commandPause = ReadPosition(commandPause_);
  page.maxConnectTime = ReadPosition(maxConnectTime_);
  page.connectPause = ReadPosition(connectPause_);
  page.maxRedial = ReadPosition(maxRedial_);
  page.dialPause = ReadPosition(dialPause_);
  page.switchOnPause = ReadPosition(switchOnPause_);
}

}  // namespace kelmos::gui
