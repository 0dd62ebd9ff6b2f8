/*
 * Creates or changes a station, sensor or modem definition from FIELD=VALUE texts, without a
 * window. SetDefinition trims and checks the name, parses every assignment, then hands them to the
 * setter for the kind. Each setter loads the stored record or starts from its initial values,
 * checks the editor's limits, and applies the assignments to a copy. It then runs the copy through
 * the editor's own save path and refuses when any assigned entry comes out different. Checks that
 * refuse return before the setter writes to the store.
 */
#include "shell/definition_set.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/language.h"
#include "base/message_box.h"
#include "model/channel_page.h"
#include "model/field_assignment.h"
#include "model/modem_record.h"
#include "model/sensor_cache.h"
#include "model/sensor_editor.h"
#include "model/sensor_record.h"
#include "model/station_editor.h"
#include "model/station_readback.h"
#include "model/station_record.h"
#include "model/station_save.h"
#include "model/vocabulary.h"
#include "shell/modem_dialogs.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

using Assignments = std::vector<FieldAssignment>;
using S = SensorRecord;

SetOutcome Refused(std::string field, std::string reason) {
  return {SetResult::Refused, std::move(field), std::move(reason)};
}
SetOutcome Protected(std::string field, std::string reason) {
  return {SetResult::Protected, std::move(field), std::move(reason)};
}
std::string Quoted(const FieldAssignment& a) { return "'" + a.text + "'"; }

// True when the assignment is to the record field f (any entry of it).
bool IsField(const FieldAssignment& a, const FieldInfo& f) {
  // Matches by field name and by an offset inside the field. An assignment to one entry of an
  // array field, such as one channel, therefore counts as that field.
  return a.entry.field->name == f.name && a.entry.offset >= f.offset && a.entry.offset < f.End();
}
bool AssignsField(const Assignments& all, const FieldInfo& f) {
  return std::ranges::any_of(all, [&](const FieldAssignment& a) { return IsField(a, f); });
}

// The value of an integer assignment, which parsing has checked to be a whole number.
long long IntegerOf(const FieldAssignment& a) {
  long long value = 0;
  // from_chars leaves value at 0 when it cannot convert the text.
  std::from_chars(a.text.data(), a.text.data() + a.text.size(), value);
  return value;
}

std::variant<Assignments, SetOutcome> ParseAll(RecordKind kind, std::span<const std::string> texts) {
  Assignments all;
  // The first entry of the field table is the name field, which SetDefinition takes separately
  // from the assignments.
  const FieldInfo& nameField = RecordFieldTable(kind).front();
  for (const std::string& text : texts) {
    auto parsed = ParseFieldAssignment(kind, text);
    // The first assignment that does not parse ends the whole set; the texts after it are not
    // examined.
    if (const auto* refusal = std::get_if<AssignmentRefusal>(&parsed)) return Refused(refusal->field, refusal->reason);
    auto& assignment = std::get<FieldAssignment>(parsed);
    if (IsField(assignment, nameField))
      return Refused(assignment.entry.name, "is the definition's NAME, given before the assignments");
    // Duplicates are judged by entry offset. SensorName[1] and SensorName[2] may both appear, but
    // one entry given twice is refused.
    if (std::ranges::any_of(all, [&](const FieldAssignment& a) { return a.entry.offset == assignment.entry.offset; }))
      return Refused(assignment.entry.name, "is assigned twice");
    all.push_back(std::move(assignment));
  }
  return all;
}

std::optional<SetOutcome> NameRefusal(RecordKind kind, std::string_view name) {
  if (name.empty()) return Refused("Name", "is empty");
  // The name must encode into the name field like any other value; the encoder's reason follows
  // the quoted name.
  const auto value = EncodeFieldValue(RecordFieldTable(kind).front(), name);
  if (const auto* refusal = std::get_if<ValueRefusal>(&value))
    return Refused("Name", "'" + std::string(name) + "' " + refusal->reason);
  return std::nullopt;
}

// An integer field whose edit field or list takes fewer values than its width holds.
struct NumberRule {
  std::string_view field;
  long long least;
  long long most;
};
// Gives the largest number of that many decimal digits: 3 digits give 10^3 - 1 = 999, and 0 digits
// give 0.
constexpr long long MostOfDigits(std::size_t digits) {
  long long most = 1;
  for (std::size_t i = 0; i < digits; ++i) most *= 10;
  return most - 1;
}

