/*
 * Moves the ten virtual channels between the editor's working copy of a station record, its page
 * and its dialog. OpenVirtualDialog reads one channel's texts, codes, formula, operands and
 * constants into a VirtualDialog. VirtualDialogOk writes every dialog field back and refreshes
 * that channel's row. VirtualDialogErase writes undefined values and resets the dialog to match.
 * ApplyFormulaLayout must run again whenever dialog.formula changes, because it alone decides
 * which operands, labels, constants and free formula are shown. Operand positions are indexes into
 * the list from OperandEntries, and those positions are stored unchanged as the formula's operand
 * numbers.
 */
#include "model/virtual_channels.h"

#include <cstdio>

#include "base/bytes.h"
#include "base/language.h"
#include "model/vocabulary.h"

namespace kelmos {
namespace {

// "---" marks an unused entry: it fills erased names and texts, heads the operand list and filters
// the sensor type list.
constexpr std::string_view kNone = "---";
// Indexed by virtual channel 0..9; VirtualRowCaption uses at(), so any other index throws
// std::out_of_range.
constexpr std::array<std::string_view, kVirtualChannels> kCaptions{
    "25 / 1", "26 / 2", "27 / 3", "28 / 4", "29/ 5", "30 / 6", "31 / 7", "32 / 8", "33 / 9", "34 / 10"};

// Operand texts (Part of the vocabulary) labelling the operands of the fixed formulas.
struct FixedLayout {
  // How many of the five operand lists this formula shows, counted from the first.
  int operands;
  // For each shown operand, the row of vocabulary.operandTexts that labels it; unused slots are
  // ignored.
  std::array<int, 3> labels;
};
// Indexed by formula code in the order of the vocabulary's formulas; for example, code 3 shows two
// operands labelled operandTexts[0] and operandTexts[3].
constexpr std::array<FixedLayout, 5> kLayouts{{
    {5, {0, 0, 0}},  // free formula: labels of its own
    {3, {0, 1, 2}},  // dew point (psychrometer): dry, wet, pressure
    {3, {0, 1, 2}},  // humidity (psychrometer)
    {2, {0, 3, 0}},  // dew point (thermo-hygrometer): dry, relative humidity
    {2, {0, 4, 0}},  // humidity (air temperature and dew point)
}};
// Keys in section MLVSDEF and German fallbacks for the free formula's five operand labels, matched
// by position.
constexpr std::array<std::string_view, 5> kFreeOperandKeys{"Label8", "Label9", "Label10", "Label11", "Label12"};
constexpr std::array<std::string_view, 5> kFreeOperandLabels{"Sensor #0", "Sensor #1", "Sensor #2", "Sensor #3",
                                                             "Sensor #4"};

std::size_t At(int i) { return static_cast<std::size_t>(i); }
// Keeps only the low 8 bits, so 300 is stored as 44 and -1 as 255.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Five decimals, as the constants' mask shows them; for example, 2.5f gives "2.50000".
std::string ConstantText(float value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.5f", static_cast<double>(value));
  return text;
}

}  // namespace

std::string_view VirtualRowCaption(int index) { return kCaptions.at(At(index)); }

// Every byte in this range is copied, whatever field it belongs to, so the virtual blocks must lie
// together between these two offsets.
void CopyVirtualBlocks(const StationRecord& from, StationRecord& to) {
  // The virtual channel slots: names up to the last formula.
  for (std::size_t at = StationRecord::kVirtualName.offset; at < StationRecord::kVirtualFormula.End(); ++at) {
    to.bytes[at] = from.bytes[at];
  }
}

void ShowVirtualRows(const StationRecord& working, VirtualPage& page) {
  // Rows show the record's virtual names; VirtualDialogOk writes the designation into the name, so
  // the two agree after "OK".
  for (int j = 0; j < kVirtualChannels; ++j) page.names[At(j)] = working.VirtualName(j);
}

std::vector<std::string> PcSensorTypeEntries(const Vocabulary& vocabulary) {
  std::vector<std::string> entries;
  for (std::size_t row = 0; row < vocabulary.pcSensorTypes.size(); ++row) {
    const std::string& name = vocabulary.pcSensorTypes[row].name;
    // Row 0 is kept although its name is "---", so the list still offers "no type". Other "---"
    // rows are dropped, so list positions no longer equal vocabulary rows, and both directions go
    // through the name text.
    if (row == 0 || name != kNone) entries.push_back(name);
  }
  return entries;
}

std::vector<std::string> OperandEntries(const ChannelWorkingLists& lists, const StationRecord& working) {
  std::vector<std::string> entries{std::string(kNone)};
  // Position 0 is "---", so channel n lands at position n and virtual channel j at position
  // kPhysicalChannels + j.
  for (int channel = 1; channel < kPhysicalChannels; ++channel) entries.push_back(lists.channelNames[At(channel)]);
  for (int j = 0; j < kVirtualChannels; ++j) entries.push_back(working.VirtualName(j));
  return entries;
}

VirtualDialog OpenVirtualDialog(const StationRecord& working, int index, const ChannelWorkingLists& lists,
                                const Vocabulary& vocabulary, const Language& language) {
  VirtualDialog d;
  d.index = index;
  d.designation = working.VirtualDesignation(index);
  d.shortName = working.VirtualShortName(index);
  d.unit = working.VirtualUnit(index);
  d.decimals = working.VirtualDecimals(index);
  d.pcTypes = PcSensorTypeEntries(vocabulary);
  d.pcType = SelectByText(d.pcTypes, vocabulary.Get_PC_Sensor_Typ_Text(working.VirtualPcTypeCode(index)));
  d.processing = working.VirtualProcessing(index);
  const VirtualFormula formula = working.VirtualFormula(index);
  d.formula = formula.FormulaCode();
  d.operandEntries = OperandEntries(lists, working);
  for (int i = 0; i < 5; ++i) {
    const int operand = formula.OperandSensor(i);
    // A stored operand number past the last entry becomes kNoEntry rather than a position outside
    // the list.
    d.operands[At(i)].position = operand < static_cast<int>(d.operandEntries.size()) ? operand : kNoEntry;
    d.constants[At(i)] = ConstantText(formula.Constant(i));
  }
  d.freeFormula = formula.FreeFormula();
  // Runs last, once d.formula is set, because it decides which of the filled controls are shown.
  ApplyFormulaLayout(d, vocabulary, language);
  return d;
}

void ApplyFormulaLayout(VirtualDialog& dialog, const Vocabulary& vocabulary, const Language& language) {
  // Codes 1..4 pick their fixed layout; 0 and any code outside that range, such as 7, get the free
  // layout in row 0.
  const bool free = dialog.formula <= 0 || dialog.formula >= static_cast<int>(kLayouts.size());
  const FixedLayout& layout = kLayouts[free ? 0 : At(dialog.formula)];
  for (int i = 0; i < 5; ++i) {
    OperandControl& operand = dialog.operands[At(i)];
    operand.shown = i < layout.operands;
    if (free) {
      // In the free layout all five operands are shown, each with its own language label.
      operand.label = language.LangText("MLVSDEF", kFreeOperandKeys[At(i)], kFreeOperandLabels[At(i)]);
    } else if (operand.shown) {
      // A hidden operand keeps whatever label it had before.
      operand.label = vocabulary.operandTexts.at(At(layout.labels[At(i)]));
    }
  }
  dialog.constantsShown = free;
  dialog.freeFormulaShown = free;
}

void VirtualDialogOk(const VirtualDialog& dialog, StationRecord& working, VirtualPage& page,
                     const Vocabulary& vocabulary) {
  const int j = dialog.index;
  working.SetVirtualDesignation(j, dialog.designation);
  // The designation is written into both fields, so the page row shows the designation.
  working.SetVirtualName(j, dialog.designation);
  working.SetVirtualShortName(j, dialog.shortName);
  working.SetVirtualUnit(j, dialog.unit);
  working.SetVirtualDecimals(j, Byte(dialog.decimals));
  // The list position is turned into its name and then into the letter code; an unknown name
  // stores "-".
  working.SetVirtualPcTypeCode(j, vocabulary.Get_PC_Sensor_Typ_Code(EntryText(dialog.pcTypes, dialog.pcType)));
  working.SetVirtualProcessing(j, Byte(dialog.processing));
  // Starts from the stored formula, so any formula bytes not set below keep their values.
  VirtualFormula formula = working.VirtualFormula(j);
  formula.SetFormulaCode(Byte(dialog.formula));
  for (int i = 0; i < 5; ++i) {
    formula.SetOperandSensor(i, Byte(dialog.operands[At(i)].position));
    formula.SetConstant(i, static_cast<float>(NumericValue(dialog.constants[At(i)])));
  }
  formula.SetFreeFormula(dialog.freeFormula);
  working.SetVirtualFormula(j, formula);
  page.names[At(j)] = working.VirtualName(j);
}

void VirtualDialogErase(VirtualDialog& dialog, StationRecord& working, VirtualPage& page,
                        const Vocabulary& vocabulary, const Language& language) {
  const int j = dialog.index;
  working.SetVirtualDesignation(j, kNone);
  working.SetVirtualName(j, kNone);
  working.SetVirtualShortName(j, "");
  working.SetVirtualUnit(j, kNone);
  // "-" is row 0's letter, so reopening shows the "no type" entry.
  working.SetVirtualPcTypeCode(j, "-");
  working.SetVirtualDecimals(j, 0);
  working.SetVirtualProcessing(j, 0);
  VirtualFormula formula = working.VirtualFormula(j);
  for (int i = 0; i < 5; ++i) {
    formula.SetOperandSensor(i, 0);
    formula.SetConstant(i, 0.0f);
  }
  formula.SetFormulaCode(0);
  formula.SetFreeFormula("");
  working.SetVirtualFormula(j, formula);
  page.names[At(j)] = std::string(kNone);

  // The dialog shows "---" as the short name although the record gets an empty one; pcType 0
  // selects the "no type" entry.
  dialog.designation = dialog.shortName = dialog.unit = std::string(kNone);
  dialog.decimals = dialog.pcType = dialog.processing = dialog.formula = 0;
  for (int i = 0; i < 5; ++i) {
    dialog.operands[At(i)].position = 0;
    dialog.constants[At(i)] = "0.0";
  }
  dialog.freeFormula.clear();
  // Formula 0 gives the free layout, so all five operands and the constants show again.
  ApplyFormulaLayout(dialog, vocabulary, language);
}

bool AcceptFormulaKey(char32_t key) {
  constexpr std::u32string_view kAccepted = U"0123456789.+-*/()# ";
  // Backspace (0x08) passes besides the listed characters; every other key, letters included, is
  // refused.
  return key == 0x08 || kAccepted.find(key) != std::u32string_view::npos;
}

}  // namespace kelmos
