/*
 * Backs the sensor definition window. Free functions convert between a SensorRecord and a
 * SensorForm of texts and list positions. SensorEditor holds the window state (name list,
 * selection, new mode, focus, copy dialog) and runs New, Save, Erase and Copy against the sensor
 * file through TDS_Sensor. BusyGuard on the busy flag makes a command return at once while another
 * runs. listFilling keeps selection changes made during a list refill or a show from reloading a
 * sensor through PickSensor. Records written by Save and Copy are built from the form through
 * EditorSensorRecord.
 */
#include "model/sensor_editor.h"

#include <cstdio>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/language.h"
#include "base/message_box.h"
#include "base/runtime.h"
#include "model/editor_support.h"
#include "model/vocabulary.h"
#include "store/definition_lists.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

constexpr std::string_view kSection = "MLSENSOR";
constexpr std::string_view kCopySection = "MLSENSORCOPY";
constexpr std::string_view kUnassignedType = "---";
constexpr int kHighestDecimals = 6;

// Keeps the low 8 bits only, so a position of 256 would be stored as 0.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
// Uses a record byte as a list position when it lies inside the list; a value equal to the list
// size or above gives kNoEntry.
int Position(int value, std::size_t count) {
  return value >= 0 && static_cast<std::size_t>(value) < count ? value : kNoEntry;
}
// NumericValue's double is narrowed to float for the record's single fields.
float Number(const std::string& text) { return static_cast<float>(NumericValue(text)); }

// Always prints the given number of decimals, e.g. 1.5 with 3 gives "1.500".
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string KeyOf(const SensorRecord& sensor) { return ToText(sensor.Key()); }

}  // namespace

SensorLists FillSensorLists(const Vocabulary& vocabulary) {
  SensorLists lists;
  lists.decimals = NumberEntries(0, kHighestDecimals);
  lists.channelTypes = vocabulary.channelTypes;
  lists.scalingTypes = vocabulary.scalingTypes;
  lists.belowActions = vocabulary.belowActions;
  lists.aboveActions = vocabulary.aboveActions;
  lists.specialFunctions = vocabulary.specialFunctions;
  lists.processings = vocabulary.processing;
  // Row 0 is kept whatever it reads, and later "---" rows are dropped. List positions therefore
  // need not match vocabulary rows.
  for (std::size_t row = 0; row < vocabulary.pcSensorTypes.size(); ++row) {
    const std::string& name = vocabulary.pcSensorTypes[row].name;
    if (row == 0 || name != kUnassignedType) lists.sensorTypes.push_back(name);
  }
  return lists;
}

std::vector<std::string> Fill_cbMessbereich(const Vocabulary& vocabulary, int channelType) {
  return vocabulary.RangeList(channelType);
}

std::string FormatSignal(double value) { return Fixed(value, 6); }
std::string FormatValue(double value) { return Fixed(value, 6); }
std::string FormatMmPerImpulse(double value) { return Fixed(value, 3); }

void Show_Data_MLSensor(const SensorRecord& s, const Vocabulary& vocabulary, const SensorLists& lists,
                        bool masterMode, SensorForm& form) {
  form.ranges = Fill_cbMessbereich(vocabulary, s.ChannelType());
  form.designation = TrimBlanks(s.Designation());
  form.shortName = TrimBlanks(s.ShortName());
  form.unit = TrimBlanks(s.Unit());
  form.decimals = Position(s.Decimals(), lists.decimals.size());
  form.documentFile = TrimBlanks(s.DocumentFile());
  form.channelType = Position(s.ChannelType(), lists.channelTypes.size());
  form.range = Position(s.MeasuringRange(), form.ranges.size());
  form.interval = kNoEntry;
  form.scalingType = Position(s.ScalingType(), lists.scalingTypes.size());
  form.signalMin = FormatSignal(s.SignalMin());
  form.signalMax = FormatSignal(s.SignalMax());
  form.valueMin = FormatValue(s.ValueMin());
  form.valueMax = FormatValue(s.ValueMax());
  form.limitMin = FormatValue(s.LimitMin());
  form.limitMax = FormatValue(s.LimitMax());
  form.belowAction = Position(s.BelowAction(), lists.belowActions.size());
  form.aboveAction = Position(s.AboveAction(), lists.aboveActions.size());
  form.specialFunction = Position(s.SpecialFunction(), lists.specialFunctions.size());
  form.processing = Position(s.Processing(), lists.processings.size());
  form.mmPerImpulse = FormatMmPerImpulse(s.MmPerImpulse());
  // The sensor type is selected by its text rather than by position, because the dropped "---"
  // rows shift the positions.
  form.sensorType = SelectByText(lists.sensorTypes, vocabulary.Get_PC_Sensor_Typ_Text(s.PcTypeCode()));
  form.factoryDefinition = s.FactoryDefinition() != 0;
  // In master mode fieldsEnabled is left as it was; otherwise a factory definition locks the
  // fields.
  if (!masterMode) form.fieldsEnabled = s.FactoryDefinition() == 0;
}

