/*
 * Maps a station record onto the editor's general, communication and alarm pages and back, and
 * runs the station editor's commands against the record store. The Show*Page and Read*Page
 * functions convert between record fields and list positions or texts. ApplyOperatingModeRule and
 * ApplyRelayRule then enable, clear or hide controls that depend on other choices. StationEditor
 * holds the form, the station list and a reference record. Show_Data_MLStation fills the form from
 * a record, and Read_Data_MLStation writes it back, taking fields the pages do not show from the
 * shared current station. The listFilling flag makes pick handlers return while lists are
 * refilled, and commands return at once when their BusyGuard is not taken.
 */
#include "model/station_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/language.h"
#include "base/message_box.h"
#include "base/ole_date.h"
#include "model/editor_support.h"
#include "store/definition_lists.h"
#include "store/tsunami.h"
#include "model/vocabulary.h"

namespace kelmos {
namespace {

// Position of the alarm mode in the operating mode list. ApplyOperatingModeRule shows the alarm
// tab only for this position.
constexpr int kOperatingModeAlarm = 3;
// Alarm time lists run from 10 to 1440 minutes in steps of ten.
constexpr int kAlarmTimes = 144;
// Lowest rain amount for the amount alarms. ReadAmount raises any smaller value to this one.
constexpr float kSmallestAmount = 0.1f;
// Caption of the alarm tab while the operating mode is not the alarm mode.
constexpr std::string_view kHiddenAlarmCaption = " --- ";

// Keeps only the low 8 bits, so 300 is stored as 44.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }
std::uint8_t Check(bool checked) { return checked ? 1 : 0; }
// Turns a stored value into a list position, or into kNoEntry when it lies outside 0..count-1, so
// an out-of-range byte shows as no selection.
int Position(int value, int count) { return value >= 0 && value < count ? value : kNoEntry; }
// Alarm times: minutes (position + 1) * 10.
int AlarmTimePosition(int minutes) {
  // Example: 30 minutes gives position 2. 35 minutes is off the ten-minute grid, and 1450 lies
  // past the 144 entries; both give kNoEntry.
  return minutes % 10 == 0 ? Position(minutes / 10 - 1, kAlarmTimes) : kNoEntry;
}
// Inverse of AlarmTimePosition: position 2 gives 30 minutes.
std::int16_t AlarmMinutes(int position) { return Short((position + 1) * 10); }

// Clamps the parsed number into [lowest, highest] before the cast truncates it. With 0..255,
// "12.9" becomes 12; with the short range, "70000" becomes 32767.
int WholeNumber(std::string_view text, int lowest, int highest) {
  const double value = NumericValue(text);
  return static_cast<int>(std::clamp(value, static_cast<double>(lowest), static_cast<double>(highest)));
}

// Reads count decimal digits starting at offset at. Returns -1 when the text is too short or any
// of those characters is not a digit; ParseConfigTime's range checks then reject that field.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (text.size() < at + count) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

// Builds the fixed entries of every station page list. The page structs store positions in these
// lists, so an entry's position is what the record holds, after the list's offset.
StationPageLists FillStationPageLists(const Vocabulary& v) {
  StationPageLists l;
  l.stationTypes = v.stationTypes;
  // The i + 1 bound leaves the last value of meanIntervalMinutes without an entry.
  for (std::size_t i = 0; i + 1 < v.meanIntervalMinutes.size(); ++i) {
    l.meanIntervals.push_back(std::to_string(v.meanIntervalMinutes[i]) + " min");
  }
  for (int baud : v.baudRates) l.baudRates.push_back(std::to_string(baud));
  l.handshakes = v.handshakes;
  l.connectionKinds = v.connectionKinds;
  // Timeout entry k reads k + 1 seconds. ShowGeneralPage uses the stored TimeoutIndex directly as
  // the position.
  l.timeouts = NumberEntries(1, 30, " sec");
  l.maxErrors = NumberEntries(0, 15);
  l.maxConnectTimes = NumberEntries(0, 120, " sec");
  l.connectPauses = NumberEntries(0, 15, " sec");
  l.maxRedials = NumberEntries(0, 15);
  l.relayModes = v.relayModes;
  for (std::size_t code = 0; code < v.switchIntervalHours.size(); ++code) {
    l.switchIntervals.push_back(v.SwitchIntervalText(code));
  }
  l.switchOnHours = NumberEntries(0, 23, " h");
  l.switchOnMinutes = NumberEntries(1, 240, " min");
  l.runOnMinutes = NumberEntries(1, 60, " min");
  // Skips entry 0 of timesOfDay, so alarm list position p shows timesOfDay[p + 1].
  l.alarmTimes.assign(v.timesOfDay.begin() + 1, v.timesOfDay.end());
  l.alarmCommandPauses = NumberEntries(1, 15, " sec");
  l.alarmMaxConnectTimes = NumberEntries(0, 120, " sec");
  l.alarmConnectPauses = NumberEntries(0, 15, " sec");
  l.alarmMaxRedials = NumberEntries(0, 15);
  l.alarmDialPauses = NumberEntries(30, 60, " sec");
  l.switchOnPauses = NumberEntries(5, 240, " sec");
  l.channelIntervals = IntervalEntries(v);
  l.extraChannels = ExtraChannelEntries();
  l.warmUps = WarmUpEntries();
  l.decimals = NumberEntries(0, 6);
  l.processings = v.processing;
  l.formulas = v.formulas;
  return l;
}

// Station type 0 offers every operating mode. Any other type offers only the first two, or fewer
// if the vocabulary holds fewer.
std::vector<std::string> OperatingModeEntries(const Vocabulary& vocabulary, int stationType) {
  const std::size_t count = stationType == 0 ? vocabulary.operatingModes.size() : 2;
  return {vocabulary.operatingModes.begin(),
          vocabulary.operatingModes.begin() + static_cast<std::ptrdiff_t>(std::min(count, vocabulary.operatingModes.size()))};
}

// Write protection disables the pages and the send, request and erase controls and swaps the lock
// icons. Saving stays enabled either way.
ProtectionControls ProtectionFor(bool writeProtected) {
  ProtectionControls p;
  p.closedLockShown = writeProtected;
  p.openLockShown = !writeProtected;
  p.pagesEnabled = p.sendEnabled = p.requestEnabled = p.eraseEnabled = !writeProtected;
  p.saveEnabled = true;
  return p;
}

// Writes "DD.MM.YYYY  hh:mm:ss", with two blanks between date and time. ParseConfigTime reads back
// the same character offsets.
std::string FormatConfigTime(double oleDate) {
  const CalendarTime t = CalendarFromOle(oleDate);
  char text[64];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d  %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                t.second);
  return text;
}

// Reads the fixed offsets FormatConfigTime writes: day 0, month 3, year 6, hour 12, minute 15,
// second 18. Returns 0.0 when a field is not digits or out of range, for example a 31st in a
// 30-day month.
double ParseConfigTime(std::string_view text) {
  CalendarTime t;
  t.day = Digits(text, 0, 2);
  t.month = Digits(text, 3, 2);
  t.year = Digits(text, 6, 4);
  t.hour = Digits(text, 12, 2);
  t.minute = Digits(text, 15, 2);
  t.second = Digits(text, 18, 2);
  const bool valid = t.year >= 100 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                     t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
                     t.minute < 60 && t.second >= 0 && t.second < 60;
  return valid ? OleFromCalendar(t) : 0.0;
}

// One decimal place, as the amount fields show it; 12.34 shows as "12.3".
std::string FormatAmount(double amount) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", amount);
  return text;
}

