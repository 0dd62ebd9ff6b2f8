/*
 * Tests the sensor definition editor at two levels. The first is the free functions that fill the
 * choice lists, show a sensor record in a form and read the form back into a record. The second is
 * the SensorEditor commands (open, new, save, erase, copy, sheet), run against an in-memory record
 * store and a scripted front end that records every message and replays queued answers. Form tests
 * build a Vocabulary from a Language rooted in the temp directory and expect its German captions.
 * Command tests seed the store with raw record bytes through MemoryStoreClient, drive the editor,
 * then inspect what the client holds and which messages were shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/language.h"
#include "model/record_bytes.h"
#include "model/editor_captions.h"
#include "model/sensor_editor.h"
#include "model/vocabulary.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Builds the vocabulary from one static Language rooted in the temp directory with an empty second
// path. The expected captions in these tests, such as "Temperatur" or "Mittelwert skalar", are
// what this vocabulary yields.
Vocabulary German() {
  static const Language language{fs::temp_directory_path(), fs::path{}};
  return Init_Global_Array(language);
}

// ---- The form and the record ----

TEST(SensorForm, TypedRangesGiveTheScaleAndTheIntervalReadsBackAs255) {
  // Each case holds the four range fields as typed text and the scale expected after reading. The
  // expected values fit a = (valueMax - valueMin) / (signalMax - signalMin) and b = valueMin - a *
  // signalMin, so 4..20 for 0..100 gives 100 / 16 = 6.25 and 0 - 6.25 * 4 = -25.
  struct Case { const char* signalMin; const char* signalMax; const char* valueMin; const char* valueMax;
                float a; float b; };
  // The second row is the six-decimal text the form itself shows, and it must parse to the same
  // scale. The last row has equal signal ends (5..5) and expects the identity scale 1, 0 rather
  // than a division by zero.
  const Case cases[] = {
      {"4", "20", "0", "100", 6.25f, -25.0f},
      {"4.000000", "20.000000", "0.000000", "100.000000", 6.25f, -25.0f},
      {"0", "1", "-40", "60", 100.0f, -40.0f},
      {"5", "5", "0", "10", 1.0f, 0.0f},
  };
  const Vocabulary vocabulary = German();
  const SensorLists lists = FillSensorLists(vocabulary);
  for (const Case& c : cases) {
    SensorForm form;
    form.signalMin = c.signalMin;
    form.signalMax = c.signalMax;
    form.valueMin = c.valueMin;
    form.valueMax = c.valueMax;
    SensorRecord sensor;
    // Channel bytes 1..4 are planted before reading so the test can tell that reading leaves them
    // as they are, while the interval is still overwritten with 255.
    for (int i = 0; i < 4; ++i) sensor.SetChannelBytes(i, static_cast<std::uint8_t>(i + 1));
    Read_Data_MLSensor(form, vocabulary, lists, sensor);
    EXPECT_FLOAT_EQ(sensor.ScaleA(), c.a) << c.signalMin << ".." << c.signalMax;
    EXPECT_FLOAT_EQ(sensor.ScaleB(), c.b) << c.signalMin << ".." << c.signalMax;
    EXPECT_EQ(sensor.SensorInterval(), 255);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sensor.ChannelBytes(i), i + 1) << "the channel bytes are not read";
  }
}

// Round trip: a record with every visible field set is shown into a form, the form's texts and
// list positions are checked, and reading the form back must give the same bytes as the original
// record once the save rules are applied to it.
TEST(SensorForm, ShowsTheFieldsWithTheirMasksAndReadsThemBack) {
  const Vocabulary vocabulary = German();
  const SensorLists lists = FillSensorLists(vocabulary);
  SensorRecord s;
  Init_Sensor(s);
  s.SetName("Temp");
  s.SetDesignation("Lufttemperatur");
  s.SetShortName("LT");
  s.SetUnit("°C");
  s.SetPcTypeCode("T");
  s.SetDecimals(2);
  s.SetProcessing(1);
  s.SetChannelType(4);
  s.SetMeasuringRange(2);
  s.SetScalingType(1);
  s.SetSignalMin(-4.5f);
  s.SetSignalMax(20.0f);
  s.SetValueMin(-40.0f);
  s.SetValueMax(60.0f);
  s.SetLimitMin(-35.0f);
  s.SetLimitMax(55.25f);
  s.SetBelowAction(1);
  s.SetAboveAction(1);
  s.SetSpecialFunction(2);
  s.SetDocumentFile("lt.pdf");
  SensorForm form;
  Show_Data_MLSensor(s, vocabulary, lists, false, form);

  // Floats appear with six decimals, while mmPerImpulse, left at its Init_Sensor default, shows
  // three. List fields are checked through EntryText on the list and the chosen position, so a
  // position off by one shows up as a wrong caption. Channel type 4 has its own three-entry range
  // list, in which measuring range 2 is "± 100mV".
  const std::pair<std::string, std::string> texts[] = {
      {form.designation, "Lufttemperatur"}, {form.shortName, "LT"},          {form.unit, "°C"},
      {form.documentFile, "lt.pdf"},        {form.signalMin, "-4.500000"},   {form.signalMax, "20.000000"},
      {form.valueMin, "-40.000000"},        {form.valueMax, "60.000000"},    {form.limitMin, "-35.000000"},
      {form.limitMax, "55.250000"},         {form.mmPerImpulse, "0.100"},
      {EntryText(lists.sensorTypes, form.sensorType), "Temperatur"},
      {EntryText(form.ranges, form.range), "± 100mV"},
      {EntryText(lists.channelTypes, form.channelType), "mV"},
      {EntryText(lists.processings, form.processing), "Mittelwert skalar"},
      {EntryText(lists.specialFunctions, form.specialFunction), "Windrichtung Messung mit Potentiometer"},
      {EntryText(lists.belowActions, form.belowAction), "Minimum"},
      {EntryText(lists.aboveActions, form.aboveAction), "Maximum"},
      {EntryText(lists.scalingTypes, form.scalingType), "Standard"},
      {EntryText(lists.decimals, form.decimals), "2"},
  };
  for (const auto& [shown, expected] : texts) EXPECT_EQ(shown, expected);
  // The record's interval is not offered as a choice, so form.interval stays kNoEntry.
  EXPECT_EQ(form.interval, kNoEntry);
  EXPECT_FALSE(form.factoryDefinition);

  // Reading a form never reproduces the hidden fields, so the original is brought to its saved
  // shape before the comparison. The name is passed to EditorSensorRecord separately rather than
  // read from the form.
  ApplyEditorSaveRules(s);  // interval 255, channel bytes 0, 0, 0, 0, the scale derived
  EXPECT_EQ(EditorSensorRecord("Temp", form, vocabulary, lists), s)
      << "a record shown and read back is the record as a save stores it";
}

// Checks the fixed lists built from the vocabulary, and which range list Fill_cbMessbereich
// returns for each channel type: 0, 1 and 9 get the analog list, 2 and 3 the digital list, and 4
// the short mV list.
TEST(SensorLists, FixedListsAndRangesPerChannelType) {
  const Vocabulary vocabulary = German();
  const SensorLists lists = FillSensorLists(vocabulary);
  EXPECT_EQ(lists.decimals, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(lists.processings.size(), 12u);
  // The trailing and inner blanks are part of the expected caption, so trimming captions would
  // make this line fail.
  EXPECT_EQ(lists.processings[11], "Summe   Niederschlag mit Korrektur ");
  EXPECT_EQ(lists.sensorTypes.size(), 27u);
  EXPECT_EQ(lists.sensorTypes.front(), "---");
  EXPECT_EQ(lists.sensorTypes.back(), "Zustand");

  const std::vector<std::string> analog{"---", "250 Ohm", "2500 Ohm", "5000 Ohm", "± 5V",
                                        "± 1V", "± 100mV", "± 50mV", "20mA"};
  const std::vector<std::string> digital{"---", "Impuls", "Frequenz", "Status aktiv=high", "Status aktiv=low"};
  const std::vector<std::string> mV{"---", "± 50mV", "± 100mV"};
  const std::pair<int, const std::vector<std::string>*> cases[] = {
      {0, &analog}, {1, &analog}, {2, &digital}, {3, &digital}, {4, &mV}, {9, &analog}};
  for (const auto& [type, ranges] : cases) EXPECT_EQ(Fill_cbMessbereich(vocabulary, type), *ranges) << type;
}

// PickChannelType refills form.ranges for the new type and keeps form.range as a position. For
// example, position 1 moves from "250 Ohm" to "± 50mV". When the new list is shorter than the old
// position, such as position 6 against the three-entry mV list, EntryText gives "".
TEST(SensorForm, AChannelTypeChangeKeepsTheRangePositionWhereTheNewListHasIt) {
  struct Case { int fromType; int range; int toType; const char* shown; };
  const Case cases[] = {
      {0, 1, 4, "± 50mV"},             // "250 Ohm" becomes "± 50mV"
      {0, 6, 4, ""},                   // the mV list has three entries
      {1, 3, 2, "Status aktiv=high"},  // "5000 Ohm"
      {2, 4, 0, "± 5V"},
  };
  const Vocabulary vocabulary = German();
  for (const Case& c : cases) {
    SensorForm form;
    form.channelType = c.fromType;
    form.ranges = Fill_cbMessbereich(vocabulary, c.fromType);
    form.range = c.range;
    PickChannelType(vocabulary, c.toType, form);
    EXPECT_EQ(form.channelType, c.toType);
    EXPECT_EQ(EntryText(form.ranges, form.range), c.shown) << c.fromType << "/" << c.range << " -> " << c.toType;
  }
}

// A language file can mark a type letter as unassigned by naming it "---". Such types are left out
// of the list, so only the leading "---" remains and 27 entries become 25. A record carrying one
// of those letters reads back as "-", while assigned letters and "-" itself survive the round
// trip.
TEST(SensorForm, AnUnassignedSensorTypeIsNotOfferedAndSavedAsDash) {
  Vocabulary vocabulary = German();
  vocabulary.pcSensorTypes[1].name = "---";   // "A", as a language file may name it
  vocabulary.pcSensorTypes[11].name = "---";  // "K"
  const SensorLists lists = FillSensorLists(vocabulary);
  EXPECT_EQ(lists.sensorTypes.size(), 25u);
  EXPECT_EQ(std::count(lists.sensorTypes.begin(), lists.sensorTypes.end(), "---"), 1);
  // With "A" gone, "Batteriedaten" moves up to position 1, so positions in lists.sensorTypes are
  // not letter indices.
  EXPECT_EQ(lists.sensorTypes[1], "Batteriedaten");

  const std::pair<const char*, const char*> cases[] = {{"A", "-"}, {"K", "-"}, {"B", "B"}, {"-", "-"}, {"S", "S"}};
  for (const auto& [letter, saved] : cases) {
    SensorRecord s;
    Init_Sensor(s);
    s.SetPcTypeCode(letter);
    SensorForm form;
    Show_Data_MLSensor(s, vocabulary, lists, false, form);
    SensorRecord back;
    Read_Data_MLSensor(form, vocabulary, lists, back);
    EXPECT_EQ(back.PcTypeCode(), saved) << letter;
  }
}

// Outside master mode, Show_Data_MLSensor sets fieldsEnabled from the factory value: any nonzero
// value disables the fields and zero enables them. In master mode the earlier value is kept, which
// the last two rows show by starting from opposite states. form.factoryDefinition mirrors factory
// != 0 in every mode.
TEST(SensorForm, AFactoryDefinitionLocksTheFieldsOutsideMasterMode) {
  struct Case { int factory; bool master; bool enabledBefore; bool enabled; };
  const Case cases[] = {
      {0, false, false, true}, {1, false, true, false}, {7, false, true, false},
      {1, true, true, true},   {0, true, false, false},  // master mode leaves the state alone
  };
  const Vocabulary vocabulary = German();
  const SensorLists lists = FillSensorLists(vocabulary);
  for (const Case& c : cases) {
    SensorRecord s;
    Init_Sensor(s);
    s.SetFactoryDefinition(c.factory);
    SensorForm form;
    form.fieldsEnabled = c.enabledBefore;
    Show_Data_MLSensor(s, vocabulary, lists, c.master, form);
    EXPECT_EQ(form.fieldsEnabled, c.enabled) << c.factory << (c.master ? " master" : "");
    EXPECT_EQ(form.factoryDefinition, c.factory != 0);
  }
}

// ---- The editor's commands ----

class SensorEditorTest : public ::testing::Test {
 protected:
  // TDS_SetFileNames must come before TDS_OpenClose. The call with mode 0 must report error 0, or
  // the test stops here before any record is put.
  void SetUp() override {
    TDS_SetFileNames(store);
    int mode = 0, error = 0;
    TDS_OpenClose(store, mode, error);
    ASSERT_EQ(error, 0);
  }

  // Writes a minimal record straight into the client's sensor file, bypassing the editor. Unit
  // "mm" serves as a marker that later shows whether the editor overwrote the record.
  void Put(const std::string& name, int factory = 0) {
    SensorRecord s;
    Init_Sensor(s);
    s.SetName(name);
    s.SetUnit("mm");
    s.SetFactoryDefinition(factory);
    client.Put(kSensorFileName, s.bytes);
  }
  // Looks a record up by its first 32 bytes, taken from a probe that has only its name set. It
  // returns nullopt when the client holds no such key.
  std::optional<SensorRecord> Stored(const std::string& name) {
    SensorRecord probe;
    probe.SetName(name);
    auto& records = client.FileNamed(kSensorFileName).records;
    const auto found = records.find(Bytes(probe.bytes.begin(), probe.bytes.begin() + 32));
    if (found == records.end()) return std::nullopt;
    return RecordFromBytes<SensorRecord>(found->second);
  }
  // emplace destroys any earlier editor and builds the new one in the same storage, so a reference
  // returned by an earlier Open now refers to the new editor.
  SensorEditor& Open(bool master = false) {
    editor.emplace(SensorEditorContext{t.rt, store, language, vocabulary, master});
    editor->Open();
    return *editor;
  }
  // Picks by caption, because sensorNames is sorted (Regen before Wind) and insertion order does
  // not give positions. A failed ASSERT_NE returns only from this helper; the calling test goes
  // on.
  void Pick(const std::string& name) {
    const int position = SelectByText(editor->sensorNames, name);
    ASSERT_NE(position, kNoEntry) << name;
    editor->PickSensor(position);
  }
  // Collects only the texts of the messages the scripted UI recorded since the last clear,
  // dropping their icons.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& m : t.ui.messages) texts.push_back(m.text);
    return texts;
  }

  test::ScriptedRuntime t;
  test::MemoryStoreClient client;
  // The store is built on the same client the helpers write to, so Put and Stored see exactly what
  // the editor reads and writes. It must be declared after t and client, because its initializer
  // uses both.
  RecordStore store{t.rt, client, false, fs::temp_directory_path().string(), false};
  Language language{fs::temp_directory_path(), fs::path{}};
  Vocabulary vocabulary = Init_Global_Array(language);
  std::optional<SensorEditor> editor;
};

// Open lists the names sorted and chooses none. The empty form gets the nine-entry analog range
// list, and factoryEnabled follows master mode alone.
TEST_F(SensorEditorTest, OpeningListsTheNamesAndChoosesNone) {
  Put("Wind");
  Put("Regen");
  SensorEditor& e = Open();
  EXPECT_EQ(e.sensorNames, (std::vector<std::string>{"Regen", "Wind"}));
  EXPECT_EQ(e.sensorPosition, kNoEntry);
  EXPECT_EQ(e.form.ranges.size(), 9u);
  EXPECT_FALSE(e.form.factoryEnabled);
  EXPECT_TRUE(Open(true).form.factoryEnabled);
}

// New enters new mode with focus on the name field. On save the name is trimmed to "Druck", and
// the stored record gets the derived scale 6.25, -25, interval 255 and zero channel bytes, with no
// message shown.
TEST_F(SensorEditorTest, ANewSensorIsSavedWithTheEditorsRules) {
  SensorEditor& e = Open();
  e.New();
  ASSERT_TRUE(e.newMode);
  EXPECT_EQ(e.focus, SensorFocus::NameEdit);
  e.newName = "  Druck ";
  e.form.signalMin = "4";
  e.form.signalMax = "20";
  e.form.valueMin = "0";
  e.form.valueMax = "100";
  e.Save();
  EXPECT_FALSE(e.newMode);
  EXPECT_EQ(e.ListText(), "Druck");
  const auto saved = Stored("Druck");
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ(saved->ScaleA(), 6.25f);
  EXPECT_FLOAT_EQ(saved->ScaleB(), -25.0f);
  EXPECT_EQ(saved->SensorInterval(), 255);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(saved->ChannelBytes(i), 0);
  EXPECT_TRUE(Texts().empty());
}

// A new name that is already stored is refused with a Stop message. The editor stays in new mode
// with focus on the name, and the stored record still has unit "mm", showing nothing was
// overwritten.
TEST_F(SensorEditorTest, ANewNameInUseIsRefused) {
  Put("Wind");
  SensorEditor& e = Open();
  e.New();
  e.newName = "Wind";
  e.Save();
  EXPECT_TRUE(e.newMode);
  EXPECT_EQ(e.focus, SensorFocus::NameEdit);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Ein Sensor mit diesem Namen existiert bereits!\r\n"}));
  EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(Stored("Wind")->Unit(), "mm");
}

// Even an unchanged record from Init_Sensor has its interval and channel bytes rewritten, so these
// hidden fields never survive a save through the editor.
TEST_F(SensorEditorTest, ASaveStoresTheChannelBytesAsZeroAndTheIntervalAs255) {
  SensorRecord s;
  Init_Sensor(s);  // interval 3, channel bytes 0, 0, 2, 0
  s.SetName("Wind");
  client.Put(kSensorFileName, s.bytes);
  SensorEditor& e = Open();
  Pick("Wind");
  e.Save();
  const auto saved = Stored("Wind");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->SensorInterval(), 255);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(saved->ChannelBytes(i), 0) << i;
}

// A factory definition opened outside master mode shows disabled fields, yet Save writes it back
// without a refusal message. The factory flag and unit survive; only the save rules change it.
TEST_F(SensorEditorTest, AFactoryDefinitionIsSavedAgainAsShown) {
  Put("Werk", 1);
  SensorEditor& e = Open();
  Pick("Werk");
  EXPECT_FALSE(e.form.fieldsEnabled);
  e.Save();
  const auto saved = Stored("Werk");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->FactoryDefinition(), 1);
  EXPECT_EQ(saved->Unit(), "mm");
  EXPECT_EQ(saved->SensorInterval(), 255);
  EXPECT_TRUE(Texts().empty());
}

// Erase always asks first. Answering Yes deletes an ordinary record, No keeps it, and a factory
// definition outside master mode is refused after the question. In master mode a factory
// definition is deleted. With nothing picked, the question is asked but nothing is deleted. busy
// must be false after every path.
TEST_F(SensorEditorTest, EraseAsksAndProtectsFactoryDefinitionsOutsideMasterMode) {
  struct Case { const char* what; int factory; bool master; MsgAnswer answer; bool pick; bool kept;
                std::vector<std::string> messages; };
  const std::string question = "Wollen Sie den Sensor wirklich löschen?\r\n";
  const std::string refused = "Werksdefinitionen können nicht gelöscht werden!\r\n";
  const Case cases[] = {
      {"ordinary", 0, false, MsgAnswer::Yes, true, false, {question}},
      {"answered No", 0, false, MsgAnswer::No, true, true, {question}},
      {"factory", 1, false, MsgAnswer::Yes, true, true, {question, refused}},
      {"factory in master mode", 1, true, MsgAnswer::Yes, true, false, {question}},
      {"nothing chosen", 0, false, MsgAnswer::Yes, false, true, {question}},
  };
  // Each case puts "Wind" again with its own factory value, then clears messages and queues the
  // case's single answer before opening a fresh editor.
  for (const Case& c : cases) {
    Put("Wind", c.factory);
    t.ui.messages.clear();
    t.ui.answers = {c.answer};
    SensorEditor& e = Open(c.master);
    if (c.pick) Pick("Wind");
    EXPECT_EQ(e.form.fieldsEnabled, c.master || c.factory == 0) << c.what;
    e.Erase();
    EXPECT_EQ(Stored("Wind").has_value(), c.kept) << c.what;
    EXPECT_EQ(Texts(), c.messages) << c.what;
    EXPECT_FALSE(e.busy) << c.what;
  }
}

// Copy opens a dialog proposing "Kopie " plus the source name, and CopyOk returns whether the
// dialog closes. Copying to a new name succeeds and clears the factory flag, even for a factory
// source. An existing target asks before overwriting, and only Yes replaces it. A factory target
// is refused without a question, in master mode too, and keeps its flag. The copy carries the
// unsaved form edit "kopiert", which is how a replaced target is recognised.
TEST_F(SensorEditorTest, CopyRules) {
  struct Case { const char* what; int sourceFactory; bool master; int targetFactory;  // -1: no target
                std::vector<MsgAnswer> answers; bool closes; bool replaced; std::vector<std::string> messages; };
  const std::string refused = "Werkseinstellungen können nicht überschrieben werden!\r\n";
  const std::string overwrite = "Wollen Sie den vorhandenen Datensatz überschreiben?\r\n";
  const Case cases[] = {
      {"new name", 0, false, -1, {}, true, true, {}},
      {"copy of a factory definition", 1, false, -1, {}, true, true, {}},
      {"existing, Yes", 0, false, 0, {MsgAnswer::Yes}, true, true, {overwrite}},
      {"existing, No", 0, false, 0, {MsgAnswer::No}, false, false, {overwrite}},
      {"onto a factory definition", 0, false, 1, {}, false, false, {refused}},
      {"onto a factory definition in master mode", 1, true, 1, {}, false, false, {refused}},
  };
  for (const Case& c : cases) {
    // The sensor file is emptied for each case, so a "Ziel" left by an earlier case cannot count
    // as an existing target.
    client.FileNamed(kSensorFileName).records.clear();
    Put("Wind", c.sourceFactory);
    if (c.targetFactory >= 0) Put("Ziel", c.targetFactory);
    t.ui.messages.clear();
    t.ui.answers.assign(c.answers.begin(), c.answers.end());
    SensorEditor& e = Open(c.master);
    Pick("Wind");
    e.form.designation = "kopiert";
    e.Copy();
    ASSERT_TRUE(e.copyDialog) << c.what;
    EXPECT_EQ(e.copyDialog->source, "Wind");
    EXPECT_EQ(e.copyDialog->target, "Kopie Wind");
    // The blanks around the name test that CopyOk trims the target before looking it up and
    // storing it as "Ziel".
    e.copyDialog->target = " Ziel ";
    EXPECT_EQ(e.CopyOk(), c.closes) << c.what;
    EXPECT_EQ(Texts(), c.messages) << c.what;
    const auto target = Stored("Ziel");
    EXPECT_EQ(target && target->Designation() == "kopiert", c.replaced) << c.what;
    if (c.replaced) {
      EXPECT_EQ(target->FactoryDefinition(), 0) << c.what << ": a copy is never a factory definition";
      EXPECT_EQ(e.ListText(), "Ziel") << c.what;
    }
    if (c.targetFactory == 1) {
      EXPECT_EQ(target->FactoryDefinition(), 1) << c.what;
    }
  }
}

// Copy in new mode shows a message and opens no dialog. The proposed name is cut to 32 characters:
// "Kopie " takes 6, leaving 26 of the 30 'x'.
TEST_F(SensorEditorTest, CopyNeedsAStoredSensorAndCutsTheProposedName) {
  const std::string longName(30, 'x');
  Put(longName);
  SensorEditor& e = Open();
  e.New();
  e.Copy();
  EXPECT_FALSE(e.copyDialog);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Es können nur gespeicherte Sensoren kopiert werden!\r\n"}));
  e.New();
  Pick(longName);
  e.Copy();
  ASSERT_TRUE(e.copyDialog);
  EXPECT_EQ(e.copyDialog->target, "Kopie " + std::string(26, 'x'));
}


// SheetSensor builds a record from the current form without saving it. The name comes from the
// list while a stored sensor is picked, and from the trimmed name field in new mode. The scale is
// derived as on save: 4..20 for 0..100 gives 6.25, -25.
TEST_F(SensorEditorTest, TheSheetShowsTheFormUnderTheNameOfTheListOrTheNameField) {
  Put("Wind");
  SensorEditor& e = Open();
  Pick("Wind");
  e.form.unit = "m/s";
  e.form.signalMin = "4";
  e.form.signalMax = "20";
  e.form.valueMin = "0";
  e.form.valueMax = "100";
  const SensorRecord sheet = e.SheetSensor();
  EXPECT_EQ(sheet.Name(), "Wind");
  EXPECT_EQ(sheet.Unit(), "m/s");
  EXPECT_FLOAT_EQ(sheet.ScaleA(), 6.25f);
  EXPECT_FLOAT_EQ(sheet.ScaleB(), -25.0f);
  EXPECT_EQ(Stored("Wind")->Unit(), "mm");  // nothing saved
  e.New();
  e.newName = " Neu ";
  EXPECT_EQ(e.SheetSensor().Name(), "Neu");
}

// In master mode the title gets a suffix, and the blanks inside the expected string are part of
// the comparison.
TEST(SensorWindowTitle, MasterModeAddsItsSuffix) {
  Language german{fs::temp_directory_path(), fs::path{}};
  EXPECT_EQ(SensorWindowTitle(german, false), "Sensordefinition");
  EXPECT_EQ(SensorWindowTitle(german, true), "Sensordefinition       *** Mastermode ***");
}

}  // namespace
}  // namespace kelmos
