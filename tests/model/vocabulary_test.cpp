// The vocabulary lists: German texts and codes, the language replacement, and the PC
// sensor type translation both ways.
#include "model/vocabulary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/language.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// No language file is written for this set-up, yet every list below comes out in German from the
// language named "DEUTSCH".
Vocabulary GermanVocabulary() {
  Language german("", "");
  german.SetCurrent("DEUTSCH");
  return Init_Global_Array(german);
}

// Each list is compared as a whole vector, so an entry in the wrong position fails just as a wrong
// text would.
TEST(VocabularyGerman, TextListsInCodeOrder) {
  const Vocabulary v = GermanVocabulary();
  EXPECT_EQ(v.operatingModes, (Texts{"Netzbetrieb", "Solarbetrieb", "Niederschlagslogger",
                                     "Niederschlagslogger (Alarm)", "Niederschlagslogger (RS485)"}));
  EXPECT_EQ(v.connectionKinds, (Texts{"Online", "Modem"}));
  EXPECT_EQ(v.channelTypes, (Texts{"analog (Widerstandsmessung)", "analog (keine Widerstandsmessung)",
                                   "digital", "Status", "mV"}));
  EXPECT_EQ(v.scalingTypes, (Texts{"Off", "Standard", "PT100", "PT1000"}));
  EXPECT_EQ(v.belowActions, (Texts{"Fehler", "Minimum"}));
  EXPECT_EQ(v.aboveActions, (Texts{"Fehler", "Maximum"}));
  // ASSERT rather than EXPECT, because the indexed checks that follow would read past the end of a
  // shorter vector.
  ASSERT_EQ(v.processing.size(), 12u);
  EXPECT_EQ(v.processing[2], "Mittelwert vektoriell (Windrichtung)");
  EXPECT_EQ(v.processing[9], "erster Messwert im Intervall --- Differenzbildung auf PC");
  // The doubled blanks and the trailing blank in entries 10 and 11 are part of the expected text,
  // so trimming or collapsing them would break these checks.
  EXPECT_EQ(v.processing[10], "Summe   Niederschlag  ohne Korrektur");
  EXPECT_EQ(v.processing[11], "Summe   Niederschlag mit Korrektur ");
  EXPECT_EQ(v.formulas, (Texts{"Freie Formel", "Taupunkttemperatur (Psychrometer)", "Feuchte (Psychrometer)",
                               "Taupunkttemperatur (Thermo- Hygrometer)",
                               "Feuchte (Lufttemperatur & Taupunkttemperatur)"}));
  EXPECT_EQ(v.operandTexts, (Texts{"Trockentemperatur", "Feuchttemperatur", "Luftdruck",
                                   "relative Feuchte", "Taupunkttemperatur"}));
  EXPECT_EQ(v.specialFunctions,
            (Texts{"Off", "Wert < Minimum ==> 0", "Windrichtung Messung mit Potentiometer"}));
  EXPECT_EQ(v.handshakes, (Texts{"none", "RTS / CTS"}));
  EXPECT_EQ(v.relayModes, (Texts{"---", "Abruf Zeitsteuerung"}));
  // Indexes 0 to 2 have no interval and show "---", so the first real interval is at index 3.
  EXPECT_EQ(v.intervalTexts, (Texts{"---", "---", "---", "1 sec", "10 sec", "30 sec", "60 sec"}));
  EXPECT_EQ(v.stationTypes, (Texts{"KELMOS 100", "KELMOS 112", "KELMOS 124"}));
}

// RangeList chooses a list by channel type: types 0 and 1 share the analog list, 2 and 3 share the
// digital list, and type 4 has its own three entries.
TEST(VocabularyGerman, MeasuringRangesByChannelType) {
  const Vocabulary v = GermanVocabulary();
  const Texts analog = {"---", "250 Ohm", "2500 Ohm", "5000 Ohm", "± 5V", "± 1V", "± 100mV", "± 50mV", "20mA"};
  const Texts digital = {"---", "Impuls", "Frequenz", "Status aktiv=high", "Status aktiv=low"};
  EXPECT_EQ(v.RangeList(0), analog);
  EXPECT_EQ(v.RangeList(1), analog);
  EXPECT_EQ(v.RangeList(2), digital);
  EXPECT_EQ(v.RangeList(3), digital);
  EXPECT_EQ(v.RangeList(4), (Texts{"---", "± 50mV", "± 100mV"}));
  EXPECT_EQ(v.RangeList(7), analog);  // any other channel type uses the analog list
  EXPECT_EQ(v.measuringRanges[5][1], "");  // empty cells stay in the table
  EXPECT_EQ(v.measuringRanges[8][2], "");
}