// Solar plus is offered only when the station type is above 0 and the capability byte is exactly
// 1.
bool SolarPlusOffered(int stationType, int solarPlusCapable) { return stationType > 0 && solarPlusCapable == 1; }

// Position 1 is the only operating mode after which solar plus is offered. Station type and
// capability come from the given record, not from the form.
bool SolarPlusOfferedAfterPick(const StationRecord& current, int operatingModePosition) {
  return operatingModePosition == 1 && SolarPlusOffered(current.StationType(), current.SolarPlusCapable());
}

// The record is non-const because a SolarPlus value other than 1 is set to 0 in the record itself.
// The COM list shows the first port whose number matches. With no match it shows nothing, and
// shownPcPort keeps the stored number so that ReadGeneralPage can write it back.
void ShowGeneralPage(StationRecord& s, const Vocabulary& vocabulary, const std::vector<PortChoice>& ports,
                     GeneralPage& page) {
  page.stationType = Position(s.StationType(), 3);
  page.stationNumber = ZeroPadded(s.StationNumber(), 4);
  page.serialNumber = s.SerialNumber();
  page.lastConfig = FormatConfigTime(s.LastConfigTime());
  if (s.SolarPlus() != 1) s.SetSolarPlus(0);
  page.solarPlus.checked = s.SolarPlus() == 1;
  page.solarPlus.visible = page.solarPlus.enabled = SolarPlusOffered(s.StationType(), s.SolarPlusCapable());
  page.solarPlusCapable = std::to_string(s.SolarPlusCapable());
  page.operatingModes = OperatingModeEntries(vocabulary, s.StationType());
  page.operatingMode.position = Position(s.OperatingMode(), static_cast<int>(page.operatingModes.size()));
  // Time handling is shown with nothing chosen, whatever the record holds.
  page.timeHandling = kNoEntry;
  page.meanInterval.position = Position(s.MeanInterval(), 8);
  page.storeExtremes.checked = s.StoreExtremes() == 1;
  page.comPort = kNoEntry;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (ports[i].number == s.PcPort()) {
      page.comPort = static_cast<int>(i);
      break;
    }
  }
  page.shownPcPort = s.PcPort();
  page.hostName = s.HostName();
  page.hostPort = std::to_string(s.HostPort());
  page.pcBaud = Position(s.PcBaud(), 3);
  page.pcHandshake = Position(s.PcHandshake(), 2);
  page.connectionKind = Position(s.ConnectionKind(), 2);
  page.timeout = Position(s.TimeoutIndex(), 30);
  page.maxErrors = Position(s.MaxErrors(), 16);
  page.modemPhone = s.ModemPhone();
  page.maxConnectTime = Position(s.MaxConnectTime(), 121);
  page.connectPause = Position(s.ConnectPause(), 16);
  page.maxRedial = Position(s.MaxRedial(), 16);
}

