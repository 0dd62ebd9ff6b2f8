#pragma once
// The station editor MLSTATION as plain data and rules, shared by the desktop window and
// the command line: the pages "Allgemein", "Kommunikation" and "Niederschlagsalarm" as
// form states (what the controls show), the mapping between them and the station record,
// the page rules, and the editor's commands (new, save, erase, copy, write protection,
// the station number's "Enter", close) with every message and question going through
// the front end. The window only copies controls into the form state and back.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime.h"
#include "model/channel_page.h"
#include "model/retrieval.h"
#include "model/station_editor_lists.h"
#include "model/station_record.h"
#include "model/virtual_channels.h"
#include "model/workstation.h"

namespace kelmos {

class Language;
struct RecordStore;
struct Vocabulary;

// An entry of "Com-Port:": the port's number (0: the TCP port server) and its text.
struct PortChoice {
  int number = 0;
  std::string text;
};

// The entries of the pages' fixed lists.
struct StationPageLists {
  std::vector<std::string> stationTypes;       // "KELMOS 100" .. "KELMOS 124"
  std::vector<std::string> meanIntervals;      // "1 min" .. "60 min"
  std::vector<std::string> baudRates;          // "9600", "19200", "38400"
  std::vector<std::string> handshakes;
  std::vector<std::string> connectionKinds;
  std::vector<std::string> timeouts;           // "1 sec" .. "30 sec"
  std::vector<std::string> maxErrors;          // 0 .. 15
  std::vector<std::string> maxConnectTimes;    // "0 sec" .. "120 sec"
  std::vector<std::string> connectPauses;      // "0 sec" .. "15 sec"
  std::vector<std::string> maxRedials;         // 0 .. 15
  std::vector<std::string> relayModes;
  std::vector<std::string> switchIntervals;    // "---", "1 h" .. "24 h", "permanent On"
  std::vector<std::string> switchOnHours;      // "0 h" .. "23 h"
  std::vector<std::string> switchOnMinutes;    // "1 min" .. "240 min"
  std::vector<std::string> runOnMinutes;       // "1 min" .. "60 min"
  std::vector<std::string> alarmTimes;         // "00:10" .. "24:00"
  std::vector<std::string> alarmCommandPauses; // "1 sec" .. "15 sec"
  std::vector<std::string> alarmMaxConnectTimes;
  std::vector<std::string> alarmConnectPauses;
  std::vector<std::string> alarmMaxRedials;
  std::vector<std::string> alarmDialPauses;    // "30 sec" .. "60 sec"
  std::vector<std::string> switchOnPauses;     // "5 sec" .. "240 sec"
  // "Messkanäle": the rows' lists of channels 1..24.
  std::vector<std::string> channelIntervals;   // "1 sec" .. "60 sec"
  std::vector<std::string> extraChannels;      // "---", "1", "2", "3"
  std::vector<std::string> warmUps;            // "2 sec" .. "50 sec", "permanent On"
  // MLVSDEF.
  std::vector<std::string> decimals;           // 0 .. 6
  std::vector<std::string> processings;        // processing texts 0..11
  std::vector<std::string> formulas;           // formula texts 0..4
};
StationPageLists FillStationPageLists(const Vocabulary& vocabulary);
// "Betriebsart:": all five operating modes for a "KELMOS 100", the first two otherwise.
std::vector<std::string> OperatingModeEntries(const Vocabulary& vocabulary, int stationType);

// Page "Allgemein".
struct GeneralPage {
  int stationType = kNoEntry;  // list, never enabled
  std::string stationNumber;   // "0000"
  bool enterShown = false;
  std::string serialNumber;
  std::string lastConfig;      // "DD.MM.YYYY  HH:NN:SS"
  CheckChoice solarPlus;
  std::string solarPlusCapable;  // hidden
  std::vector<std::string> operatingModes;
  ListChoice operatingMode;
  int timeHandling = kNoEntry;   // hidden list without entries
  ListChoice meanInterval;
  CheckChoice storeExtremes;
  int comPort = kNoEntry;        // position in the port list
  std::int32_t shownPcPort = 0;  // the port number shown; kept when no entry is chosen
  std::string hostName;
  std::string hostPort;
  int pcBaud = kNoEntry;
  int pcHandshake = kNoEntry;
  int connectionKind = kNoEntry;
  int timeout = kNoEntry;
  int maxErrors = kNoEntry;
  std::string modemPhone;
  int maxConnectTime = kNoEntry;
  int connectPause = kNoEntry;
  int maxRedial = kNoEntry;
};

// Page "Kommunikation".
struct CommunicationPage {
  int com1Baud = kNoEntry;
  int com1Handshake = kNoEntry;
  int com2Baud = kNoEntry;
  ListChoice relayMode;
  ListChoice switchInterval;
  ListChoice switchOnHour;
  ListChoice switchOnMinutes;
  ListChoice runOnMinutes;
};

// Page "Niederschlagsalarm".
struct AmountAlarmGroup {
  bool active = false;
  std::string amount;  // "#0.0"
  int period = kNoEntry;
  int reset = kNoEntry;
};
struct AlarmPage {
  bool shown = true;             // the page's controls; hidden it is captioned " --- "
  std::string caption;
  std::string rememberedCaption; // the caption the page had when the window opened
  CheckChoice alarmSystem;
  bool rainStartAlarm = false;
  int rainStartReset = kNoEntry;
  bool rainEndAlarm = false;
  int rainEndDelay = kNoEntry;
  std::array<AmountAlarmGroup, 2> amounts;
  std::string modemReset;
  std::array<std::string, 3> modemInit;
  std::string dialCommand;
  std::string phone1;
  std::string phone2;
  int commandPause = kNoEntry;
  int maxConnectTime = kNoEntry;
  int connectPause = kNoEntry;
  int maxRedial = kNoEntry;
  int dialPause = kNoEntry;
  int switchOnPause = kNoEntry;
};

// Input lengths of the pages' edit fields.
inline constexpr std::size_t kStationNameInput = 32;
inline constexpr std::size_t kStationNumberInput = 4;
inline constexpr std::size_t kHostNameInput = 56;
inline constexpr std::size_t kHostPortInput = 5;
inline constexpr std::size_t kAlarmModemInput = 40;
inline constexpr std::size_t kAlarmPhoneInput = 21;

// Lock icons and what write protection disables. "Speichern" is enabled in both states.
struct ProtectionControls {
  bool closedLockShown = false;
  bool openLockShown = true;
  bool pagesEnabled = true;
  bool sendEnabled = true;
  bool requestEnabled = true;
  bool eraseEnabled = true;
  bool saveEnabled = true;
  bool operator==(const ProtectionControls&) const = default;
};
ProtectionControls ProtectionFor(bool writeProtected);

// Everything the window shows.
struct StationForm {
  GeneralPage general;
  CommunicationPage communication;
  ChannelPage channels;
  VirtualPage virtuals;
  AlarmPage alarm;
  ProtectionControls protection;
  bool savingShown = false;   // "Speichern ...."
  int progressMaximum = 0;    // the transfer's bar, shown while progressMaximum > 0
  int progress = 0;
};

// "DD.MM.YYYY  HH:NN:SS" and back by character positions (a text that holds no valid
// date reads as 0).
std::string FormatConfigTime(double oleDate);
double ParseConfigTime(std::string_view text);
// An alarm amount in the mask "#0.0".
std::string FormatAmount(double amount);

// The pages and the record. Showing "Allgemein" sets a SolarPlus other than 1 to 0 in
// the record; reading "Niederschlagsalarm" rewrites an amount below 0.1 in its field.
void ShowGeneralPage(StationRecord& station, const Vocabulary& vocabulary, const std::vector<PortChoice>& ports,
                     GeneralPage& page);
void ReadGeneralPage(const GeneralPage& page, const std::vector<PortChoice>& ports, StationRecord& station);
void ShowCommunicationPage(const StationRecord& station, CommunicationPage& page);
void ReadCommunicationPage(const CommunicationPage& page, StationRecord& station);
void ShowAlarmPage(const StationRecord& station, AlarmPage& page);
void ReadAlarmPage(AlarmPage& page, StationRecord& station);

// "Solar Plus" as Show_Data_MLStation offers it, and after the user picked an operating
// mode (current: the editor's current station).
bool SolarPlusOffered(int stationType, int solarPlusCapable);
bool SolarPlusOfferedAfterPick(const StationRecord& current, int operatingModePosition);
// The operating-mode rule for the position shown in "Betriebsart:".
void ApplyOperatingModeRule(StationForm& form);
// The relay rule for the position shown in "Schaltrelais (Modem):".
void ApplyRelayRule(CommunicationPage& page);

// Where the window puts the focus after a command.
enum class EditorFocus { Unchanged, NameEdit, StationList };

// What the editor works with; the store, language, sensor cache and current definitions
// outlive it.
struct StationEditorContext {
  const Runtime& rt;
  RecordStore& store;
  const Language& language;
  const Vocabulary& vocabulary;
  SensorCache& sensors;
  WorkstationSettings& workstation;
  CurrentDefinitions& current;   // current.station: the editor's current station
  std::filesystem::path workDir = ".";
  std::vector<PortChoice> ports;  // "Com-Port:" entries; empty when the PC has none
};

// MLSTATIONCOPY.
struct StationCopyDialog {
  std::string source;  // "Kopiere: "
  std::string target;  // "nach:", at most 32 characters
};

class StationEditor final : public RetrievalWindow {
 public:
  explicit StationEditor(StationEditorContext context);