TEST(VocabularyGerman, NumericTablesAndTimesOfDay) {
  const Vocabulary v = GermanVocabulary();
  // The mean intervals end with 0 and the switch hours end with 25, and SwitchIntervalText turns
  // those table ends into texts. Index 7 holds 12 hours and gives "12 h", index 0 holds 0 hours
  // and gives "---", and index 9 holds 25 and gives "permanent On".
  EXPECT_EQ(v.meanIntervalMinutes, (std::vector<int>{1, 2, 5, 10, 15, 20, 30, 60, 0}));
  EXPECT_EQ(v.baudRates, (std::vector<int>{9600, 19200, 38400}));
  EXPECT_EQ(v.switchIntervalHours, (std::vector<int>{0, 1, 2, 3, 4, 6, 8, 12, 24, 25}));
  EXPECT_EQ(v.SwitchIntervalText(0), "---");
  EXPECT_EQ(v.SwitchIntervalText(7), "12 h");
  EXPECT_EQ(v.SwitchIntervalText(9), "permanent On");
  // The times run in 10-minute steps from index 0 to 24:00: 24 * 6 + 1 = 145 entries. Index 75 is
  // 750 minutes, which is 12:30, and the last index reads 24:00 instead of wrapping to 00:00.
  ASSERT_EQ(v.timesOfDay.size(), 145u);
  EXPECT_EQ(v.timesOfDay[1], "00:10");
  EXPECT_EQ(v.timesOfDay[6], "01:00");
  EXPECT_EQ(v.timesOfDay[75], "12:30");
  EXPECT_EQ(v.timesOfDay[143], "23:50");
  EXPECT_EQ(v.timesOfDay[144], "24:00");
  // Only the lengths of these two lists are checked here.
  EXPECT_EQ(v.channelNames.size(), 35u);
  EXPECT_EQ(v.vectorPartners.size(), 25u);
}

// The placeholder names such as "A_______" are real entries, so they must translate both ways
// exactly like the named types.
TEST(VocabularyGerman, PcSensorTypesBothWays) {
  const Vocabulary v = GermanVocabulary();
  const struct {
    const char* letter;
    const char* name;
  } rows[] = {
      {"A", "A_______"},      {"B", "Batteriedaten"}, {"C", "C_______"},   {"D", "Taupunkt"},
      {"E", "Verdunstung"},   {"F", "Freie Skala"},   {"G", "Windgeschwindigkeit"},
      {"H", "Feuchte"},       {"I", "Strom"},         {"J", "Solardaten"}, {"K", "K________"},
      {"L", "Frequenz"},      {"M", "M________"},     {"N", "Niederschlag"}, {"O", "O________"},
      {"P", "Luftdruck"},     {"Q", "Q________"},     {"R", "Windrichtung"}, {"S", "Strahlung"},
      {"T", "Temperatur"},    {"U", "Spannung"},      {"V", "V________"},  {"W", "Widerstand"},
      {"X", "Blattnässe"},    {"Y", "Sonstiges"},     {"Z", "Zustand"},
  };
  // 27 rows: the "-"/"---" row that comes before row A, plus one row for each letter A to Z.
  ASSERT_EQ(v.pcSensorTypes.size(), 27u);
  // Checking each row both ways proves that every letter and name round-trips through the two
  // look-ups.
  for (const auto& row : rows) {
    EXPECT_EQ(v.Get_PC_Sensor_Typ_Text(row.letter), row.name) << row.letter;
    EXPECT_EQ(v.Get_PC_Sensor_Typ_Code(row.name), row.letter) << row.name;
  }
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Text("-"), "---");
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Text("t"), "---");   // letters compare exactly
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Text("TT"), "---");
  // A lowercase letter, two letters and an empty string all miss every row and get the text of the
  // "-" row.
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Text(""), "---");
  // The name look-up ignores surrounding blanks but compares case exactly. Names that are not in
  // the table, including the lowercase form, give "-".
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Code(" Temperatur "), "T");
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Code("---"), "-");
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Code("temperatur"), "-");
  EXPECT_EQ(v.Get_PC_Sensor_Typ_Code("Regen"), "-");
}