// Reverse of ShowGeneralPage. Texts are trimmed, typed numbers are clamped to their field range,
// and list positions are written unchanged or through Byte's 8-bit cut.
void ReadGeneralPage(const GeneralPage& page, const std::vector<PortChoice>& ports, StationRecord& s) {
  s.SetStationType(page.stationType);
  s.SetStationNumber(Short(WholeNumber(page.stationNumber, -32768, 32767)));
  s.SetSerialNumber(TrimBlanks(page.serialNumber));
  // Date text that cannot be read stores 0.0.
  s.SetLastConfigTime(ParseConfigTime(page.lastConfig));
  s.SetSolarPlus(Check(page.solarPlus.checked));
  s.SetSolarPlusCapable(Byte(WholeNumber(page.solarPlusCapable, 0, 255)));
  s.SetOperatingMode(Byte(page.operatingMode.position));
  s.SetTimeHandling(Byte(page.timeHandling));
  s.SetMeanInterval(Byte(page.meanInterval.position));
  s.SetStoreExtremes(Check(page.storeExtremes.checked));
  const bool chosen = page.comPort >= 0 && static_cast<std::size_t>(page.comPort) < ports.size();
  // Without a valid port choice, the number that was shown is stored again, so a port this PC
  // lacks survives a save.
  s.SetPcPort(chosen ? ports[static_cast<std::size_t>(page.comPort)].number : page.shownPcPort);
  s.SetHostName(TrimBlanks(page.hostName));
  s.SetHostPort(WholeNumber(page.hostPort, 0, 99999));
  s.SetPcBaud(page.pcBaud);
  s.SetPcHandshake(Byte(page.pcHandshake));
  s.SetConnectionKind(page.connectionKind);
  s.SetTimeoutIndex(page.timeout);
  s.SetMaxErrors(page.maxErrors);
  s.SetModemPhone(TrimBlanks(page.modemPhone));
  s.SetMaxConnectTime(page.maxConnectTime);
  s.SetConnectPause(page.connectPause);
  s.SetMaxRedial(page.maxRedial);
}

// Baud and handshake positions equal the stored codes. The switch-on and run-on minute lists start
// at 1, so a stored value m shows at position m - 1.
void ShowCommunicationPage(const StationRecord& s, CommunicationPage& page) {
  page.com1Baud = Position(s.Com1Baud(), 3);
  page.com1Handshake = Position(s.Com1Handshake(), 2);
  page.com2Baud = Position(s.Com2Baud(), 3);
  page.relayMode.position = Position(s.RelayMode(), 2);
  page.switchInterval.position = Position(s.SwitchInterval(), 10);
  page.switchOnHour.position = Position(s.SwitchOnHour(), 24);
  page.switchOnMinutes.position = Position(s.SwitchOnMinutes() - 1, 240);
  page.runOnMinutes.position = Position(s.RunOnMinutes() - 1, 60);
}

void ReadCommunicationPage(const CommunicationPage& page, StationRecord& s) {
  s.SetCom1Baud(page.com1Baud);
  s.SetCom1Handshake(Byte(page.com1Handshake));
  s.SetCom2Baud(page.com2Baud);
  s.SetRelayMode(Byte(page.relayMode.position));
  s.SetSwitchInterval(Byte(page.switchInterval.position));
  s.SetSwitchOnHour(Byte(page.switchOnHour.position));
  // Adds back the 1 that ShowCommunicationPage took off, so position 0 stores 1 minute.
  s.SetSwitchOnMinutes(Byte(page.switchOnMinutes.position + 1));
  s.SetRunOnMinutes(Byte(page.runOnMinutes.position + 1));
}