void Read_Data_MLSensor(const SensorForm& form, const Vocabulary& vocabulary, const SensorLists& lists,
                        SensorRecord& s) {
  s.SetDesignation(form.designation);
  s.SetShortName(form.shortName);
  s.SetUnit(form.unit);
  s.SetDecimals(Byte(form.decimals));
  s.SetDocumentFile(form.documentFile);
  s.SetChannelType(Byte(form.channelType));
  s.SetMeasuringRange(Byte(form.range));
  s.SetSensorInterval(Byte(form.interval));
  s.SetScalingType(Byte(form.scalingType));
  s.SetSignalMin(Number(form.signalMin));
  s.SetSignalMax(Number(form.signalMax));
  s.SetValueMin(Number(form.valueMin));
  s.SetValueMax(Number(form.valueMax));
  s.SetLimitMin(Number(form.limitMin));
  s.SetLimitMax(Number(form.limitMax));
  s.SetBelowAction(Byte(form.belowAction));
  s.SetAboveAction(Byte(form.aboveAction));
  s.SetSpecialFunction(Byte(form.specialFunction));
  s.SetProcessing(Byte(form.processing));
  s.SetMmPerImpulse(Number(form.mmPerImpulse));
  s.SetPcTypeCode(vocabulary.Get_PC_Sensor_Typ_Code(EntryText(lists.sensorTypes, form.sensorType)));
  s.SetFactoryDefinition(form.factoryDefinition ? 1 : 0);
  DeriveScale(s);
}

SensorRecord EditorSensorRecord(std::string_view name, const SensorForm& form, const Vocabulary& vocabulary,
                                const SensorLists& lists) {
  SensorRecord sensor;  // all zero: what the window does not show is stored as zero bytes
  sensor.SetName(name);
  Read_Data_MLSensor(form, vocabulary, lists, sensor);
  ApplyEditorSaveRules(sensor);
  return sensor;
}

void PickChannelType(const Vocabulary& vocabulary, int position, SensorForm& form) {
  // The chosen range survives a channel type change when its position still exists in the new
  // range list; otherwise it becomes kNoEntry.
  const int remembered = form.range;
  form.channelType = position;
  form.ranges = Fill_cbMessbereich(vocabulary, position);
  form.range = Position(remembered, form.ranges.size());
}

// ---- The editor ----

SensorEditor::SensorEditor(SensorEditorContext context) : c_(context) { lists = FillSensorLists(c_.vocabulary); }

MsgAnswer SensorEditor::Ask(std::string_view section, std::string_view key, std::string_view german, MsgIcon icon,
                            MsgButtons buttons) {
  return ShowBox(c_.rt.ui, c_.language.Message(section, key, german), icon, buttons);
}

SensorRecord SensorEditor::SheetSensor() const {
  // New mode uses the typed name, otherwise the selected list entry.
  return EditorSensorRecord(newMode ? TrimBlanks(newName) : ListText(), form, c_.vocabulary, lists);
}

std::string SensorEditor::ListText() const { return TrimBlanks(EntryText(sensorNames, sensorPosition)); }

void SensorEditor::Open() {
  newMode = listFilling = busy = false;
  // Clears every form value; the range list is then filled for channel type 0.
  form = SensorForm{};
  form.factoryEnabled = c_.masterMode;
  form.ranges = Fill_cbMessbereich(c_.vocabulary, 0);
  ReloadSensorList("");
}

