/*
 * Captions are grouped by the language section they belong to, with one constant per control, and
 * the tab captions form an array so that a page's caption is found by its index. All of them are
 * constexpr values built from string literals, so every window and sheet can include this header
 * and use them directly. CaptionText resolves any of them through Language::Caption.
 * SensorWindowTitle resolves the sensor title and appends the master-mode suffix, which stays
 * untranslated.
 */
#pragma once
// The captions of the editors' controls that the printed sheets repeat: each one's language
// section, key and German text, kept here once so a window and its sheet always say the same.
#include <string>
#include <string_view>

namespace kelmos {

// Only a reference to Language is taken, so a forward declaration is enough here.
class Language;

// All three members view string literals, so the constants can be constexpr and never dangle.
struct CaptionKey {
  std::string_view section;
  std::string_view key;
  // Passed as the third argument of Language::Caption, next to section and key.
  std::string_view german;
};

// The caption in the current language (UTF-8): the German text, or the language file's.
std::string CaptionText(const Language& language, const CaptionKey& caption);

// The sensor editor's window caption, with its suffix in master mode.
std::string SensorWindowTitle(const Language& language, bool masterMode);

namespace captions {

// MLSTATION: the window, its name line and its tab pages.
inline constexpr CaptionKey kStationName{"MLSTATION", "lbl1", "Station:"};
// Entry i holds the key "Tab_i", so the array index is the tab page's index; adding a page means
// keeping this order.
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
// "Label2" also names kStationNumber in TMALLGEMEIN; a caption is identified only by its section
// and key together.
inline constexpr CaptionKey kCom1Baud{"TMKOMMUNIKATION", "Label2", "Baudrate:"};
inline constexpr CaptionKey kCom1Handshake{"TMKOMMUNIKATION", "Label3", "Handshake:"};
inline constexpr CaptionKey kCom2Group{"TMKOMMUNIKATION", "Frame2", "COM2  / RS485"};
// Has the same German text as kCom1Baud but its own key, so a language file can word the two
// differently.
inline constexpr CaptionKey kCom2Baud{"TMKOMMUNIKATION", "Label4", "Baudrate:"};
inline constexpr CaptionKey kModemGroup{"TMKOMMUNIKATION", "Frame3", "Modemsteuerung"};
inline constexpr CaptionKey kRelayMode{"TMKOMMUNIKATION", "Label5", "Schaltrelais (Modem):"};
inline constexpr CaptionKey kSwitchInterval{"TMKOMMUNIKATION", "Label6", "Schaltintervall:"};
inline constexpr CaptionKey kSwitchOnHour{"TMKOMMUNIKATION", "Label7", "Einschaltzeitpunkt:"};
inline constexpr CaptionKey kSwitchOnMinutes{"TMKOMMUNIKATION", "Label8", "Einschaltdauer (Minuten):"};
inline constexpr CaptionKey kRunOnMinutes{"TMKOMMUNIKATION", "Label10", "Nachlauf (Minuten):"};

// TMMESSEN ("Messkanäle"): the column titles and the reed contact's check box.
inline constexpr CaptionKey kChannelColumn{"TMMESSEN", "Label1", "Kanal"};
// These column titles share their keys Label1 to Label3 with the virtual channel columns; only the
// section tells them apart.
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

// MLSENSOR: the sensor editor.
inline constexpr CaptionKey kSensorTitle{"MLSENSOR", "Title", "Sensordefinition"};
// This is a plain string, not a CaptionKey. SensorWindowTitle appends it untranslated, leading
// blanks included.
inline constexpr std::string_view kSensorMasterSuffix = "       *** Mastermode ***";
inline constexpr CaptionKey kSensorName{"MLSENSOR", "Label1", "Sensor:"};
inline constexpr CaptionKey kDesignation{"MLSENSOR", "Label2", "Bezeichnung:"};
inline constexpr CaptionKey kShortName{"MLSENSOR", "Label3", "Kurzbezeichnung:"};
inline constexpr CaptionKey kUnit{"MLSENSOR", "Label4", "Einheit:"};
inline constexpr CaptionKey kDecimals{"MLSENSOR", "Label5", "Dezimalstellen:"};
inline constexpr CaptionKey kDocument{"MLSENSOR", "Label6", "Sensordokument (pdf):"};
inline constexpr CaptionKey kChannelType{"MLSENSOR", "Label7", "Kanaltyp:"};
inline constexpr CaptionKey kRange{"MLSENSOR", "Label8", "Messbereich"};
inline constexpr CaptionKey kScaling{"MLSENSOR", "Label10", "Skalierungsart:"};
inline constexpr CaptionKey kSignalMin{"MLSENSOR", "Label11", "Signal Minimum:"};
inline constexpr CaptionKey kSignalMax{"MLSENSOR", "Label12", "Signal Maximum:"};
inline constexpr CaptionKey kValueMin{"MLSENSOR", "Label13", "Wert Minimum:"};
inline constexpr CaptionKey kValueMax{"MLSENSOR", "Label14", "Wert Maximum:"};
// These read like kValueMin and kValueMax in spirit but differ from them by key; pick a caption by
// its key, not by its text.
inline constexpr CaptionKey kLimitMin{"MLSENSOR", "Label15", "Minimum:"};
inline constexpr CaptionKey kLimitMax{"MLSENSOR", "Label16", "Maximum:"};
inline constexpr CaptionKey kBelow{"MLSENSOR", "Label17", "Unterschreitung:"};
inline constexpr CaptionKey kAbove{"MLSENSOR", "Label18", "Überschreitung:"};
inline constexpr CaptionKey kSpecialGroup{"MLSENSOR", "Frame5", "Sonderfunktion"};
inline constexpr CaptionKey kProcessing{"MLSENSOR", "Label19", "Messwertverarbeitung:"};
// The German text contains "x" literally; nothing in this file puts a number in its place.
inline constexpr CaptionKey kMmPerImpulse{"MLSENSOR", "Label20", "1 Impuls = x mm Niederschlag:"};
inline constexpr CaptionKey kSensorType{"MLSENSOR", "Label21", "Sensortyp:"};

}  // namespace captions
}  // namespace kelmos