// Pause lists start at an offset: command pause at 1 sec, dial pause at 30 sec, switch-on pause at
// 5 sec. A stored dial pause of 45 therefore shows at position 15.
void ShowAlarmPage(const StationRecord& s, AlarmPage& page) {
  page.alarmSystem.checked = s.AlarmSystem() == 1;
  page.rainStartAlarm = s.RainStartAlarm() == 1;
  page.rainStartReset = AlarmTimePosition(s.RainStartReset());
  page.rainEndAlarm = s.RainEndAlarm() == 1;
  page.rainEndDelay = AlarmTimePosition(s.RainEndDelay());
  page.amounts[0] = {s.AmountAlarm1() == 1, FormatAmount(s.Amount1()), AlarmTimePosition(s.Period1()),
                     AlarmTimePosition(s.Reset1())};
  page.amounts[1] = {s.AmountAlarm2() == 1, FormatAmount(s.Amount2()), AlarmTimePosition(s.Period2()),
                     AlarmTimePosition(s.Reset2())};
  page.modemReset = s.AlarmModemReset();
  for (int n = 1; n <= 3; ++n) page.modemInit[static_cast<std::size_t>(n - 1)] = s.AlarmModemInit(n);
  page.dialCommand = s.AlarmDialCommand();
  page.phone1 = s.AlarmPhone1();
  page.phone2 = s.AlarmPhone2();
  page.commandPause = Position(s.AlarmCommandPause() - 1, 15);
  page.maxConnectTime = Position(s.AlarmMaxConnectTime(), 121);
  page.connectPause = Position(s.AlarmConnectPause(), 16);
  page.maxRedial = Position(s.AlarmMaxRedial(), 16);
  page.dialPause = Position(s.AlarmDialPause() - 30, 31);
  page.switchOnPause = Position(s.SwitchOnPause() - 5, 236);
}

namespace {
// Takes the field by reference because an amount below 0.1 also rewrites the text to "0.1", so the
// form shows what is stored.
float ReadAmount(std::string& field) {
  const float amount = static_cast<float>(NumericValue(field));
  if (amount >= kSmallestAmount) return amount;
  field = FormatAmount(kSmallestAmount);
  return kSmallestAmount;
}
}  // namespace

// Reverse of ShowAlarmPage. Alarm time positions become minutes through AlarmMinutes, texts are
// trimmed, and the pause offsets are added back (+1, +30, +5). The page is non-const because
// ReadAmount may rewrite amount texts.
void ReadAlarmPage(AlarmPage& page, StationRecord& s) {
  s.SetAlarmSystem(Check(page.alarmSystem.checked));
  s.SetRainStartAlarm(Check(page.rainStartAlarm));
  s.SetRainStartReset(AlarmMinutes(page.rainStartReset));
  s.SetRainEndAlarm(Check(page.rainEndAlarm));
  s.SetRainEndDelay(AlarmMinutes(page.rainEndDelay));
  s.SetAmountAlarm1(Check(page.amounts[0].active));
  s.SetAmount1(ReadAmount(page.amounts[0].amount));
  s.SetPeriod1(AlarmMinutes(page.amounts[0].period));
  s.SetReset1(AlarmMinutes(page.amounts[0].reset));
  s.SetAmountAlarm2(Check(page.amounts[1].active));
  s.SetAmount2(ReadAmount(page.amounts[1].amount));
  s.SetPeriod2(AlarmMinutes(page.amounts[1].period));
  s.SetReset2(AlarmMinutes(page.amounts[1].reset));
  s.SetAlarmModemReset(TrimBlanks(page.modemReset));
  for (int n = 1; n <= 3; ++n) s.SetAlarmModemInit(n, TrimBlanks(page.modemInit[static_cast<std::size_t>(n - 1)]));
  s.SetAlarmDialCommand(TrimBlanks(page.dialCommand));
  s.SetAlarmPhone1(TrimBlanks(page.phone1));
  s.SetAlarmPhone2(TrimBlanks(page.phone2));
  s.SetAlarmCommandPause(Byte(page.commandPause + 1));
  s.SetAlarmMaxConnectTime(Byte(page.maxConnectTime));
  s.SetAlarmConnectPause(Byte(page.connectPause));
  s.SetAlarmMaxRedial(Byte(page.maxRedial));
  s.SetAlarmDialPause(Byte(page.dialPause + 30));
  s.SetSwitchOnPause(Byte(page.switchOnPause + 5));
}

// In alarm mode the alarm tab appears with its remembered caption. Mean interval and relay mode
// are forced to position 0 and disabled, store extremes is unchecked and disabled, and the four
// switch lists go to position 0. In any other mode the alarm system is unchecked and the tab is
// hidden under the placeholder caption. The three controls are enabled again, but their earlier
// positions are not restored.
void ApplyOperatingModeRule(StationForm& form) {
  GeneralPage& general = form.general;
  CommunicationPage& com = form.communication;
  AlarmPage& alarm = form.alarm;
  if (general.operatingMode.position == kOperatingModeAlarm) {
    alarm.shown = true;
    alarm.caption = alarm.rememberedCaption;
    general.meanInterval = {0, false};
    general.storeExtremes.checked = false;
    general.storeExtremes.enabled = false;
    com.relayMode = {0, false};
    com.switchInterval.position = 0;
    com.switchOnHour.position = 0;
    com.switchOnMinutes.position = 0;
    com.runOnMinutes.position = 0;
    return;
  }
  alarm.alarmSystem.checked = false;
  alarm.shown = false;
  alarm.caption = std::string(kHiddenAlarmCaption);
  com.relayMode.enabled = true;
  general.meanInterval.enabled = true;
  general.storeExtremes.enabled = true;
}