void SensorEditor::ReloadSensorList(const std::string& selected) {
  std::vector<std::string> names;
  int count = 0;
  LoadSenArray(c_.store, names, count);
  // Set during the refill and PumpEvents so selection events raised meanwhile are ignored by
  // PickSensor.
  listFilling = true;
  sensorNames.clear();
  // Stored names are Windows-1252; they are shown as UTF-8, and selection by text compares the
  // UTF-8 form.
  for (const std::string& name : names) sensorNames.push_back(Cp1252ToUtf8(std::string_view(name)));
  // An empty selected name leaves no entry selected.
  sensorPosition = selected.empty() ? kNoEntry : SelectByText(sensorNames, selected);
  c_.rt.ui.PumpEvents();
  listFilling = false;
}

std::optional<SensorRecord> SensorEditor::Find(const std::string& name) {
  SensorRecord probe;
  probe.SetName(name);
  int status = 0;
  // GetEqual reads the stored record into probe by its key; on any failing status the probe is
  // dropped and nullopt is returned.
  TDS_Sensor(c_.store, kOpGetEqual, probe.bytes, KeyOf(probe), status);
  if (status != kStoreOk) return std::nullopt;
  return probe;
}

void SensorEditor::Show(const SensorRecord& sensor) {
  const std::string name = TrimBlanks(sensor.Name());
  // A nameless record, as after a reset, clears newName. Otherwise the list selection follows the
  // shown sensor unless the list is being filled.
  if (name.empty()) {
    newName = name;
  } else if (!listFilling) {
    sensorPosition = SelectByText(sensorNames, name);
  }
  Show_Data_MLSensor(sensor, c_.vocabulary, lists, c_.masterMode, form);
}

void SensorEditor::ShowReset() {
  SensorRecord sensor;
  Init_Sensor(sensor);
  Show(sensor);
}

void SensorEditor::ShowListedSensor() {
  listFilling = true;
  // An empty or unknown list text shows the reset default record instead.
  const std::optional<SensorRecord> found = Find(ListText());
  if (found) {
    Show(*found);
  } else {
    ShowReset();
  }
  listFilling = false;
}

void SensorEditor::PickSensor(int position) {
  // Selection changes made while the list is filled or a sensor is shown are ignored.
  if (listFilling) return;
  sensorPosition = position;
  ShowListedSensor();
}

void SensorEditor::LeaveNewMode() {
  newMode = false;
  focus = SensorFocus::SensorList;
}

void SensorEditor::New() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  // New toggles. The first call enters new mode with a reset form, an empty name and focus on the
  // name edit. A second call leaves new mode and shows the list's sensor again.
  if (!newMode) {
    newMode = true;
    ShowReset();
    newName.clear();
    focus = SensorFocus::NameEdit;
    return;
  }
  LeaveNewMode();
  ShowListedSensor();
}

void SensorEditor::Store(SensorRecord sensor) {
  // The saving indicator is shown and events are pumped so it is visible during the store call. It
  // is cleared afterwards even when the store failed.
  form.savingShown = true;
  SavingChanged();
  c_.rt.ui.PumpEvents();
  const std::string key = KeyOf(sensor);
  // Whether the name already exists decides between update and insert.
  const bool exists = Find(TrimBlanks(sensor.Name())).has_value();
  int status = 0;
  TDS_Sensor(c_.store, exists ? kOpUpdate : kOpInsert, sensor.bytes, key, status);
  if (status != kStoreOk) {
    Ask(kSection, "msgText_2", "Datensatz konnte nicht gespeichert werden!", MsgIcon::Stop, MsgButtons::Ok);
  }
  form.savingShown = false;
  SavingChanged();
  c_.rt.ui.PumpEvents();
}

