#pragma once
// The captions of the editors' controls that the printed sheets repeat: each one's language
// section, key and German text, kept here once so a window and its sheet always say the same.
#include <string>
#include <string_view>

namespace kelmos {

class Language;

struct CaptionKey {
  std::string_view section;
  std::string_view key;
  std::string_view german;
};

// The caption in the current language (UTF-8): the German text, or the language file's.
std::string CaptionText(const Language& language, const CaptionKey& caption);

namespace captions {

// MLSTATION: the window, its name line and its tab pages.
inline constexpr CaptionKey kStationName{"MLSTATION", "lbl1", "Station:"};
inline constexpr CaptionKey kStationTabs[] = {
    {"MLSTATION", "Tab_0", "Allgemein"},
    {"MLSTATION", "Tab_1", "Kommunikation"},
    {"MLSTATION", "Tab_2", "Messkanäle"},
    {"MLSTATION", "Tab_3", "virtuelle Kanäle"},
    {"MLSTATION", "Tab_4", "Niederschlagsalarm"},
};

// TMALLGEMEIN ("Allgemein").
inline constexpr CaptionKey kStationType{"TMALLGEMEIN", "Label1", "Stationstyp"};
inline constexpr CaptionKey kStationNumber{"TMALLGEMEIN", "Label2", "Stationsnummer:"};
inline constexpr CaptionKey kSerialNumber{"TMALLGEMEIN", "Label3", "Seriennummer:"};
inline constexpr CaptionKey kLastConfig{"TMALLGEMEIN", "Label4", "Letzte Konfiguration:"};
inline constexpr CaptionKey kOperatingMode{"TMALLGEMEIN", "Label5", "Betriebsart:"};
inline constexpr CaptionKey kMeanInterval{"TMALLGEMEIN", "Label6", "Mittelwertzeit"};
inline constexpr CaptionKey kStoreExtremes{"TMALLGEMEIN", "Check2", "Extremwertspeicherung:"};

// TMKOMMUNIKATION ("Kommunikation"): three groups.
inline constexpr CaptionKey kCom1Group{"TMKOMMUNIKATION", "Frame1", "COM1 / RS 232"};
inline constexpr CaptionKey kCom1Baud{"TMKOMMUNIKATION", "Label2", "Baudrate:"};
inline constexpr CaptionKey kCom1Handshake{"TMKOMMUNIKATION", "Label3", "Handshake:"};
inline constexpr CaptionKey kCom2Group{"TMKOMMUNIKATION", "Frame2", "COM2  / RS485"};
inline constexpr CaptionKey kCom2Baud{"TMKOMMUNIKATION", "Label4", "Baudrate:"};
inline constexpr CaptionKey kModemGroup{"TMKOMMUNIKATION", "Frame3", "Modemsteuerung"};
inline constexpr CaptionKey kRelayMode{"TMKOMMUNIKATION", "Label5", "Schaltrelais (Modem):"};
inline constexpr CaptionKey kSwitchInterval{"TMKOMMUNIKATION", "Label6", "Schaltintervall:"};
inline constexpr CaptionKey kSwitchOnHour{"TMKOMMUNIKATION", "Label7", "Einschaltzeitpunkt:"};
inline constexpr CaptionKey kSwitchOnMinutes{"TMKOMMUNIKATION", "Label8", "Einschaltdauer (Minuten):"};
inline constexpr CaptionKey kRunOnMinutes{"TMKOMMUNIKATION", "Label10", "Nachlauf (Minuten):"};

// TMMESSEN ("Messkanäle"): the column titles and the reed contact's check box.
inline constexpr CaptionKey kChannelColumn{"TMMESSEN", "Label1", "Kanal"};
inline constexpr CaptionKey kSensorColumn{"TMMESSEN", "Label2", "Sensor"};
inline constexpr CaptionKey kLcdNameColumn{"TMMESSEN", "Label3", "Bezeichnung (LCD)"};
inline constexpr CaptionKey kIntervalColumn{"TMMESSEN", "Label4", "Messintervall"};
inline constexpr CaptionKey kExtraChannelColumn{"TMMESSEN", "Label5", "E-Kanal"};
inline constexpr CaptionKey kWarmUpColumn{"TMMESSEN", "Label6", "Vorlauf"};
inline constexpr CaptionKey kDetailsColumn{"TMMESSEN", "Label7", "Details"};
inline constexpr CaptionKey kSingleValues{"TMMESSEN", "chkRegen", "Einzelwerte"};

// MLVIRTUELL ("virtuelle Kanäle"): the column titles.
inline constexpr CaptionKey kVirtualChannelColumn{"MLVIRTUELL", "Label1", "Kanal"};
inline constexpr CaptionKey kVirtualSensorColumn{"MLVIRTUELL", "Label2", "Sensor"};
inline constexpr CaptionKey kVirtualSettingsColumn{"MLVIRTUELL", "Label3", "Einstellungen:"};

}  // namespace captions
}  // namespace kelmos