// Without a relay (position 0) the switch interval drops to position 0 and all four switch
// controls are disabled. With a relay they are enabled and keep their positions.
void ApplyRelayRule(CommunicationPage& page) {
  const bool relay = page.relayMode.position != 0;
  if (!relay) page.switchInterval.position = 0;
  page.switchInterval.enabled = page.switchOnHour.enabled = page.switchOnMinutes.enabled =
      page.runOnMinutes.enabled = relay;
}

// ---- The editor ----

namespace {
// Store key: the record's name bytes as text.
std::string KeyOf(const StationRecord& station) { return ToText(station.Key()); }

constexpr std::string_view kSection = "MLSTATION";
}  // namespace

// The fixed lists are built once, here; Open does not rebuild them.
StationEditor::StationEditor(StationEditorContext context) : c_(std::move(context)) {
  lists = FillStationPageLists(c_.vocabulary);
}

// Looks the message text up by section and key in the current language, passing the German text
// along.
MsgAnswer StationEditor::Ask(std::string_view section, std::string_view key, std::string_view german, MsgIcon icon,
                             MsgButtons buttons, MsgAnswer defaultAnswer) {
  return ShowBox(c_.rt.ui, c_.language.Message(section, key, german), icon, buttons, defaultAnswer);
}

// A fresh record with Init_Station defaults, which use the runtime clock.
StationRecord StationEditor::ResetStation() {
  StationRecord station;
  Init_Station(station, c_.rt.clock);
  return station;
}

// The alarm caption is set first because ApplyOperatingModeRule copies it. The channel sensor
// lists are filled under listFilling so that their pick handlers return. The station list then
// selects the workstation's current station, and Load_Show_Station shows it. A missing COM port is
// only reported; the editor still opens.
void StationEditor::Open() {
  form.alarm.rememberedCaption = c_.language.Caption(kSection, "Tab_4", "Niederschlagsalarm");
  newMode = listFilling = busy = false;
  reference = ResetStation();
  if (c_.ports.empty()) {
    MessageRequest box;
    box.caption = "KELMOS_CMD";
    box.text = "No COM port available!\r\n";
    box.icon = MsgIcon::Stop;
    c_.rt.ui.ShowMessage(box);
  }
  listFilling = true;
  Fill_Messbox(c_.store, c_.sensors, form.channels);
  listFilling = false;
  ReloadStationList(c_.workstation.record.CurrentStationName());
  Load_Show_Station();
}

// Names arrive from the store in CP1252 and are kept as UTF-8. An empty name selects nothing.
// Events are pumped while listFilling is still set, so selection handlers fired by the refill
// return without loading a station.
void StationEditor::ReloadStationList(const std::string& selected) {
  std::vector<std::string> names;
  int count = 0;
  LoadStatArray(c_.store, names, count);
  listFilling = true;
  stationNames.clear();
  for (const std::string& name : names) stationNames.push_back(Cp1252ToUtf8(std::string_view(name)));
  stationPosition = selected.empty() ? kNoEntry : SelectByText(stationNames, selected);
  c_.rt.ui.PumpEvents();
  listFilling = false;
}

// Nested calls return at once. The station named in the list is read from the store, and on any
// failed get, including an empty name, defaults replace it. The shown record becomes both the
// reference for change stamps and the shared current station.
void StationEditor::Load_Show_Station() {
  if (listFilling) return;
  listFilling = true;
  StationRecord station;
  station.SetName(TrimBlanks(ListText()));
  int status = 0;
  TDS_Station(c_.store, kOpGetEqual, station.bytes, KeyOf(station), status);
  if (status != kStoreOk) Init_Station(station, c_.rt.clock);
  Show_Data_MLStation(station);
  reference = station;
  c_.current.station = station;
  listFilling = false;
}

// Ignored while a list is being filled, so selections made by the code do not reload.
void StationEditor::PickStation(int position) {
  if (listFilling) return;
  stationPosition = position;
  Load_Show_Station();
}

// Keeps protectedState, which Read_Data_MLStation stores, in step with the control states.
void StationEditor::SetProtection(bool locked) {
  protectedState = locked;
  form.protection = ProtectionFor(locked);
}

