#pragma once
// The menu MLSTART_TOPMENU of the main window: every item with its command id, its
// German caption and the key of its caption in the language file (section MLMAIN).
#include <span>
#include <string_view>

namespace kelmos::gui {

namespace menu_id {
inline constexpr int kOnline = 6000, kInstantValues = 6001, kMeanValues = 6002, kPrecipitation = 6003;
inline constexpr int kCardReader = 6004, kLastMeanValue = 6005;
inline constexpr int kView = 6006, kMeasuredData = 6007, kStatusCodes = 6008;
inline constexpr int kUtilities = 6009, kFactoryReset = 6010, kReboot = 6011, kClearCard = 6012;
inline constexpr int kCriticalError = 6013, kStationExport = 6014, kStationImport = 6015;
inline constexpr int kSensorExport = 6016, kSensorImport = 6017;
inline constexpr int kSettings = 6018, kWorkstation = 6019, kStationConfig = 6020, kClock = 6021;
inline constexpr int kSensor = 6022, kModem = 6023, kCsvFormat = 6024, kIdentity = 6025, kMasterMode = 6026;
inline constexpr int kInfo = 6027, kLanguage = 6028, kHelp = 6029, kExit = 6030;
}  // namespace menu_id

inline constexpr std::string_view kMenuSection = "MLMAIN";
// The caption of the master-mode items until master mode gives them their text.
inline constexpr std::string_view kHiddenItemCaption = "---";

struct MenuItem {
  int id;
  int popup;                  // id of the popup that holds the item; 0 on the menu bar
  bool isPopup;
  std::string_view caption;   // German, as built in
  std::string_view key;       // caption key in MLMAIN; empty when the caption is never localised
};

// Every item in menu order (popups before their items).
std::span<const MenuItem> MenuTable();
const MenuItem* FindMenuItem(int id);

}  // namespace kelmos::gui