std::optional<SetOutcome> CheckNumbers(const Assignments& all, std::span<const NumberRule> rules) {
  for (const FieldAssignment& a : all) {
    for (const NumberRule& rule : rules) {
      // Each assignment is tested against every rule of its own field; the first value outside its
      // range refuses the set.
      if (a.entry.field->name != rule.field) continue;
      const long long value = IntegerOf(a);
      if (value < rule.least || value > rule.most)
        return Refused(a.entry.name, Quoted(a) + " is outside " + std::to_string(rule.least) + ".." +
                                         std::to_string(rule.most) + ", which the editor takes");
    }
  }
  return std::nullopt;
}

// A text field whose edit field takes fewer characters, or fewer kinds of them, than it holds.
struct TextRule {
  std::string_view field;
  std::size_t most;
  bool (*accepts)(unsigned char);
  std::string_view accepted;
};
bool AnyCharacter(unsigned char) { return true; }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool PlainAscii(unsigned char c) { return c >= 0x20 && c <= 0x7F; }
bool PlainAsciiButQuote(unsigned char c) { return PlainAscii(c) && c != '"'; }

std::optional<SetOutcome> CheckTexts(const Assignments& all, std::span<const TextRule> rules) {
  for (const FieldAssignment& a : all) {
    for (const TextRule& rule : rules) {
      if (a.entry.field->name != rule.field) continue;
      // Length is counted in Windows-1252 bytes, so a two-byte UTF-8 'ä' counts as one character.
      if (Utf8ToCp1252(a.text).size() > rule.most)
        return Refused(a.entry.name, Quoted(a) + " is longer than " + std::to_string(rule.most) +
                                         " characters, which the editor takes");
      // Character classes are tested on the raw UTF-8 bytes. Every byte of a non-ASCII character
      // is 0x80 or above, so it fails the Digit and PlainAscii rules and passes AnyCharacter.
      if (!std::ranges::all_of(a.text, [&](char c) { return rule.accepts(static_cast<unsigned char>(c)); }))
        return Refused(a.entry.name, Quoted(a) + " has a character the editor does not take (" +
                                         std::string(rule.accepted) + ")");
    }
  }
  return std::nullopt;
}

// The value of one entry as the field listing shows it.
std::string ShownValue(RecordKind kind, ByteView image, const std::string& name) {
  const std::string prefix = name + ": ";
  // Looks for the listing line "NAME: value" of the image. An entry the listing does not show
  // gives an empty text.
  for (const std::string& line : FormatRecordFields(kind, image))
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  return {};
}

// The first assignment whose value the editor's save does not keep: a list value it does
// not offer, a field no page shows, a value its page rules set otherwise.
std::optional<SetOutcome> ChangedBySave(RecordKind kind, const Assignments& all, ByteView assigned, ByteView saved) {
  for (const FieldAssignment& a : all) {
    // Only the bytes of assigned entries are compared. Fields the save changes that were not
    // assigned do not refuse.
    if (std::ranges::equal(a.entry.In(assigned), a.entry.In(saved))) continue;
    return Refused(a.entry.name, Quoted(a) + " is not taken by the editor, whose save stores '" +
                                     ShownValue(kind, saved, a.entry.name) + "'");
  }
  return std::nullopt;
}

void ApplyAll(const Assignments& all, std::span<std::uint8_t> image) {
  // Assignments are applied in the order given.
  for (const FieldAssignment& a : all) ApplyAssignment(a, image);
}

// --- stations -----------------------------------------------------------------------------

constexpr std::array kStationNumbers = {
    NumberRule{"StationNumber", 0, MostOfDigits(kStationNumberInput)},
    NumberRule{"ConfiguredStationNumber", 0, MostOfDigits(kStationNumberInput)},
    NumberRule{"HostPort", 0, MostOfDigits(kHostPortInput)},
};
constexpr std::array kStationTexts = {
    TextRule{"HostName", kHostNameInput, AnyCharacter, ""},
    TextRule{"AlarmPhone1", StationRecord::kAlarmPhone1.width, Digit, "digits"},
    TextRule{"AlarmPhone2", StationRecord::kAlarmPhone2.width, Digit, "digits"},
};