// Clears numberFlag, so showing any record drops a pending station number change. The list
// selection follows the record's name unless lists are being filled. The record is non-const
// because ShowGeneralPage may reset SolarPlus. ShowAlarmPage runs after both rules, so the alarm
// checkboxes come from the record, not from the rule.
void StationEditor::Show_Data_MLStation(StationRecord& station) {
  SetProtection(station.WriteProtected() == 1);
  numberFlag = false;
  const std::string name = TrimBlanks(station.Name());
  if (name.empty()) {
    stationPosition = kNoEntry;
  } else if (!listFilling) {
    stationPosition = SelectByText(stationNames, name);
  }
  ShowGeneralPage(station, c_.vocabulary, c_.ports, form.general);
  ShowCommunicationPage(station, form.communication);
  ShowChannelRows(station, c_.sensors, form.channels, working);
  CopyVirtualBlocks(station, virtualCopy);
  ShowVirtualRows(virtualCopy, form.virtuals);
  form.general.enterShown = false;
  ApplyRelayRule(form.communication);
  ApplyOperatingModeRule(form);
  ShowAlarmPage(station, form.alarm);
}

// Fields without a page control come from the shared current station: both logger baud values, and
// the configured station number. The number typed on the general page is taken instead only after
// Enter was confirmed. The virtual channel blocks are copied back from virtualCopy.
void StationEditor::Read_Data_MLStation(StationRecord& station) {
  station.SetWriteProtected(Check(protectedState));
  ReadGeneralPage(form.general, c_.ports, station);
  ReadCommunicationPage(form.communication, station);
  ReadAlarmPage(form.alarm, station);
  ReadChannelRows(form.channels, working, station);
  CopyVirtualBlocks(virtualCopy, station);
  const StationRecord& current = c_.current.station;
  station.SetCom1BaudInLogger(current.Com1BaudInLogger());
  station.SetCom2BaudInLogger(current.Com2BaudInLogger());
  station.SetConfiguredStationNumber(numberFlag ? station.StationNumber() : current.ConfiguredStationNumber());
}

// Starts from the current station, so fields no page covers print as stored, then lays the form
// over them. Save instead starts from an all-zero record.
StationRecord StationEditor::SheetStation() {
  StationRecord station = c_.current.station;
  station.SetName(TrimBlanks(newMode ? newName : ListText()));
  Read_Data_MLStation(station);
  return station;
}

// Shows "Speichern ...." and pumps events so it is drawn before the store calls, then hides it.
// The get runs on a copy, and its status chooses update or insert. Returns the store status; a
// failure also shows a message box.
int StationEditor::Save_Data_MLStation(const StationRecord& station) {
  form.savingShown = true;
  FrameChanged();
  c_.rt.ui.PumpEvents();
  StationRecord probe = station;  // a get overwrites its buffer
  StationRecord stored = station;
  const std::string key = KeyOf(station);
  int status = 0;
  TDS_Station(c_.store, kOpGetEqual, probe.bytes, key, status);
  TDS_Station(c_.store, status == kStoreOk ? kOpUpdate : kOpInsert, stored.bytes, key, status);
  if (status != kStoreOk) {
    Ask(kSection, "msgText_18", "Datensatz konnte nicht gespeichert werden!", MsgIcon::Stop, MsgButtons::Ok,
        MsgAnswer::Ok);
  }
  form.savingShown = false;
  FrameChanged();
  c_.rt.ui.PumpEvents();
  return status;
}

// The focus goes back to the station list.
void StationEditor::LeaveNewMode() {
  newMode = false;
  focus = EditorFocus::StationList;
}

// The first click enters new mode with default data and the focus in the name edit. A second click
// cancels new mode and loads the listed station again.
void StationEditor::New() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  if (!newMode) {
    newMode = true;
    newName.clear();
    StationRecord station = ResetStation();
    Show_Data_MLStation(station);
    c_.current.station = station;
    focus = EditorFocus::NameEdit;
    return;
  }
  LeaveNewMode();
  Load_Show_Station();
  if (c_.current.station.WriteProtected() == 1) SetProtection(true);
}

// In new mode an empty name only moves the focus, and a name already in the store is refused with
// a message. In list mode an empty selection does nothing, and StampChangedAssignment compares the
// form's record with the reference before storing. The list then reloads and selects the saved
// name.
void StationEditor::Save() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  StationRecord station;  // all zero: fields no page shows are stored as zero bytes
  std::string name;
  if (newMode) {
    name = TrimBlanks(newName);
    if (name.empty()) {
      focus = EditorFocus::NameEdit;
      return;
    }
    StationRecord probe;
    probe.SetName(name);
    int status = 0;
    TDS_Station(c_.store, kOpGetEqual, probe.bytes, KeyOf(probe), status);
    if (status == kStoreOk) {
      Ask(kSection, "msgText_1", "Eine Station mit diesem Namen existiert bereits!", MsgIcon::Stop, MsgButtons::Ok,
          MsgAnswer::Ok);
      focus = EditorFocus::NameEdit;
      return;
    }
    station.SetName(name);
    Read_Data_MLStation(station);
    Save_Data_MLStation(station);
    LeaveNewMode();
  } else {
    name = ListText();
    if (TrimBlanks(name).empty()) return;
    station.SetName(TrimBlanks(name));
    Read_Data_MLStation(station);
    StampChangedAssignment(station, reference, c_.rt.clock);
    Save_Data_MLStation(station);
  }
  ReloadStationList(TrimBlanks(name));
}

