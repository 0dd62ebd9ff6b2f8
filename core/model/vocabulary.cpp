/*
 * Builds the Vocabulary from fixed tables of German texts, each paired with a FELDINIT key.
 * Localised keeps the German text when the key is empty and otherwise asks the language for the
 * key's caption. Init_Global_Array fills every list once in this way and adds the number tables
 * and the empty working lists. The member functions then look codes up in the result.
 * VocabularyLanguageKeys walks the same translated tables. Every table left out of
 * kTranslatedTables has only empty keys, so the key list covers every key that is read.
 */
#include "model/vocabulary.h"

#include <cstdio>
#include <initializer_list>

#include "base/bytes.h"
#include "base/language.h"

namespace kelmos {
namespace {

// The section of the language file that holds every key of the tables below.
constexpr std::string_view kSection = "FELDINIT";

using Table = std::initializer_list<VocabularyEntry>;

// A table's order gives the codes stored in records, so reordering or inserting entries changes
// what stored codes mean.
const Table kOperatingModes = {
    {"Netzbetrieb", "C_Versorgung_0"},
    {"Solarbetrieb", "C_Versorgung_1"},
    {"Niederschlagslogger", "C_Versorgung_2"},
    {"Niederschlagslogger (Alarm)", "C_Versorgung_3"},
    {"Niederschlagslogger (RS485)", "C_Versorgung_4"}};

const Table kConnectionKinds = {{"Online", "C_Verbindung_0"}, {"Modem", "C_Verbindung_1"}};

// "mV" has no key, so it stays German; as code 4 it selects the mV range column.
const Table kChannelTypes = {
    {"analog (Widerstandsmessung)", "C_KanalTyp_0"},
    {"analog (keine Widerstandsmessung)", "C_KanalTyp_1"},
    {"digital", "C_KanalTyp_2"},
    {"Status", "C_KanalTyp_3"},
    {"mV", ""}};

// The three range tables fill the three columns of measuringRanges from row 0 down. Each may have
// at most nine entries, the row count of that array. Shorter columns leave their lower cells
// empty, and RangeList skips those.
const Table kAnalogRanges = {{"---", ""},     {"250 Ohm", ""}, {"2500 Ohm", ""},
                             {"5000 Ohm", ""}, {"± 5V", ""},    {"± 1V", ""},
                             {"± 100mV", ""},  {"± 50mV", ""},  {"20mA", ""}};
const Table kDigitalRanges = {{"---", ""},
                              {"Impuls", "C_SEN_Messbereich_21"},
                              {"Frequenz", "C_SEN_Messbereich_22"},
                              {"Status aktiv=high", "C_SEN_Messbereich_23"},
                              {"Status aktiv=low", "C_SEN_Messbereich_24"}};
const Table kMilliVoltRanges = {{"---", ""}, {"± 50mV", ""}, {"± 100mV", ""}};

// The PT100 and PT1000 entries have no keys and are never translated.
const Table kScalingTypes = {
    {"Off", "C_Skalierung_0"}, {"Standard", "C_Skalierung_1"}, {"PT100", ""}, {"PT1000", ""}};

const Table kBelowActions = {{"Fehler", "C_Mini_Text_0"}, {"Minimum", "C_Mini_Text_1"}};
const Table kAboveActions = {{"Fehler", "C_Maxi_Text_0"}, {"Maximum", "C_Maxi_Text_1"}};

const Table kProcessing = {
    {"Summe", "C_Verarbeitung_0"},
    {"Mittelwert skalar", "C_Verarbeitung_1"},
    {"Mittelwert vektoriell (Windrichtung)", "C_Verarbeitung_2"},
    {"Mittelwert vektoriell (Windgeschwindigkeit)", "C_Verarbeitung_3"},
    {"letzter Messwert im Intervall --- Summenbildung auf PC", "C_Verarbeitung_4"},
    {"letzter Messwert im Intervall --- Durchschnittsbildung auf PC", "C_Verarbeitung_5"},
    {"letzter Messwert im Intervall --- Differenzbildung auf PC", "C_Verarbeitung_6"},
    {"erster Messwert im Intervall --- Summenbildung auf PC", "C_Verarbeitung_7"},
    {"erster Messwert im Intervall --- Durchschnittsbildung auf PC", "C_Verarbeitung_8"},
    {"erster Messwert im Intervall --- Differenzbildung auf PC", "C_Verarbeitung_9"},
    {"Summe   Niederschlag  ohne Korrektur", "C_Verarbeitung_10"},
    {"Summe   Niederschlag mit Korrektur ", "C_Verarbeitung_11"}};

const Table kFormulas = {
    {"Freie Formel", "C_Formel_0"},
    {"Taupunkttemperatur (Psychrometer)", "C_Formel_1"},
    {"Feuchte (Psychrometer)", "C_Formel_2"},
    {"Taupunkttemperatur (Thermo- Hygrometer)", "C_Formel_3"},
    {"Feuchte (Lufttemperatur & Taupunkttemperatur)", "C_Formel_4"}};

const Table kOperandTexts = {{"Trockentemperatur", "C_SenText_0"},
                             {"Feuchttemperatur", "C_SenText_1"},
                             {"Luftdruck", "C_SenText_2"},
                             {"relative Feuchte", "C_SenText_3"},
                             {"Taupunkttemperatur", "C_SenText_4"}};

const Table kSpecialFunctions = {{"Off", "C_Sonderfunktion_0"},
                                 {"Wert < Minimum ==> 0", "C_Sonderfunktion_1"},
                                 {"Windrichtung Messung mit Potentiometer", "C_Sonderfunktion_2"}};

// Row i (1..26) has the i-th letter of the alphabet; row 0 stands for "no type".
const Table kPcSensorTypeNames = {
    {"---", ""},
    {"A_______", "C_PC_Sensor_Typ_11"},        {"Batteriedaten", "C_PC_Sensor_Typ_12"},
    {"C_______", "C_PC_Sensor_Typ_13"},        {"Taupunkt", "C_PC_Sensor_Typ_14"},
    {"Verdunstung", "C_PC_Sensor_Typ_15"},     {"Freie Skala", "C_PC_Sensor_Typ_16"},
    {"Windgeschwindigkeit", "C_PC_Sensor_Typ_17"}, {"Feuchte", "C_PC_Sensor_Typ_18"},
    {"Strom", "C_PC_Sensor_Typ_19"},           {"Solardaten", "C_PC_Sensor_Typ_110"},
    {"K________", "C_PC_Sensor_Typ_111"},      {"Frequenz", "C_PC_Sensor_Typ_112"},
    {"M________", "C_PC_Sensor_Typ_113"},      {"Niederschlag", "C_PC_Sensor_Typ_114"},
    {"O________", "C_PC_Sensor_Typ_115"},      {"Luftdruck", "C_PC_Sensor_Typ_116"},
    {"Q________", "C_PC_Sensor_Typ_117"},      {"Windrichtung", "C_PC_Sensor_Typ_118"},
    {"Strahlung", "C_PC_Sensor_Typ_119"},      {"Temperatur", "C_PC_Sensor_Typ_120"},
    {"Spannung", "C_PC_Sensor_Typ_121"},       {"V________", "C_PC_Sensor_Typ_122"},
    {"Widerstand", "C_PC_Sensor_Typ_123"},     {"Blattnässe", "C_PC_Sensor_Typ_124"},
    {"Sonstiges", "C_PC_Sensor_Typ_125"},      {"Zustand", "C_PC_Sensor_Typ_126"}};

const Table kHandshakes = {{"none", "C_Handshake_Array_0"}, {"RTS / CTS", "C_Handshake_Array_1"}};
const Table kRelayModes = {{"---", ""}, {"Abruf Zeitsteuerung", "C_Relais_Array_1"}};
// Codes 0..2 all show "---"; codes 3..6 show the intervals.
const Table kIntervalTexts = {{"---", ""},     {"---", ""},     {"---", ""},    {"1 sec", ""},
                              {"10 sec", ""},  {"30 sec", ""},  {"60 sec", ""}};
// Station type names have no keys and stay the same in every language.
const Table kStationTypes = {{"KELMOS 100", ""}, {"KELMOS 112", ""}, {"KELMOS 124", ""}};

const std::initializer_list<const Table*> kTranslatedTables = {
    &kOperatingModes, &kConnectionKinds, &kChannelTypes, &kDigitalRanges, &kScalingTypes,
    &kBelowActions,   &kAboveActions,    &kProcessing,   &kFormulas,      &kOperandTexts,
    &kSpecialFunctions, &kPcSensorTypeNames, &kHandshakes, &kRelayModes};

// An empty key means no language lookup at all.
std::string Localised(const VocabularyEntry& entry, const Language& language) {
  if (entry.key.empty()) return std::string(entry.german);
  return language.Caption(kSection, entry.key, entry.german);
}

std::vector<std::string> Build(const Table& table, const Language& language) {
  std::vector<std::string> texts;
  texts.reserve(table.size());
  for (const auto& entry : table) texts.push_back(Localised(entry, language));
  return texts;
}

// The row counter restarts at 0 for each column, so table entry i goes to
// measuringRanges[i][column].
void FillRangeColumn(Vocabulary& v, RangeColumn column, const Table& table, const Language& language) {
  std::size_t row = 0;
  for (const auto& entry : table) {
    v.measuringRanges[row++][static_cast<std::size_t>(column)] = Localised(entry, language);
  }
}

// The letter starts one before 'A', so row 0 gets "-" while the counter advances. Row 1 then gets
// "A" and row 26 gets "Z".
std::vector<PcSensorType> BuildPcSensorTypes(const Language& language) {
  std::vector<PcSensorType> rows;
  char letter = 'A' - 1;
  for (const auto& entry : kPcSensorTypeNames) {
    rows.push_back({Localised(entry, language), rows.empty() ? std::string("-") : std::string(1, letter)});
    ++letter;
  }
  return rows;
}

// Gives 145 entries in 10-minute steps: entry 0 is "00:00", entry 1 is "00:10" and entry 143 is
// "23:50". Entry 144 would print "00:00" because of % 24, so "24:00" is put in instead.
std::vector<std::string> BuildTimesOfDay() {
  std::vector<std::string> times;
  for (int entry = 0; entry <= 144; ++entry) {
    const int minutes = entry * 10;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    times.emplace_back(entry == 144 ? "24:00" : text);
  }
  return times;
}

}  // namespace

// Codes 2 (digital) and 3 (Status) share the digital ranges; 0, 1 and any unknown code fall to
// analog.
RangeColumn Vocabulary::RangeColumnOf(int channelType) {
  switch (channelType) {
    case 2:
    case 3: return RangeColumn::Digital;
    case 4: return RangeColumn::MilliVolt;
    default: return RangeColumn::Analog;
  }
}

// Empty cells only follow the filled ones in each column, so a list position equals its table row.
// Channel type 4, for example, yields "---", "± 50mV", "± 100mV".
std::vector<std::string> Vocabulary::RangeList(int channelType) const {
  const auto column = static_cast<std::size_t>(RangeColumnOf(channelType));
  std::vector<std::string> list;
  for (const auto& row : measuringRanges) {
    if (!row[column].empty()) list.push_back(row[column]);
  }
  return list;
}

// at() throws for a code above 9. Code 5 holds 6 and gives "6 h"; code 9 holds 25 and gives
// "permanent On".
std::string Vocabulary::SwitchIntervalText(std::size_t code) const {
  const int hours = switchIntervalHours.at(code);
  if (hours == 0) return "---";
  if (hours == 25) return "permanent On";
  return std::to_string(hours) + " h";
}

// For example, "A" gives row 1's name and "-" gives row 0's name. The names are localised, so the
// result is in the chosen language.
std::string Vocabulary::Get_PC_Sensor_Typ_Text(std::string_view letter) const {
  for (const auto& row : pcSensorTypes) {
    if (row.letter == letter) return row.name;
  }
  return "---";
}

// Names are compared in localised form, so the name must come from this vocabulary. An unknown
// name gives "-", row 0's letter, which means no type.
std::string Vocabulary::Get_PC_Sensor_Typ_Code(std::string_view name) const {
  const std::string trimmed = TrimBlanks(name);
  for (const auto& row : pcSensorTypes) {
    if (row.name == trimmed) return row.letter;
  }
  return "-";
}

Vocabulary Init_Global_Array(const Language& language) {
  Vocabulary v;
  v.operatingModes = Build(kOperatingModes, language);
  v.connectionKinds = Build(kConnectionKinds, language);
  v.channelTypes = Build(kChannelTypes, language);
  FillRangeColumn(v, RangeColumn::Analog, kAnalogRanges, language);
  FillRangeColumn(v, RangeColumn::Digital, kDigitalRanges, language);
  FillRangeColumn(v, RangeColumn::MilliVolt, kMilliVoltRanges, language);
  v.scalingTypes = Build(kScalingTypes, language);
  v.belowActions = Build(kBelowActions, language);
  v.aboveActions = Build(kAboveActions, language);
  v.processing = Build(kProcessing, language);
  v.formulas = Build(kFormulas, language);
  v.operandTexts = Build(kOperandTexts, language);
  v.specialFunctions = Build(kSpecialFunctions, language);
  v.pcSensorTypes = BuildPcSensorTypes(language);
  v.handshakes = Build(kHandshakes, language);
  v.relayModes = Build(kRelayModes, language);
  v.intervalTexts = Build(kIntervalTexts, language);
  // The positions of these number lists are the stored codes; SwitchIntervalText shows 0 as "---"
  // and 25 as "permanent On".
  v.meanIntervalMinutes = {1, 2, 5, 10, 15, 20, 30, 60, 0};
  v.baudRates = {9600, 19200, 38400};
  v.switchIntervalHours = {0, 1, 2, 3, 4, 6, 8, 12, 24, 25};
  v.timesOfDay = BuildTimesOfDay();
  v.stationTypes = Build(kStationTypes, language);
  // Sizes match the index ranges: 35 channel names (0..34), 25 vector partners and 17 pyranometer
  // entries.
  v.channelNames.assign(35, std::string());
  v.vectorPartners.assign(25, 0);
  v.pyranometerSensitivity.assign(17, 0.0);
  v.pyranometerFlags.assign(17, 0);
  return v;
}

// Only non-empty keys are listed, in table order.
std::vector<std::string_view> VocabularyLanguageKeys() {
  std::vector<std::string_view> keys;
  for (const Table* table : kTranslatedTables) {
    for (const auto& entry : *table) {
      if (!entry.key.empty()) keys.push_back(entry.key);
    }
  }
  return keys;
}

}  // namespace kelmos