// A channel's sensor is "---" or a stored sensor definition offered for that channel.
std::optional<SetOutcome> CheckChannelSensors(RecordStore& store, const Assignments& all) {
  constexpr const FieldInfo& kSensorName = StationRecord::kSensorName;
  SensorCache sensors;
  bool loaded = false;
  for (const FieldAssignment& a : all) {
    // "---" means no sensor and needs no lookup. The stored sensors are loaded once, at the first
    // real sensor name, so a set without one never reads them.
    if (!IsField(a, kSensorName) || a.text == "---") continue;
    if (!loaded) Load_All_Sensors(store, sensors);
    loaded = true;
    // The entry index is the channel: the offset kSensorName.offset + 2 * kSensorName.width gives
    // channel 2, and the first entry gives channel 0.
    const int channel = static_cast<int>((a.entry.offset - kSensorName.offset) / kSensorName.width);
    // The sensor is looked up by the assignment's encoded bytes, not by its text.
    const SensorRecord* sensor = sensors.Find(a.bytes);
    if (sensor == nullptr) return Refused(a.entry.name, Quoted(a) + " is neither '---' nor a stored sensor definition");
    if (!SensorFitsChannel(*sensor, channel))
      return Refused(a.entry.name, Quoted(a) + " is not offered for the input of channel " + std::to_string(channel));
  }
  return std::nullopt;
}

// An assigned list value that no entry of the page's list offers.
std::optional<SetOutcome> UnlistedValue(const Assignments& all, const std::vector<std::size_t>& unlisted) {
  // unlisted holds the offsets of entries whose value no list offers. Only the assigned ones
  // refuse, so values already stored that are unlisted are left alone.
  for (const FieldAssignment& a : all)
    if (std::ranges::find(unlisted, a.entry.offset) != unlisted.end())
      return Refused(a.entry.name, Quoted(a) + " is not in the editor's list");
  return std::nullopt;
}

std::optional<SetOutcome> StationRefusal(const DefinitionSetContext& c, const Assignments& all) {
  // Number limits run first, then texts, then channel sensors; the first refusal wins.
  if (auto refusal = CheckNumbers(all, kStationNumbers)) return refusal;
  if (auto refusal = CheckTexts(all, kStationTexts)) return refusal;
  return CheckChannelSensors(c.store, all);
}

SetOutcome SetStation(const DefinitionSetContext& c, const std::string& name, const Assignments& all) {
  StationRecord stored;
  stored.SetName(name);
  int status = 0;
  // A GetEqual on the name decides between updating the stored station and a new one from
  // Init_Station with the run-time clock.
  TDS_Station(c.store, kOpGetEqual, stored.bytes, ToText(stored.Key()), status);
  const bool exists = status == kStoreOk;
  StationRecord station;
  if (exists) {
    station = stored;
  } else {
    Init_Station(station, c.rt.clock);
    station.SetName(name);
  }
  // A protected station's pages are locked; its lock icons are not.
  if (exists && !c.masterMode && !ProtectionFor(stored.WriteProtected() == 1).pagesEnabled) {
    for (const FieldAssignment& a : all)
      if (!IsField(a, StationRecord::kWriteProtected))
        return Protected(a.entry.name, "the station is write-protected; without master mode only WriteProtected changes");
  }
  if (auto refusal = StationRefusal(c, all)) return *refusal;
  // The assignments go onto the record before the list and save checks, because those checks look
  // at the record as a whole.
  ApplyAll(all, station.bytes);
  if (auto refusal = UnlistedValue(all, EntriesWithoutListEntry(station))) return *refusal;
  StationRecord saved = station;
  // NormaliseAsShown gives the record that the editor's save would store; ChangedBySave then
  // refuses any assigned entry it altered.
  NormaliseAsShown(saved);
  if (auto refusal = ChangedBySave(RecordKind::Station, all, station.bytes, saved.bytes)) return *refusal;
  // Only an existing station is stamped, using the saved record, the stored record and the clock.
  if (exists) StampChangedAssignment(saved, stored, c.rt.clock);
  // A refused write shows the station editor's stop message and reports StoreFailed.
  if (InsertOrUpdateStation(c.store, saved) == StationSaved::Refused) {
    ShowStop(c.rt.ui, c.language.Message("MLSTATION", "msgText_18", "Datensatz konnte nicht gespeichert werden!"));
    return {SetResult::StoreFailed, {}, {}};
  }
  return {exists ? SetResult::Changed : SetResult::Created, {}, {}};
}