// In new mode, erasing just drops the unsaved entry. Otherwise the question comes first, then a
// write protected current station is refused. A name the store does not hold deletes nothing, yet
// the form still resets. Both paths end with nothing selected and a form of defaults.
void StationEditor::Erase() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  if (newMode) {
    StationRecord station = ResetStation();
    Show_Data_MLStation(station);
    LeaveNewMode();
  } else {
    if (Ask(kSection, "msgText_2", "Wollen Sie die Station wirklich löschen?", MsgIcon::Question, MsgButtons::YesNo,
            MsgAnswer::Yes) != MsgAnswer::Yes) {
      return;
    }
    const std::string name = TrimBlanks(ListText());
    if (name.empty()) return;
    if (c_.current.station.WriteProtected() == 1) {
      Ask("SCSTATION", "msgText_47", "Die Station ist schreibgeschützt! Sie kann nicht gelöscht werden!",
          MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok);
      return;
    }
    StationRecord probe;
    probe.SetName(name);
    int status = 0;
    TDS_Station(c_.store, kOpGetEqual, probe.bytes, KeyOf(probe), status);
    if (status == kStoreOk) TDS_Station(c_.store, kOpDelete, probe.bytes, KeyOf(probe), status);
  }
  ReloadStationList("");
  StationRecord empty = ResetStation();
  Show_Data_MLStation(empty);
  focus = EditorFocus::StationList;
}

// Only stored stations can be copied. The form is read into the current station, so unsaved edits
// go into the copy. The dialog proposes "Kopie " plus the name, cut to the station name input
// length.
void StationEditor::Copy() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  if (newMode) {
    Ask(kSection, "msgText_3", "Es können nur gespeicherte Stationen kopiert werden!", MsgIcon::None,
        MsgButtons::Ok, MsgAnswer::Ok);
    return;
  }
  const std::string name = TrimBlanks(ListText());
  if (name.empty()) return;
  StationRecord station;
  station.SetName(name);
  Read_Data_MLStation(station);
  c_.current.station = station;
  copyDialog = StationCopyDialog{name, FirstCharacters("Kopie " + name, kStationNameInput)};
}

// Returns true, closing the dialog, when no dialog is open or the copy was written. It returns
// false, keeping the dialog open, for an empty target or a declined overwrite. The copy is always
// stored without write protection.
bool StationEditor::CopyOk() {
  if (!copyDialog) return true;
  StationRecord copy = c_.current.station;
  copy.SetWriteProtected(0);
  const std::string target = TrimBlanks(copyDialog->target);
  if (target.empty()) return false;
  copy.SetName(target);
  StationRecord probe = copy;
  int status = 0;
  TDS_Station(c_.store, kOpGetEqual, probe.bytes, KeyOf(copy), status);
  if (status == kStoreOk) {
    if (Ask("MLSTATIONCOPY", "msgText_1", "Wollen Sie den vorhandenen Datensatz überschreiben?", MsgIcon::Question,
            MsgButtons::YesNo, MsgAnswer::Yes) != MsgAnswer::Yes) {
      return false;
    }
    TDS_Station(c_.store, kOpUpdate, copy.bytes, KeyOf(copy), status);
  } else {
    TDS_Station(c_.store, kOpInsert, copy.bytes, KeyOf(copy), status);
  }
  // The copy becomes the current station; until here (a No, an empty name) it stays as it was.
  c_.current.station = copy;
  listFilling = true;
  ReloadStationList(target);
  listFilling = false;
  copyDialog.reset();
  return true;
}

// Toggles write protection after a Yes. Only the form and the shared current station change here;
// Read_Data_MLStation carries protectedState into the next saved record.
void StationEditor::ClickLock() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  const bool lock = !protectedState;
  const MsgAnswer answer =
      lock ? Ask(kSection, "msgText_47", "Wollen Sie die Konfiguration mit einem Schreibschutz versehen?",
                 MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes)
           : Ask(kSection, "msgText_48", "Wollen Sie den Schreibschutz von der Konfiguration entfernen?",
                 MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
  if (answer != MsgAnswer::Yes) return;
  SetProtection(lock);
  c_.current.station.SetWriteProtected(Check(lock));
  // Shown again with what the pages hold, so edits not yet saved survive the lock.
  StationRecord shown = c_.current.station;
  Read_Data_MLStation(shown);
  Show_Data_MLStation(shown);
}

// Remembers the number text on entry, so focus out can compare values.
void StationEditor::StationNumberFocusIn() { numberOnFocus_ = form.general.stationNumber; }

