#pragma once
// The sensor editor MLSENSOR as plain data and rules, shared by the desktop window and the
// command line: the form state (what each control shows), the fixed lists, the mapping
// between the form and the sensor record, and the editor's commands (new, save, erase,
// copy) with every message and question going through the front end. The window only
// copies controls into the form state and back.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/front_end.h"
#include "model/sensor_record.h"
#include "model/station_editor_lists.h"

namespace kelmos {

class Language;
struct RecordStore;
struct Runtime;
struct Vocabulary;

// Input lengths of the edit fields.
inline constexpr std::size_t kSensorNameInput = 32;
inline constexpr std::size_t kSensorDesignationInput = 32;
inline constexpr std::size_t kSensorShortNameInput = 16;
inline constexpr std::size_t kSensorUnitInput = 6;
inline constexpr std::size_t kSensorDocumentInput = 20;

// The entries of the window's fixed lists.
struct SensorLists {
  std::vector<std::string> decimals;          // "0" .. "6"
  std::vector<std::string> channelTypes;
  std::vector<std::string> scalingTypes;
  std::vector<std::string> belowActions;
  std::vector<std::string> aboveActions;
  std::vector<std::string> specialFunctions;
  std::vector<std::string> processings;       // processing texts 0..11
  // "Sensortyp:": the name of row 0 and of every further row whose name is not "---".
  std::vector<std::string> sensorTypes;
};
SensorLists FillSensorLists(const Vocabulary& vocabulary);

// "Messbereich": the non-empty range texts of a channel type (analog for an unknown type).
std::vector<std::string> Fill_cbMessbereich(const Vocabulary& vocabulary, int channelType);

// Everything the window shows besides the name line. Numbers are texts as typed or as the
// masks "###0.000000" (signals), "####0.000000" (values, limits) and "##0.000" (mm per
// impulse) show them; lists are positions (kNoEntry: none chosen).
struct SensorForm {
  std::string designation;
  std::string shortName;
  std::string unit;
  int decimals = kNoEntry;
  std::string documentFile;
  int channelType = kNoEntry;
  std::vector<std::string> ranges;  // "Messbereich" entries for the channel type shown
  int range = kNoEntry;
  int interval = kNoEntry;          // "Messintervall:", hidden and always empty
  int scalingType = kNoEntry;
  std::string signalMin;
  std::string signalMax;
  std::string valueMin;
  std::string valueMax;
  std::string limitMin;
  std::string limitMax;
  int belowAction = kNoEntry;
  int aboveAction = kNoEntry;
  int specialFunction = kNoEntry;
  int processing = kNoEntry;
  std::string mmPerImpulse;
  int sensorType = kNoEntry;        // position in SensorLists::sensorTypes
  bool factoryDefinition = false;   // "Werksdefinition"
  bool factoryEnabled = false;      // "Werksdefinition" can be changed (master mode)
  bool fieldsEnabled = true;        // the 21 editing controls
  bool savingShown = false;         // "Speichern ...."
};

// The number of editing controls that a factory definition locks.
inline constexpr int kSensorEditingControls = 21;

// Numbers in the masks of the fields.
std::string FormatSignal(double value);  // "###0.000000"
std::string FormatValue(double value);   // "####0.000000"
std::string FormatMmPerImpulse(double value);  // "##0.000"

// Record -> form: every field but the name; the range list of the record's channel type;
// outside master mode the editing controls are enabled for an ordinary definition and
// disabled for a factory definition, in master mode they keep their state.
void Show_Data_MLSensor(const SensorRecord& sensor, const Vocabulary& vocabulary, const SensorLists& lists,
                        bool masterMode, SensorForm& form);
// Form -> record: every field but the name (the empty interval list reads back as 255),
// then ScaleA and ScaleB derived from the signal and value range. ChannelBytes are not
// touched.
void Read_Data_MLSensor(const SensorForm& form, const Vocabulary& vocabulary, const SensorLists& lists,
                        SensorRecord& sensor);
// The record the editor stores for a form under a name: an all-zero record with the name,
// the form read into it, and the editor's save rules (interval 255, zero channel bytes,
// derived scale).
SensorRecord EditorSensorRecord(std::string_view name, const SensorForm& form, const Vocabulary& vocabulary,
                                const SensorLists& lists);
// The user picked a channel type: the range list follows it and keeps the range position
// where the new list has it.
void PickChannelType(const Vocabulary& vocabulary, int position, SensorForm& form);

// Where the window puts the focus after a command.
enum class SensorFocus { Unchanged, NameEdit, SensorList };

// What the editor works with; all of it outlives the editor.
struct SensorEditorContext {
  const Runtime& rt;
  RecordStore& store;
  const Language& language;
  const Vocabulary& vocabulary;
  bool masterMode = false;
};

// MLSENSORCOPY.
struct SensorCopyDialog {
  std::string source;  // "Kopiere: "
  std::string target;  // "nach:", at most 32 characters
};

class SensorEditor {
 public:
  explicit SensorEditor(SensorEditorContext context);

  // Opening the window: the fixed lists and the sensor names; no sensor chosen.
  void Open();
  // The user picked entry position of the sensor list.
  void PickSensor(int position);
  void PickChannelType(int position) { kelmos::PickChannelType(c_.vocabulary, position, form); }

  void New();    // "Neu"
  void Save();   // "Speichern"
  void Erase();  // "Löschen"
  void Copy();   // "Kopieren": opens copyDialog
  // MLSENSORCOPY "OK"; true when the dialog closes.
  bool CopyOk();
  void CopyCancel() { copyDialog.reset(); }

  // The trimmed text of the sensor list ("" when nothing is chosen).
  std::string ListText() const;
  // "Drucken": the form read into a record named after the name field (new mode) or the
  // list, as "Speichern" would store it, so unsaved edits print.
  SensorRecord SheetSensor() const;

  // The editor state.
  SensorForm form;
  SensorLists lists;
  std::vector<std::string> sensorNames;  // UTF-8, key order
  int sensorPosition = kNoEntry;
  std::string newName;  // the name edit field of new mode
  bool newMode = false;
  bool listFilling = false;
  bool busy = false;
  SensorRecord current;  // the sensor the copy dialog copies
  std::optional<SensorCopyDialog> copyDialog;
  SensorFocus focus = SensorFocus::Unchanged;
  // Called whenever "Speichern ...." appears or goes in the middle of a save, just before
  // the editor lets events run, so a window can draw it at once.
  std::function<void()> savingChanged;

 private:
  void SavingChanged() const {
    if (savingChanged) savingChanged();
  }
  void Show(const SensorRecord& sensor);
  void ShowListedSensor();
  void ShowReset();
  void LeaveNewMode();
  void ReloadSensorList(const std::string& selected);
  std::optional<SensorRecord> Find(const std::string& name);
  void Store(SensorRecord sensor);
  MsgAnswer Ask(std::string_view section, std::string_view key, std::string_view german, MsgIcon icon,
                MsgButtons buttons);

  SensorEditorContext c_;
};

}  // namespace kelmos