void SensorEditor::Save() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  std::string name;
  // An empty or already used name keeps new mode, returns focus to the name edit and stores
  // nothing.
  if (newMode) {
    name = TrimBlanks(newName);
    if (name.empty()) {
      focus = SensorFocus::NameEdit;
      return;
    }
    if (Find(name)) {
      Ask(kSection, "msgText_1", "Ein Sensor mit diesem Namen existiert bereits!", MsgIcon::Stop, MsgButtons::Ok);
      focus = SensorFocus::NameEdit;
      return;
    }
    Store(EditorSensorRecord(name, form, c_.vocabulary, lists));
    // New mode is left once Store returns, whether or not the store call succeeded.
    LeaveNewMode();
  } else {
    name = ListText();
    if (name.empty()) return;
    Store(EditorSensorRecord(name, form, c_.vocabulary, lists));
  }
  // The list is reread and the saved name selected.
  ReloadSensorList(name);
}

void SensorEditor::Erase() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  // In new mode, Erase only discards the typed input; nothing in the file is deleted.
  if (newMode) {
    ShowReset();
    LeaveNewMode();
  } else {
    // The question comes before the name check, so No returns with the list and form unchanged.
    if (Ask(kSection, "msgText_3", "Wollen Sie den Sensor wirklich löschen?", MsgIcon::Question,
            MsgButtons::YesNo) != MsgAnswer::Yes) {
      return;
    }
    const std::string name = ListText();
    if (name.empty()) return;
    std::optional<SensorRecord> found = Find(name);
    // A protected factory definition is refused with a message, and a name no longer in the file
    // is skipped. Either way, the list is then reloaded without a selection and the form reset.
    if (found && IsProtectedFactoryDefinition(*found, c_.masterMode)) {
      Ask(kSection, "msgText_4", "Werksdefinitionen können nicht gelöscht werden!", MsgIcon::Exclamation,
          MsgButtons::Ok);
    } else if (found) {
      int status = 0;
      TDS_Sensor(c_.store, kOpDelete, found->bytes, KeyOf(*found), status);
    }
  }
  ReloadSensorList("");
  ShowReset();
  focus = SensorFocus::SensorList;
}

void SensorEditor::Copy() {
  BusyGuard guard(busy);
  if (!guard.Taken()) return;
  if (newMode) {
    Ask(kSection, "msgText_5", "Es können nur gespeicherte Sensoren kopiert werden!", MsgIcon::Exclamation,
        MsgButtons::Ok);
    return;
  }
  const std::string name = ListText();
  if (name.empty()) return;
  // The form is taken as current now, and the dialog proposes "Kopie " plus the name, cut by
  // FirstCharacters to kSensorNameInput.
  current = EditorSensorRecord(name, form, c_.vocabulary, lists);
  copyDialog = SensorCopyDialog{name, FirstCharacters("Kopie " + name, kSensorNameInput)};
}

bool SensorEditor::CopyOk() {
  // With no copy dialog open there is nothing to do, and true is reported.
  if (!copyDialog) return true;
  SensorRecord copy = current;
  // A copy is never a factory definition, even when its source is one.
  copy.SetFactoryDefinition(0);
  const std::string target = TrimBlanks(copyDialog->target);
  // An empty target returns false and leaves the dialog open.
  if (target.empty()) return false;
  copy.SetName(target);
  const std::optional<SensorRecord> existing = Find(target);
  int status = 0;
  if (existing) {
    // An existing factory definition is never overwritten, and any other existing target only
    // after Yes. The store status is not checked afterwards.
    if (existing->FactoryDefinition() != 0) {
      Ask(kCopySection, "msgText_1", "Werkseinstellungen können nicht überschrieben werden!", MsgIcon::Stop,
          MsgButtons::Ok);
      return false;
    }
    if (Ask(kCopySection, "msgText_2", "Wollen Sie den vorhandenen Datensatz überschreiben?", MsgIcon::Question,
            MsgButtons::YesNo) != MsgAnswer::Yes) {
      return false;
    }
    TDS_Sensor(c_.store, kOpUpdate, copy.bytes, KeyOf(copy), status);
  } else {
    TDS_Sensor(c_.store, kOpInsert, copy.bytes, KeyOf(copy), status);
  }
  ReloadSensorList(target);
  Show(copy);
  // The dialog is closed only after a copy was written.
  copyDialog.reset();
  return true;
}

}  // namespace kelmos
