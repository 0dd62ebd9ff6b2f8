#pragma once
// The fixed lists behind the codes of the station and sensor records: the texts that the
// editors show for each code and the numbers that some codes stand for. Built once at
// start-up, after the language has been chosen; read-only afterwards. List positions are
// the codes stored in the records.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmos {

class Language;

// Columns of the measuring range table, chosen by the sensor's channel type.
enum class RangeColumn : std::size_t { Analog = 0, Digital = 1, MilliVolt = 2 };

struct PcSensorType {
  std::string name;
  std::string letter;
};

// A text of a list that a language file may replace: its German text and its key in
// section "FELDINIT" (empty: the text is never translated).
struct VocabularyEntry {
  std::string_view german;
  std::string_view key;
};

struct Vocabulary {
  std::vector<std::string> operatingModes;    // OperatingMode 0..4
  std::vector<std::string> connectionKinds;   // ConnectionKind 0..1
  std::vector<std::string> channelTypes;      // ChannelType 0..4
  // Nine rows by three columns (analog, digital, mV); empty cells are empty texts.
  std::array<std::array<std::string, 3>, 9> measuringRanges;
  std::vector<std::string> scalingTypes;      // ScalingType 0..3
  std::vector<std::string> belowActions;      // BelowAction 0..1
  std::vector<std::string> aboveActions;      // AboveAction 0..1
  std::vector<std::string> processing;        // Processing 0..11
  std::vector<std::string> formulas;          // FormulaCode 0..4
  std::vector<std::string> operandTexts;      // labels of the fixed formulas' operands
  std::vector<std::string> specialFunctions;  // SpecialFunction 0..2
  std::vector<PcSensorType> pcSensorTypes;    // rows 0..26
  std::vector<std::string> handshakes;        // PcHandshake, Com1Handshake 0..1
  std::vector<std::string> relayModes;        // RelayMode 0..1
  std::vector<std::string> intervalTexts;     // IntervalCode 0..6
  std::vector<int> meanIntervalMinutes;       // MeanInterval 0..8
  std::vector<int> baudRates;                 // PcBaud, Com1Baud, Com2Baud 0..2
  std::vector<int> switchIntervalHours;       // SwitchInterval 0..9
  std::vector<std::string> timesOfDay;        // entries 1..144 ("00:10" .. "24:00"); 0 is "00:00"
  std::vector<std::string> stationTypes;      // StationType 0..2

  // Working lists of the editors, created empty.
  std::vector<std::string> channelNames;      // channels 0..34
  std::vector<int> vectorPartners;            // channels 0..24
  std::vector<double> pyranometerSensitivity; // entries 0..16
  std::vector<int> pyranometerFlags;          // entries 0..16

  // The measuring range column of a channel type: 2 and 3 digital, 4 mV, any other analog.
  static RangeColumn RangeColumnOf(int channelType);
  // The non-empty range texts of a channel type, as a selection list shows them.
  std::vector<std::string> RangeList(int channelType) const;
  // "---", the hours followed by " h", or "permanent On".
  std::string SwitchIntervalText(std::size_t code) const;

  // Name of the first row whose letter equals letter exactly; "---" when none does.
  std::string Get_PC_Sensor_Typ_Text(std::string_view letter) const;
  // Letter of the first row whose name equals the trimmed name exactly; "-" when none does.
  std::string Get_PC_Sensor_Typ_Code(std::string_view name) const;
};

// Builds every list with its German texts and, for another language, replaces each entry
// that has a key by that key's text in section "FELDINIT".
Vocabulary Init_Global_Array(const Language& language);

// Every FELDINIT key that Init_Global_Array reads.
std::vector<std::string_view> VocabularyLanguageKeys();

}  // namespace kelmos
