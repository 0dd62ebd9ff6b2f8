#pragma once
// The page "virtuelle Kanäle" of the station editor and its dialog MLVSDEF: the ten
// virtual channels live in a working copy while the editor is open (a station record of
// which only the virtual blocks are used), the dialog edits one of them, and nothing
// reaches the station file before the station is saved.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/channel_page.h"
#include "model/station_record.h"

namespace kelmos {

class Language;
struct Vocabulary;

// Row captions "25 / 1" .. "34 / 10" (row j = 0..9).
std::string_view VirtualRowCaption(int index);

// Copies the ten virtual channels (every byte from the first virtual name up to
// "Einzelwerte") from one record to another.
void CopyVirtualBlocks(const StationRecord& from, StationRecord& to);

// The page: each row shows its channel's name.
struct VirtualPage {
  std::array<std::string, kVirtualChannels> names;
};
void ShowVirtualRows(const StationRecord& working, VirtualPage& page);

// One operand list of the dialog.
struct OperandControl {
  std::string label;
  int position = 0;  // the operand's channel number
  bool shown = true; // shown and enabled
};

// MLVSDEF for virtual channel `index` of the working copy.
struct VirtualDialog {
  int index = 0;
  std::string designation;  // "Bezeichnung:", at most 32
  std::string shortName;    // "Kurzbezeichnung:", at most 16
  std::string unit;         // "Einheit:", at most 6
  int decimals = 0;         // "Dezimalstellen:" 0..6
  std::vector<std::string> pcTypes;
  int pcType = 0;           // "Sensortyp:"
  int processing = 0;       // "Messwertverarbeitung:"
  int formula = 0;          // "Formel:"
  std::vector<std::string> operandEntries;  // "---", channels 1..24, virtual 1..10
  std::array<OperandControl, 5> operands;   // "#0".."#4"
  std::array<std::string, 5> constants;     // "#5".."#9", mask "#####0.00000"
  bool constantsShown = true;
  std::string freeFormula;
  bool freeFormulaShown = true;
};

inline constexpr std::size_t kFreeFormulaInputLength = 255;

// The "Sensortyp:" entries: row 0's name and every other row's name that is not "---".
std::vector<std::string> PcSensorTypeEntries(const Vocabulary& vocabulary);
// The operand entries: "---", channel names 1..24, names of virtual channels 1..10.
std::vector<std::string> OperandEntries(const ChannelWorkingLists& lists, const StationRecord& working);

// Opens the dialog on channel index of the working copy (the channel names refreshed by
// Read_KanalBelegung before), the formula layout applied.
VirtualDialog OpenVirtualDialog(const StationRecord& working, int index, const ChannelWorkingLists& lists,
                                const Vocabulary& vocabulary, const Language& language);
// Which operand lists, constants and the free formula the picked formula shows, and the
// operand labels.
void ApplyFormulaLayout(VirtualDialog& dialog, const Vocabulary& vocabulary, const Language& language);
// "OK": every control into the channel (hidden operands and constants too), the name
// into the page's row.
void VirtualDialogOk(const VirtualDialog& dialog, StationRecord& working, VirtualPage& page,
                     const Vocabulary& vocabulary);
// "Löschen": the channel reset to undefined; the dialog stays open showing it.
void VirtualDialogErase(VirtualDialog& dialog, StationRecord& working, VirtualPage& page,
                        const Vocabulary& vocabulary, const Language& language);

// The free formula field's keys: backspace and "0123456789.+-*/()# ".
bool AcceptFormulaKey(char32_t key);

}  // namespace kelmos
