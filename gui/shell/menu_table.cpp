/*
 * Holds the fixed menu layout as a constexpr array in display order, each top-level popup followed
 * by the items it holds. The table is served as a span or looked up by id. The order matters
 * because the main window creates popups as it meets them and places each later item into the
 * popup already made for its parent id.
 */
#include "shell/menu_table.h"

#include <algorithm>
#include <array>

namespace kelmos::gui {

namespace {

using namespace menu_id;

// Ids run from 6000 to 6030 without gaps, one entry each. Entries with an empty key are never
// localised: the export and import items keep their built-in text, and the three
// kHiddenItemCaption items stay "---" until set by id. Info, Sprache, Hilfe and Exit sit directly
// on the menu bar as plain commands.
constexpr std::array kItems{
    MenuItem{kOnline, 0, true, "Online", "mnuOnline"},
    MenuItem{kInstantValues, kOnline, false, "Momentanwerte", "mnuMom"},
    MenuItem{kMeanValues, kOnline, false, "Mittelwerte", "mnuMittel"},
    MenuItem{kPrecipitation, kOnline, false, "Niederschlag Ereignisse", "mnuRegen"},
    MenuItem{kCardReader, kOnline, false, "Lesegerät", "mnuCF"},
    MenuItem{kLastMeanValue, kOnline, false, "Letzter Mittelwert", "mnuLastMW"},
    MenuItem{kView, 0, true, "Anzeige", "mnuAnzeige"},
    MenuItem{kMeasuredData, kView, false, "Messdaten", "mnuMessdaten"},
    MenuItem{kStatusCodes, kView, false, kHiddenItemCaption, ""},
    MenuItem{kUtilities, 0, true, "Utilities", "nmuUtil"},
    MenuItem{kFactoryReset, kUtilities, false, "KELMOS Factory Reset", "mnuFR"},
    MenuItem{kReboot, kUtilities, false, "KELMOS Reboot", "mnuR"},
    MenuItem{kClearCard, kUtilities, false, "KELMOS Clear CF", "mnuCCF"},
    MenuItem{kCriticalError, kUtilities, false, "KELMOS Critical Error", "mnuCE"},
    MenuItem{kStationExport, kUtilities, false, "Station Export", ""},
    MenuItem{kStationImport, kUtilities, false, "Station Import", ""},
    MenuItem{kSensorExport, kUtilities, false, "Sensor Export", ""},
    MenuItem{kSensorImport, kUtilities, false, "Sensor Import", ""},
    MenuItem{kSettings, 0, true, "Einstellungen", "mnuSetup"},
    MenuItem{kWorkstation, kSettings, false, "Aktuelle Station", "mnuWorkstation"},
    MenuItem{kStationConfig, kSettings, false, "KELMOS Konfiguration", "mnuTSetup"},
    MenuItem{kClock, kSettings, false, "KELMOS Uhr", "mnuTClock"},
    MenuItem{kSensor, kSettings, false, "Sensor", "mnuSensor"},
    MenuItem{kModem, kSettings, false, "Modem", "mnuModem"},
    MenuItem{kCsvFormat, kSettings, false, "CSV Format Einstellung", "mnuCSV"},
    MenuItem{kIdentity, kSettings, false, kHiddenItemCaption, ""},
    MenuItem{kMasterMode, kSettings, false, kHiddenItemCaption, ""},
    MenuItem{kInfo, 0, false, "Info", "mnuInfo"},
    MenuItem{kLanguage, 0, false, "Sprache", "mnuSprache"},
    MenuItem{kHelp, 0, false, "Hilfe", "mnuHilfe"},
    MenuItem{kExit, 0, false, "Exit", "mnuEnde"},
};

}  // namespace

std::span<const MenuItem> MenuTable() { return kItems; }

// A linear search over the 31 entries; an unknown id such as 0 gives nullptr.
const MenuItem* FindMenuItem(int id) {
  const auto found = std::find_if(kItems.begin(), kItems.end(), [id](const MenuItem& item) { return item.id == id; });
  return found == kItems.end() ? nullptr : &*found;
}

}  // namespace kelmos::gui