// Compares numeric values, so "7" and "0007" count as unchanged. A real change shows the Enter
// button.
void StationEditor::StationNumberFocusOut() {
  if (NumericValue(form.general.stationNumber) != NumericValue(numberOnFocus_)) form.general.enterShown = true;
}

// Only OK sets numberFlag. Cancel clears it, and Read_Data_MLStation then keeps the configured
// number from the current station.
void StationEditor::Enter() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  const MsgAnswer answer = Ask("TMALLGEMEIN", "msgText_1",
                               "Benutzen Sie diese Funktion nur wenn Sie die Stationsnummer ändern müssen um einen "
                               "KELMOS anzusprechen.\r\nIst dies der Fall, dann klicken Sie auf OK ansonsten auf "
                               "Abbrechen.",
                               MsgIcon::Exclamation, MsgButtons::OkCancel, MsgAnswer::Cancel);
  numberFlag = answer == MsgAnswer::Ok;
}

// Sets the cancel request before anything else, so a running transfer sees it even when the close
// is refused because a command is busy. The workstation record is written through
// GetSetArbeitsplatz only when a station is selected and SetCurrentStationName returns true.
// Returns whether the window may close, which is false while a command runs or the link is busy.
bool StationEditor::Close() {
  c_.rt.flags.CancelRequested = true;
  if (busy) return false;
  const std::string name = TrimBlanks(ListText());
  if (!name.empty() && c_.workstation.record.SetCurrentStationName(name)) {
    GetSetArbeitsplatz(c_.rt, c_.store, c_.language, c_.workstation, c_.current, 1, c_.workDir);
  }
  return !c_.rt.flags.LinkBusy.load();
}

// The station type and capability for solar plus come from the current station.
void StationEditor::PickOperatingMode(int position) {
  form.general.operatingMode.position = position;
  ApplyOperatingModeRule(form);
  const bool offered = SolarPlusOfferedAfterPick(c_.current.station, position);
  form.general.solarPlus.visible = form.general.solarPlus.enabled = offered;
}

void StationEditor::PickRelay(int position) {
  form.communication.relayMode.position = position;
  ApplyRelayRule(form.communication);
}

// Ignored while lists are filled.
void StationEditor::PickSensor(int channel, int position) {
  if (listFilling) return;
  TMMESSEN_CBSENSOR_CBN_SELCHANGE(channel, position, form.channels, working, c_.sensors);
}

// Reads the channel rows into working first, so the dialog sees edits not yet saved.
DetailsDialog StationEditor::OpenDetails(int channel) {
  Read_KanalBelegung(form.channels, working);
  detailChannel = channel;
  return DetailsDialogOf(channel, working);
}

// listFilling covers the dialog setup, so PickFormula ignores the formula list while it is filled.
VirtualDialog StationEditor::OpenVirtual(int index) {
  Read_KanalBelegung(form.channels, working);
  detailChannel = index;
  listFilling = true;
  VirtualDialog dialog = OpenVirtualDialog(virtualCopy, index, working, c_.vocabulary, c_.language);
  listFilling = false;
  return dialog;
}

void StationEditor::VirtualOk(const VirtualDialog& dialog) {
  VirtualDialogOk(dialog, virtualCopy, form.virtuals, c_.vocabulary);
}

void StationEditor::VirtualErase(VirtualDialog& dialog) {
  VirtualDialogErase(dialog, virtualCopy, form.virtuals, c_.vocabulary, c_.language);
}

// Each formula pick lays the dialog out again for that formula.
void StationEditor::PickFormula(VirtualDialog& dialog, int position) {
  if (listFilling) return;
  dialog.formula = position;
  ApplyFormulaLayout(dialog, c_.vocabulary, c_.language);
}

bool StationEditor::PartnerOk(const VectorPartnerDialog& dialog) {
  return VectorPartnerOk(dialog, working, c_.rt.ui, c_.language);
}

void StationEditor::LockPages() { SetProtection(true); }

// The progress bar starts at 0, and the saving text is hidden.
void StationEditor::TransferStarted(int progressMaximum) {
  form.progressMaximum = progressMaximum;
  form.progress = 0;
  form.savingShown = false;
  FrameChanged();
}

void StationEditor::TransferProgress(int value) {
  form.progress = value;
  FrameChanged();
}

// A maximum of 0 together with progress 0 resets the progress display.
void StationEditor::TransferEnded() {
  form.progressMaximum = 0;
  form.progress = 0;
  FrameChanged();
}

// listFilling makes PickSensor ignore the refill.
void StationEditor::FillMeasuringChannels() {
  listFilling = true;
  Fill_Messbox(c_.store, c_.sensors, form.channels);
  listFilling = false;
}

// The names passed in are ignored; ReloadStationList reads them from the store again.
void StationEditor::StationListReloaded(const std::vector<std::string>& /*names*/, const std::string& selected) {
  ReloadStationList(selected);
}

}  // namespace kelmos