  // Opening the window: lists filled, the workstation's current station selected and shown.
  void Open();
  // Shows the station named by the list (not while the list is being filled).
  void Load_Show_Station();
  // The user picked entry position of the station list.
  void PickStation(int position);

  void Show_Data_MLStation(StationRecord& station);
  void Read_Data_MLStation(StationRecord& station);
  // Updates or inserts the record; the store's status (nonzero: the failure was shown).
  int Save_Data_MLStation(const StationRecord& station);
  // "Drucken": the station the sheet shows - the current station named as the editor names
  // it and with the pages read into it, so unsaved edits print.
  StationRecord SheetStation();

  void New();     // "Neu"
  void Save();    // "Speichern"
  void Erase();   // "Löschen"
  void Copy();    // "Kopieren": opens copyDialog
  // MLSTATIONCOPY "OK"; true when the dialog closes.
  bool CopyOk();
  void CopyCancel() { copyDialog.reset(); }
  void ClickLock();  // either lock icon
  void StationNumberFocusIn();
  void StationNumberFocusOut();
  void Enter();  // the station number's "Enter"
  // "Schließen"; true when the window may close.
  bool Close();

  void PickOperatingMode(int position);
  void PickRelay(int position);
  void PickSensor(int channel, int position);
  // The Details button of channel 1..24: which dialog to open (channel names refreshed).
  DetailsDialog OpenDetails(int channel);
  // The ">>>" button of virtual row index 0..9.
  VirtualDialog OpenVirtual(int index);
  void VirtualOk(const VirtualDialog& dialog);
  void VirtualErase(VirtualDialog& dialog);
  // MLVSDEF's "Formel:" picked (not while its lists are being filled): the layout follows.
  void PickFormula(VirtualDialog& dialog, int position);
  // The Details dialogs of the current detail channel: MLVPDEF and MLEMKDEF. "OK" of
  // MLVPDEF is false when the partner was refused (the dialog stays open).
  VectorPartnerDialog OpenPartner() const { return OpenVectorPartnerDialog(working, detailChannel); }
  bool PartnerOk(const VectorPartnerDialog& dialog);
  std::string OpenSensitivity() const { return OpenSensitivityDialog(working, detailChannel); }
  void SensitivityOk(std::string_view text) { kelmos::SensitivityOk(text, working, detailChannel); }