// Builds the vocabulary from a language file holding only a few [FELDINIT] keys. The tests below
// can then tell replaced entries, missing ones and entries that no key can change apart.
class VocabularyOtherLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps parallel test processes from sharing or deleting
    // each other's file.
    dir_ = fs::temp_directory_path() / ("kelmos_vocab_" + std::to_string(::getpid()));
    // Clears anything left by an earlier run with the same process id before the file is written.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A partial language file: most keys are missing on purpose.
    std::ofstream(dir_ / "TESTLANG.INI", std::ios::binary)
        << "[FELDINIT]\n"
           "C_Versorgung_0=Mains\n"
           "C_KanalTyp_2=digital input\n"
           "C_SEN_Messbereich_21=Pulse\n"
           "C_Skalierung_1=Normal\n"
           "C_PC_Sensor_Typ_11=---\n"
           "C_PC_Sensor_Typ_14=Dew_point\n"
           "C_PC_Sensor_Typ_120=Temperature\n"
           "C_PC_Sensor_Typ_121=Temperature\n"
           "C_PC_Sensor_Typ_124=Leaf wetness\n"
           "C_Handshake_Array_0=kein\n";
    // The language directory is dir_, so SetCurrent("TESTLANG") reads the TESTLANG.INI written
    // just above.
    Language language(dir_, "");
    language.SetCurrent("TESTLANG");
    v_ = Init_Global_Array(language);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  Vocabulary v_;
};

TEST_F(VocabularyOtherLanguage, KeyedEntriesAreReplacedMissingKeysShowTheMarker) {
  const std::string marker = "§§§§§§";
  // Entries that have a key take its text, and keyed entries missing from the file show the
  // marker. Entries that no key covers keep their German text. For example, channelTypes index 2
  // gets "digital input" from C_KanalTyp_2, indexes 0, 1 and 3 get the marker, and "mV" at index 4
  // stays.
  EXPECT_EQ(v_.operatingModes, (Texts{"Mains", marker, marker, marker, marker}));
  EXPECT_EQ(v_.channelTypes, (Texts{marker, marker, "digital input", marker, "mV"}));
  EXPECT_EQ(v_.scalingTypes, (Texts{marker, "Normal", "PT100", "PT1000"}));
  EXPECT_EQ(v_.handshakes, (Texts{"kein", marker}));
  EXPECT_EQ(v_.relayModes, (Texts{"---", marker}));
  // "Pulse" from C_SEN_Messbereich_21 replaces the second digital range. "---", the type-4 list
  // and the analog "± 5V" are not replaced by any key.
  EXPECT_EQ(v_.RangeList(2), (Texts{"---", "Pulse", marker, marker, marker}));
  EXPECT_EQ(v_.RangeList(4), (Texts{"---", "± 50mV", "± 100mV"}));
  EXPECT_EQ(v_.RangeList(0)[4], "± 5V");
  EXPECT_EQ(v_.intervalTexts[3], "1 sec");
  EXPECT_EQ(v_.stationTypes[1], "KELMOS 112");
  // The file has no processing or formula keys, so these entries show the marker.
  EXPECT_EQ(v_.processing[0], marker);
  EXPECT_EQ(v_.formulas[4], marker);
}

// Text look-up by letter returns the language text, while code look-up searches the replaced names
// in row order and still answers with the unchanged letters.
TEST_F(VocabularyOtherLanguage, PcSensorNamesAreReplacedLettersAreNot) {
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Text("A"), "---");  // hidden by its language text
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Text("D"), "Dew_point");  // captions keep underscores
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Text("X"), "Leaf wetness");
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Text("B"), "§§§§§§");
  // Two rows with the same text: the lower row's letter.
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Code("Temperature"), "T");
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Code("---"), "-");  // row 0 comes before row A
  // Several rows lack their key: the first of them answers for the marker.
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Code("§§§§§§"), "B");
  // Once the language has replaced the names, the German name matches no row and gives "-".
  EXPECT_EQ(v_.Get_PC_Sensor_Typ_Code("Temperatur"), "-");
}

}  // namespace
}  // namespace kelmos
