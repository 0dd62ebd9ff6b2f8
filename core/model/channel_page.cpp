/*
 * Builds the channel page of a station editor from a fixed table of 25 physical channel rows, and
 * decides which sensor definitions each row may offer. FillSensorLists fills the rows' sensor
 * lists from the sensor cache. ShowChannelRows then moves a station record into the rows and
 * working lists, matching sensor names against those lists, so the lists must be filled first.
 * ReadChannelRows writes everything back. The selection handler and Set_Detail decide whether a
 * row's Details button shows. Read_KanalBelegung fills the channel names that the vector partner
 * dialog lists.
 */
#include "model/channel_page.h"

#include <cstdio>

#include "base/bytes.h"
#include "base/language.h"
#include "base/message_box.h"
#include "model/vocabulary.h"

namespace kelmos {
namespace {

// First entry of every sensor and partner list; a display name equal to it also counts as blank.
constexpr std::string_view kNone = "---";
// Interval codes in the record are list position plus 3, so codes 3..6 map to positions 0..3.
constexpr int kIntervalFirstCode = 3;
constexpr int kIntervalEntries = 4;
constexpr int kExtraChannelEntries = 4;
// Vector partners above this channel are read as no partner.
constexpr int kLastPartnerChannel = 24;
constexpr int kProcessingVectorDirection = 2;
constexpr int kProcessingVectorSpeed = 3;
// Processing codes 10 and 11 mark rain sums, the only sensors a reed contact accepts.
constexpr int kProcessingRainWithoutCorrection = 10;
constexpr int kProcessingRainWithCorrection = 11;
// A sensor whose PC type code equals this letter gets an editable sensitivity on analog channels.
constexpr std::string_view kRadiationLetter = "S";

using I = InputKind;
// Module I: inputs 1..12 are channels 1..12; module II: 13..24.
constexpr std::array<ChannelRowInfo, kPhysicalChannels> kRows{{
    {0, "", "Reed", I::Reed, 0},
    {1, "I", "A 1", I::AnalogResistance, 1},  {2, "I", "A 2", I::AnalogResistance, 2},
    {3, "I", "A 3", I::Analog, 3},            {4, "I", "A 4", I::Analog, 4},
    {5, "I", "A 5", I::Analog, 5},            {6, "I", "A 6", I::Analog, 6},
    {7, "I", "A 7", I::AnalogMilliVolt, 7},   {8, "I", "A 8", I::AnalogMilliVolt, 8},
    {9, "I", "D 1", I::Digital, 0},           {10, "I", "D 2", I::Digital, 0},
    {11, "I", "D 3", I::Digital, 0},          {12, "I", "D 4", I::Status, 0},
    {13, "II", "A 1", I::AnalogResistance, 9}, {14, "II", "A 2", I::AnalogResistance, 10},
    {15, "II", "A 3", I::Analog, 11},          {16, "II", "A 4", I::Analog, 12},
    {17, "II", "A 5", I::Analog, 13},          {18, "II", "A 6", I::Analog, 14},
    {19, "II", "A 7", I::AnalogMilliVolt, 15}, {20, "II", "A 8", I::AnalogMilliVolt, 16},
    {21, "II", "D 1", I::Digital, 0},          {22, "II", "D 2", I::Digital, 0},
    {23, "II", "D 3", I::Digital, 0},          {24, "II", "D 4", I::Status, 0},
}};

// No range check; callers bound the channel or use at().
std::size_t At(int channel) { return static_cast<std::size_t>(channel); }

bool IsRainSum(const SensorRecord& s) {
  return s.Processing() == kProcessingRainWithoutCorrection || s.Processing() == kProcessingRainWithCorrection;
}

bool IsVectorMean(const SensorRecord& s) {
  return s.Processing() == kProcessingVectorDirection || s.Processing() == kProcessingVectorSpeed;
}

// The cache entry of a list text: the name field compared as its 32 bytes.
const SensorRecord* FindPicked(const SensorCache& sensors, const std::string& name) {
  // The probe record derives the key the same way the cached records do, so list text and cache
  // key match.
  SensorRecord probe;
  probe.SetName(name);
  return sensors.Find(probe.Key());
}

const SensorRecord* PickedSensor(const ChannelRow& row, const SensorCache& sensors) {
  // Position 0 is "---" and a negative position is no pick; both give no sensor.
  if (row.sensor <= 0) return nullptr;
  return FindPicked(sensors, EntryText(row.sensors, row.sensor));
}

// Puts the three row lists on their first entry, not on kNoEntry; only channels 1..24 reach this.
void ResetRowLists(ChannelRow& row) {
  row.interval = 0;
  row.extraChannel = 0;
  row.warmUp = 0;
}

// Out-of-range positions become kNoEntry, e.g. ListPosition(4, 4).
int ListPosition(int position, int count) { return position >= 0 && position < count ? position : kNoEntry; }

// Warm-up as the list shows it: a never-edited value below 2 as 2 s, 255 as "permanent On".
int WarmUpShown(int stored) {
  if (stored == kWarmUpPermanent) return kWarmUpLastPosition;
  if (stored < 2) return 0;
  // A stored value of 10 gives position 8, the "10 sec" entry.
  return ListPosition(stored - 2, kWarmUpLastPosition + 1);
}

// Only the low 8 bits survive, e.g. 300 becomes 44.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Values 0..24 pass unchanged; anything above becomes 0.
int Partner(int value) { return value > kLastPartnerChannel ? 0 : value; }

}  // namespace

const std::array<ChannelRowInfo, kPhysicalChannels>& ChannelRowTable() { return kRows; }

std::string_view InputKindLegend(InputKind kind) {
  switch (kind) {
    case I::Reed: return "Reed Kontakt";
    case I::AnalogResistance: return "Analog incl. Widerstand";
    case I::Analog: return "Analog excl. Widerstand";
    case I::AnalogMilliVolt: return "Analog mV";
    case I::Digital: return "Digital";
    case I::Status: return "Zustand";
  }
  return {};
}

// at() throws for channels outside 0..24; a mV input also needs measuring range 1, a reed contact
// a rain sum.
bool SensorFitsChannel(const SensorRecord& sensor, int channel) {
  const int type = sensor.ChannelType();
  switch (kRows.at(At(channel)).input) {
    case I::Reed: return (type == 2 || type == 3) && IsRainSum(sensor);
    case I::AnalogResistance: return type == 0 || type == 1 || type == 4;
    case I::Analog: return type == 1 || type == 4;
    case I::AnalogMilliVolt: return type == 4 && sensor.MeasuringRange() == 1;
    case I::Digital: return type == 2 || type == 3;
    case I::Status: return type == 3;
  }
  return false;
}

// Channel 14 gives entry 10; channel 12, a status input, gives 0, as does any channel out of
// range.
int SensitivityEntry(int channel) {
  if (channel < 0 || channel >= kPhysicalChannels) return 0;
  return kRows[At(channel)].sensitivityEntry;
}

std::vector<std::string> IntervalEntries(const Vocabulary& vocabulary) {
  std::vector<std::string> entries;
  for (int code = kIntervalFirstCode; code < kIntervalFirstCode + kIntervalEntries; ++code) {
    // at() throws if the vocabulary has fewer than 7 interval texts.
    entries.push_back(vocabulary.intervalTexts.at(At(code)));
  }
  return entries;
}

std::vector<std::string> ExtraChannelEntries() { return {"---", "1", "2", "3"}; }

std::vector<std::string> WarmUpEntries() {
  std::vector<std::string> entries = NumberEntries(2, 50, " sec");
  entries.emplace_back("permanent On");
  return entries;
}

void FillSensorLists(const SensorCache& sensors, ChannelPage& page) {
  // Clearing first keeps refills from duplicating names, but every earlier pick is lost.
  for (ChannelRow& row : page.rows) {
    row.sensors.assign(1, std::string(kNone));
    row.sensor = 0;
  }
  // Cache entries are numbered from 1; one sensor can land in many rows.
  for (int i = 1; i <= static_cast<int>(sensors.Count()); ++i) {
    const SensorRecord& sensor = sensors.Entry(i);
    for (int channel = 0; channel < kPhysicalChannels; ++channel) {
      if (SensorFitsChannel(sensor, channel)) page.rows[At(channel)].sensors.push_back(sensor.Name());
    }
  }
}

void Fill_Messbox(RecordStore& store, SensorCache& sensors, ChannelPage& page) {
  // The cache must be loaded before the lists can be built from it.
  Load_All_Sensors(store, sensors);
  FillSensorLists(sensors, page);
}

void ShowChannelRows(StationRecord& station, const SensorCache& sensors, ChannelPage& page,
                     ChannelWorkingLists& lists) {
  for (int i = 0; i < kPhysicalChannels; ++i) {
    ChannelRow& row = page.rows[At(i)];
    // A stored name missing from the row's list falls back to "---".
    const int found = SelectByText(row.sensors, station.SensorName(i));
    row.sensor = found == kNoEntry ? 0 : found;
    row.lcdName = station.LcdName(i);
    // Channel 0 has no interval, E-Kanal, warm-up or partner, so those keep kNoEntry.
    if (i == 0) continue;
    row.interval = ListPosition(station.IntervalCode(i) - kIntervalFirstCode, kIntervalEntries);
    row.extraChannel = ListPosition(station.ExtraChannel(i), kExtraChannelEntries);
    row.warmUp = WarmUpShown(station.WarmUp(i));
    lists.vectorPartner[At(i)] = Partner(station.VectorPartner(i));
    // The record is rewritten too, so a partner above 24 is cleared there even if nothing else is
    // saved.
    station.SetVectorPartner(i, Byte(lists.vectorPartner[At(i)]));
  }
  // Only the value 1 counts as single values on.
  page.singleValues = station.SingleValues() == 1;
  // Entries are 1..16; index 0 stays unused.
  for (int e = 1; e <= 16; ++e) {
    lists.sensitivity[At(e)] = station.EmkTable(e);
    lists.sensitivityFlag[At(e)] = station.EmkFlags(e);
  }
  // Set_Detail reads the flags loaded just above; the station type rule runs last and clears
  // disabled rows.
  Set_Detail(page, lists, sensors);
  ApplyStationTypeRule(station.StationType(), page);
}

void ReadChannelRows(const ChannelPage& page, const ChannelWorkingLists& lists, StationRecord& station) {
  for (int i = 0; i < kPhysicalChannels; ++i) {
    const ChannelRow& row = page.rows[At(i)];
    station.SetSensorName(i, EntryText(row.sensors, row.sensor));
    station.SetLcdName(i, TrimBlanks(row.lcdName));
    // Position 2 is written back as code 5.
    station.SetIntervalCode(i, Byte(row.interval + kIntervalFirstCode));
    station.SetExtraChannel(i, Byte(row.extraChannel));
    station.SetWarmUp(i, Byte(WarmUpAtPosition(row.warmUp)));
    // Channel 0 has no partner slot.
    if (i >= 1) station.SetVectorPartner(i, Byte(Partner(lists.vectorPartner[At(i)])));
  }
  station.SetSingleValues(page.singleValues ? 1 : 0);
  for (int e = 1; e <= 16; ++e) {
    station.SetEmkTable(e, lists.sensitivity[At(e)]);
    station.SetEmkFlags(e, lists.sensitivityFlag[At(e)]);
  }
}

void TMMESSEN_CBSENSOR_CBN_SELCHANGE(int channel, int position, ChannelPage& page, ChannelWorkingLists& lists,
                                     const SensorCache& sensors) {
  ChannelRow& row = page.rows.at(At(channel));
  row.sensor = position;
  // Choosing "---" clears the display name and, on channels 1..24, hides Details, resets the lists
  // and drops the vector partner.
  if (position <= 0) {
    if (channel >= 1) {
      row.detailsShown = false;
      ResetRowLists(row);
      lists.vectorPartner[At(channel)] = 0;
    }
    row.lcdName.clear();
    return;
  }
  const int entry = SensitivityEntry(channel);
  // The flag is cleared first, so moving away from a radiation sensor turns its sensitivity dialog
  // off again.
  if (entry > 0) lists.sensitivityFlag[At(entry)] = 0;
  bool details = false;
  if (const SensorRecord* sensor = PickedSensor(row, sensors)) {
    details = IsVectorMean(*sensor);
    // A radiation sensor on a channel with a sensitivity entry shows Details and sets the flag, so
    // DetailsDialogOf picks the sensitivity dialog.
    if (entry > 0 && sensor->PcTypeCode() == kRadiationLetter) {
      details = true;
      lists.sensitivityFlag[At(entry)] = 1;
    }
    const std::string shown = TrimBlanks(row.lcdName);
    // The sensor's short name fills only a blank or "---" display name, so a name the user typed
    // stays.
    if (shown.empty() || shown == kNone) row.lcdName = sensor->ShortName();
  } else {
    // A position that matches no cache entry is treated like "---", except that Details and the
    // partner are kept.
    if (channel >= 1) ResetRowLists(row);
    row.lcdName.clear();
  }
  // Channel 0 never has a Details button.
  if (channel >= 1) row.detailsShown = details;
}

void Set_Detail(ChannelPage& page, const ChannelWorkingLists& lists, const SensorCache& sensors) {
  for (int i = 1; i < kPhysicalChannels; ++i) {
    ChannelRow& row = page.rows[At(i)];
    const SensorRecord* sensor = PickedSensor(row, sensors);
    const int entry = SensitivityEntry(i);
    const bool flagged = entry > 0 && lists.sensitivityFlag[At(entry)] == 1;
    // Details needs a pick plus either a vector mean sensor or a set sensitivity flag.
    row.detailsShown = row.sensor > 0 && ((sensor != nullptr && IsVectorMean(*sensor)) || flagged);
  }
}

void ApplyStationTypeRule(int stationType, ChannelPage& page) {
  // Type 0 enables only channel 0, type 1 enables channels 0..12, and any other type enables all
  // 25.
  const int firstDisabled = stationType == 0 ? 1 : stationType == 1 ? 13 : kPhysicalChannels;
  for (int i = 1; i < kPhysicalChannels; ++i) {
    ChannelRow& row = page.rows[At(i)];
    row.enabled = i < firstDisabled;
    if (row.enabled) continue;
    row.sensor = 0;
    row.lcdName.clear();
    ResetRowLists(row);
  }
  // The reed row is enabled whatever the type.
  page.rows[0].enabled = true;
}

void Read_KanalBelegung(const ChannelPage& page, ChannelWorkingLists& lists) {
  for (int i = 0; i < kPhysicalChannels; ++i) {
    const ChannelRow& row = page.rows[At(i)];
    // Channel names 25..34 are not touched here.
    lists.channelNames[At(i)] = EntryText(row.sensors, row.sensor);
  }
}

DetailsDialog DetailsDialogOf(int channel, const ChannelWorkingLists& lists) {
  const int entry = SensitivityEntry(channel);
  // Channels without a sensitivity entry, or with the flag unset, open the vector partner dialog.
  return entry > 0 && lists.sensitivityFlag[At(entry)] == 1 ? DetailsDialog::Sensitivity
                                                              : DetailsDialog::VectorPartner;
}

VectorPartnerDialog OpenVectorPartnerDialog(const ChannelWorkingLists& lists, int channel) {
  VectorPartnerDialog dialog;
  dialog.channel = channel;
  dialog.sensor = lists.channelNames.at(At(channel));
  // With "---" at position 0, each list position equals its channel number, so the position is
  // stored as the partner.
  dialog.partners.emplace_back(kNone);
  for (int i = 1; i <= kLastPartnerChannel; ++i) dialog.partners.push_back(lists.channelNames[At(i)]);
  // A partner above 24 opens the dialog on "---".
  dialog.position = Partner(lists.vectorPartner.at(At(channel)));
  return dialog;
}

bool VectorPartnerOk(const VectorPartnerDialog& dialog, ChannelWorkingLists& lists, FrontEnd& ui,
                     const Language& language) {
  const std::string picked = TrimBlanks(EntryText(dialog.partners, dialog.position));
  // Trimmed texts are compared, so any channel carrying the same sensor name is refused too.
  if (picked == TrimBlanks(dialog.sensor)) {
    ShowBox(ui, language.Message("MLVPDEF", "msgText_1", "Ein Sensor kann nicht mit sich selbst vektoriell verknüpft werden!"),
            MsgIcon::Stop);
    return false;
  }
  // A blank or "---" pick is stored as 0.
  lists.vectorPartner.at(At(dialog.channel)) = picked.empty() || picked == kNone ? 0 : dialog.position;
  return true;
}

std::string OpenSensitivityDialog(const ChannelWorkingLists& lists, int channel) {
  const int entry = SensitivityEntry(channel);
  // Channels without a sensitivity entry get empty text.
  if (entry == 0) return {};
  char text[32];
  // Four decimals, e.g. 12.5 is shown as "12.5000".
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(lists.sensitivity[At(entry)]));
  return text;
}

void SensitivityOk(std::string_view text, ChannelWorkingLists& lists, int channel) {
  const int entry = SensitivityEntry(channel);
  // Text for a channel without an entry is dropped.
  if (entry > 0) lists.sensitivity[At(entry)] = static_cast<float>(NumericValue(TrimBlanks(text)));
}

}  // namespace kelmos