// --- sensors ------------------------------------------------------------------------------

constexpr int kMostDecimals = 6;
constexpr std::array kSensorNumbers = {
    NumberRule{"Decimals", 0, kMostDecimals},
    NumberRule{"FactoryDefinition", 0, 1},  // the check box
};
constexpr std::array kSensorTexts = {
    TextRule{"ShortName", S::kShortName.width, PlainAsciiButQuote, "0x20..0x7F without the double quote"},
    TextRule{"Unit", S::kUnit.width, PlainAscii, "0x20..0x7F"},
};

// The list fields of the sensor editor and their lengths.
std::optional<SetOutcome> CheckSensorLists(const Vocabulary& v, const Assignments& all, const SensorRecord& sensor) {
  // Each list field holds an index into a vocabulary list, and an index at or past the list's size
  // refuses. A negative value becomes a huge size_t and is refused as well. The range list follows
  // the channel type of the record after all assignments.
  const std::array<std::pair<const FieldInfo*, std::size_t>, 7> lists = {{
      {&S::kChannelType, v.channelTypes.size()},
      {&S::kScalingType, v.scalingTypes.size()},
      {&S::kBelowAction, v.belowActions.size()},
      {&S::kAboveAction, v.aboveActions.size()},
      {&S::kSpecialFunction, v.specialFunctions.size()},
      {&S::kProcessing, v.processing.size()},
      {&S::kMeasuringRange, v.RangeList(sensor.ChannelType()).size()},
  }};
  for (const FieldAssignment& a : all) {
    for (const auto& [field, count] : lists) {
      if (IsField(a, *field) && static_cast<std::size_t>(IntegerOf(a)) >= count)
        return Refused(a.entry.name, Quoted(a) + " is not in the editor's list of " + std::to_string(count) + " entries");
    }
    const std::string letter = sensor.PcTypeCode();
    // The PC type letter of the record must map to a type text and back to the same letter.
    if (IsField(a, S::kPcTypeCode) && v.Get_PC_Sensor_Typ_Code(v.Get_PC_Sensor_Typ_Text(letter)) != letter)
      return Refused(a.entry.name, Quoted(a) + " is the letter of no sensor type the editor offers");
  }
  // A new channel type keeps the range position only when its own list is that long.
  if (AssignsField(all, S::kChannelType) && sensor.MeasuringRange() >= v.RangeList(sensor.ChannelType()).size())
    return Refused("MeasuringRange", "'" + std::to_string(sensor.MeasuringRange()) +
                                         "' is not in the range list of the channel type");
  return std::nullopt;
}

SetOutcome SetSensor(const DefinitionSetContext& c, const std::string& name, const Assignments& all) {
  SensorRecord stored;
  stored.SetName(name);
  int status = 0;
  TDS_Sensor(c.store, kOpGetEqual, stored.bytes, ToText(stored.Key()), status);
  const bool exists = status == kStoreOk;
  // When IsProtectedFactoryDefinition holds for the stored sensor, the set is refused before any
  // assignment is examined, even when no assignments are given.
  if (exists && IsProtectedFactoryDefinition(stored, c.masterMode))
    return Protected("FactoryDefinition", "the sensor is a factory definition; it changes only in master mode");
  // Assigning FactoryDefinition itself needs master mode, for new and stored sensors alike.
  for (const FieldAssignment& a : all)
    if (IsField(a, S::kFactoryDefinition) && !c.masterMode)
      return Protected(a.entry.name, "is set only in master mode");
  if (auto refusal = CheckNumbers(all, kSensorNumbers)) return *refusal;
  if (auto refusal = CheckTexts(all, kSensorTexts)) return *refusal;
  SensorRecord sensor;
  if (exists) {
    sensor = stored;
  } else {
    Init_Sensor(sensor);
    sensor.SetName(name);
  }
  ApplyAll(all, sensor.bytes);
  if (auto refusal = CheckSensorLists(c.vocabulary, all, sensor)) return *refusal;
  // Stored as the editor stores it: the record shown in the form and read back by "Speichern".
  const SensorLists lists = FillSensorLists(c.vocabulary);
  SensorForm form;
  // The record is shown in a sensor form and read back from it, as the editor's "Speichern" does.
  // What is stored is this read-back record, not the assigned one.
  Show_Data_MLSensor(sensor, c.vocabulary, lists, c.masterMode, form);
  SensorRecord saved = EditorSensorRecord(name, form, c.vocabulary, lists);
  if (auto refusal = ChangedBySave(RecordKind::Sensor, all, sensor.bytes, saved.bytes)) return *refusal;
  // The record is updated when the name was found and inserted otherwise.
  TDS_Sensor(c.store, exists ? kOpUpdate : kOpInsert, saved.bytes, ToText(saved.Key()), status);
  if (status != kStoreOk) {
    ShowStop(c.rt.ui, c.language.Message("MLSENSOR", "msgText_2", "Datensatz konnte nicht gespeichert werden!"));
    return {SetResult::StoreFailed, {}, {}};
  }
  return {exists ? SetResult::Changed : SetResult::Created, {}, {}};
}