  // The trimmed text of the station list (or "" when nothing is chosen).
  std::string ListText() const { return EntryText(stationNames, stationPosition); }

  // The transfers' view of the window.
  bool NewMode() const override { return newMode; }
  std::string ListName() const override { return ListText(); }
  void ReadStation(StationRecord& station) override { Read_Data_MLStation(station); }
  void SaveStation(const StationRecord& station) override { Save_Data_MLStation(station); }
  void ShowStation(StationRecord& station) override { Show_Data_MLStation(station); }
  void LockPages() override;
  void TransferStarted(int progressMaximum) override;
  void TransferProgress(int value) override;
  void TransferEnded() override;
  void FillMeasuringChannels() override;
  void StationListReloaded(const std::vector<std::string>& names, const std::string& selected) override;

  // The editor state.
  StationForm form;
  StationPageLists lists;
  std::vector<std::string> stationNames;  // UTF-8, key order
  int stationPosition = kNoEntry;
  std::string newName;     // the name edit field of new mode
  bool newMode = false;
  bool listFilling = false;
  bool protectedState = false;
  bool numberFlag = false;
  StationRecord reference;
  ChannelWorkingLists working;
  StationRecord virtualCopy;  // the working copy of the ten virtual channels
  int detailChannel = 0;
  std::optional<StationCopyDialog> copyDialog;
  EditorFocus focus = EditorFocus::Unchanged;
  // Called whenever the saving label or the transfer's frame changes in the middle of a
  // command, just before the editor lets events run, so a window can draw them at once.
  std::function<void()> frameChanged;

 private:
  void FrameChanged() const {
    if (frameChanged) frameChanged();
  }
  void SetProtection(bool locked);
  void LeaveNewMode();
  void ReloadStationList(const std::string& selected);
  StationRecord ResetStation();
  MsgAnswer Ask(std::string_view section, std::string_view key, std::string_view german, MsgIcon icon,
                MsgButtons buttons, MsgAnswer defaultAnswer);

  StationEditorContext c_;
  std::string numberOnFocus_;
};

}  // namespace kelmos
