#pragma once
// The page "Messkanäle" of the station editor: one row per physical channel 0..24 with
// its sensor, display name, measuring interval, E-Kanal and warm-up, which sensor
// definitions fit which input, the Details buttons (vector partner, pyranometer
// sensitivity), the station type's channel enabling, and the two Details dialogs.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/front_end.h"
#include "model/sensor_cache.h"
#include "model/station_editor_lists.h"
#include "model/station_record.h"

namespace kelmos {

class Language;
struct RecordStore;
struct Vocabulary;

// What kind of input a channel is; it decides which sensor definitions fit.
enum class InputKind {
  Reed,              // precipitation reed contact
  AnalogResistance,  // "Analog incl. Widerstand"
  Analog,            // "Analog excl. Widerstand"
  AnalogMilliVolt,   // "Analog mV"
  Digital,           // "Digital"
  Status,            // "Zustand"
};

// One row of the page: channel, module group ("I", "II"; empty for the reed contact),
// caption, input kind, the pyranometer sensitivity entry (0: not an analog input).
struct ChannelRowInfo {
  int channel;
  std::string_view module;
  std::string_view caption;
  InputKind input;
  int sensitivityEntry;
};
// Rows 0..24.
const std::array<ChannelRowInfo, kPhysicalChannels>& ChannelRowTable();
// The legend text of an input kind.
std::string_view InputKindLegend(InputKind kind);

// True when the sensor definition is offered in the list of that channel.
bool SensorFitsChannel(const SensorRecord& sensor, int channel);
// Pyranometer sensitivity entry of a channel: channel for 1..8, channel - 4 for 13..20,
// 0 for every other channel.
int SensitivityEntry(int channel);

// One row as the page shows it. Channel 0 has no interval, E-Kanal or warm-up list
// (their positions stay kNoEntry).
struct ChannelRow {
  std::vector<std::string> sensors;  // "---" and the fitting sensor names
  int sensor = 0;                    // position in sensors (0: "---")
  std::string lcdName;
  int interval = kNoEntry;
  int extraChannel = kNoEntry;
  int warmUp = kNoEntry;
  bool enabled = true;         // sensor list, display name and the three lists
  bool detailsShown = false;   // Details button shown and enabled
};

struct ChannelPage {
  std::array<ChannelRow, kPhysicalChannels> rows;
  bool singleValues = false;  // "Einzelwerte"
};

// The editor's working lists of the page and its dialogs.
struct ChannelWorkingLists {
  std::array<int, kPhysicalChannels> vectorPartner{};  // channels 1..24
  std::array<float, 17> sensitivity{};                 // entries 1..16
  std::array<int, 17> sensitivityFlag{};               // entries 1..16
  std::array<std::string, kChannelCount> channelNames; // channels 0..34
};

// Entries of the row lists.
std::vector<std::string> IntervalEntries(const Vocabulary& vocabulary);  // "1 sec" .. "60 sec"
std::vector<std::string> ExtraChannelEntries();                          // "---", "1", "2", "3"
std::vector<std::string> WarmUpEntries();  // "2 sec" .. "50 sec", "permanent On"

// Refills the 25 sensor lists from the cache: "---" first, then every fitting sensor in
// cache order; every row back to "---".
void FillSensorLists(const SensorCache& sensors, ChannelPage& page);
// Loads every sensor definition into the cache, then FillSensorLists.
void Fill_Messbox(RecordStore& store, SensorCache& sensors, ChannelPage& page);

// Puts the channel part of a station into the page and the working lists: rows,
// "Einzelwerte", vector partners (a value above 24 becomes 0 here and in the record),
// sensitivities and flags; then Set_Detail and the station type rule.
void ShowChannelRows(StationRecord& station, const SensorCache& sensors, ChannelPage& page,
                     ChannelWorkingLists& lists);
// Reads the rows and working lists back into the station.
void ReadChannelRows(const ChannelPage& page, const ChannelWorkingLists& lists, StationRecord& station);

// The user picked entry `position` of channel i's sensor list.
void TMMESSEN_CBSENSOR_CBN_SELCHANGE(int channel, int position, ChannelPage& page, ChannelWorkingLists& lists,
                                     const SensorCache& sensors);
// Details buttons of channels 1..24 from the current picks and the sensitivity flags.
void Set_Detail(ChannelPage& page, const ChannelWorkingLists& lists, const SensorCache& sensors);
// Channels 1..12 and 13..24 enabled or cleared and disabled by the station type.
void ApplyStationTypeRule(int stationType, ChannelPage& page);
// The texts of the 25 sensor lists into the channel names 0..24.
void Read_KanalBelegung(const ChannelPage& page, ChannelWorkingLists& lists);

// Which dialog the Details button of channel i opens.
enum class DetailsDialog { Sensitivity, VectorPartner };
DetailsDialog DetailsDialogOf(int channel, const ChannelWorkingLists& lists);

// MLVPDEF: the partner of a vector mean.
struct VectorPartnerDialog {
  int channel = 0;
  std::string sensor;                 // "Sensor:"
  std::vector<std::string> partners;  // "---" and the channel names 1..24
  int position = 0;                   // "Vektorpartner:"
};
VectorPartnerDialog OpenVectorPartnerDialog(const ChannelWorkingLists& lists, int channel);
// "OK": refuses the sensor itself (message, result false: the dialog stays open);
// otherwise stores the partner and returns true (the dialog closes).
bool VectorPartnerOk(const VectorPartnerDialog& dialog, ChannelWorkingLists& lists, FrontEnd& ui,
                     const Language& language);

// MLEMKDEF: the sensitivity of a pyranometer channel, shown with the mask "#0.0000".
std::string OpenSensitivityDialog(const ChannelWorkingLists& lists, int channel);
// "OK": the number of the trimmed text into the channel's entry.
void SensitivityOk(std::string_view text, ChannelWorkingLists& lists, int channel);

// The display name field's keys.
inline bool AcceptDisplayNameKey(char32_t key) { return AcceptRestrictedTextKey(key); }
inline constexpr std::size_t kDisplayNameMaxLength = 16;

}  // namespace kelmos