// --- modems -------------------------------------------------------------------------------

constexpr std::array kModemNumbers = {
    NumberRule{"CommandPause", 0, MostOfDigits(kModemPauseLength)},
    NumberRule{"DialPause", 0, MostOfDigits(kModemPauseLength)},
};

SetOutcome SetModem(const DefinitionSetContext& c, const std::string& name, const Assignments& all) {
  // Number limits are checked before anything is read from the store.
  if (auto refusal = CheckNumbers(all, kModemNumbers)) return *refusal;
  ModemRecord probe;
  probe.SetName(name);
  int status = 0;
  // This lookup only decides between Created and Changed; the record that is edited comes from
  // LoadModemOrDefaults.
  TDS_Modem(c.store, kOpGetEqual, probe.bytes, ToText(probe.Key()), status);
  const bool exists = status == kStoreOk;
  ModemRecord modem = LoadModemOrDefaults(c.store, name);
  // The name is set again after loading, so the record carries the trimmed name whatever the load
  // gave.
  modem.SetName(name);
  ApplyAll(all, modem.bytes);
  // The form is filled from the assigned record and collected back into a copy, as the modem
  // dialog's save does. An assigned entry that changes on this round trip is refused.
  const ModemForm form = ShowModemForm(modem);
  ModemRecord saved = modem;
  CollectModemForm(form, saved);
  if (auto refusal = ChangedBySave(RecordKind::Modem, all, modem.bytes, saved.bytes)) return *refusal;
  ModemRecord current = modem;
  SaveModem(c.rt, c.language, c.store, current, false, name, form);
  ModemRecord readBack;
  readBack.SetName(name);
  // After SaveModem, the record is read back by name and must equal current. A missing or
  // different record gives StoreFailed.
  TDS_Modem(c.store, kOpGetEqual, readBack.bytes, ToText(readBack.Key()), status);
  if (status != kStoreOk || readBack != current) return {SetResult::StoreFailed, {}, {}};
  return {exists ? SetResult::Changed : SetResult::Created, {}, {}};
}

}  // namespace

SetOutcome SetDefinition(const DefinitionSetContext& context, RecordKind kind, std::string_view name,
                         std::span<const std::string> assignments) {
  // The name is trimmed of blanks before every check and lookup.
  const std::string trimmed = TrimBlanks(name);
  if (auto refusal = NameRefusal(kind, trimmed)) return *refusal;
  auto parsed = ParseAll(kind, assignments);
  if (auto* refusal = std::get_if<SetOutcome>(&parsed)) return *refusal;
  const Assignments& all = std::get<Assignments>(parsed);
  switch (kind) {
    case RecordKind::Station: return SetStation(context, trimmed, all);
    case RecordKind::Sensor: return SetSensor(context, trimmed, all);
    case RecordKind::Modem: return SetModem(context, trimmed, all);
  }
  // Reached only for a RecordKind value outside the three cases.
  return Refused("Name", "is of no definition kind");
}

}  // namespace kelmos
