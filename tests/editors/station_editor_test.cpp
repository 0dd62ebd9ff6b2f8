/*
 * Drives StationEditor against an in-memory record store and a scripted front end that records
 * message boxes and answers them from a queue. SetUp opens the store, fixes the clock at
 * kSaveMoment and puts the sensors Wind and Regen into the sensor file. Each test stores station
 * records directly, opens the editor with OpenEditor and calls its commands as the window would.
 * It then reads what reached the station file through Stored and Writes. The tests cover when a
 * save stamps the configuration time, which fields a save zeroes, the new, erase, copy and lock
 * flows, and the busy and link-busy guards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/language.h"
#include "model/station_editor.h"
#include "model/vocabulary.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

constexpr double kSaveMoment = 44000.25;  // 18 Jun 2020 06:00

class EditorTest : public ::testing::Test {
 protected:
  // Each test gets its own directory named after it, emptied first so files from an earlier run
  // cannot leak in; the store's files must open without error before any record is put.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kelmos_editor_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    TDS_SetFileNames(store);
    int mode = 0, error = 0;
    TDS_OpenClose(store, mode, error);
    ASSERT_EQ(error, 0);
    // The editor stamps saves with this clock, so a stamped configuration time equals kSaveMoment
    // exactly.
    t.base.clock.SetDate(kSaveMoment);
    wind.SetName("Wind");
    wind.SetChannelType(1);
    client.Put(kSensorFileName, wind.bytes);
    SensorRecord rain;
    rain.SetName("Regen");
    rain.SetChannelType(2);
    rain.SetProcessing(10);
    client.Put(kSensorFileName, rain.bytes);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A station of type KELMOS 124 as the editor stores it, with "Wind" on A 1 and "Regen"
  // on Reed and no sensor elsewhere.
  StationRecord Station(const std::string& name, std::uint8_t writeProtected = 0) {
    StationRecord s;
    Init_Station(s, t.base.clock);
    s.SetName(name);
    for (int c = 2; c <= 24; ++c) s.SetSensorName(c, "---");
    s.SetStationType(2);
    // A stamp that no save in these tests produces, so a saved record still holding it was not
    // restamped.
    s.SetLastConfigTime(36526.5);
    s.SetSensorName(0, "Regen");
    s.SetSensorName(1, "Wind");
    s.SetWriteProtected(writeProtected);
    s.SetLoggerCode("ABCDE");
    return s;
  }
  void Store(const StationRecord& s) { client.Put(kStationFileName, s.bytes); }
  // The station file's map is keyed by the record's first 32 bytes, the name as SetName lays it
  // out, so a probe record with only the name set yields the lookup key.
  std::optional<StationRecord> Stored(const std::string& name) {
    StationRecord probe;
    probe.SetName(name);
    auto& records = client.FileNamed(kStationFileName).records;
    const auto found = records.find(Bytes(probe.bytes.begin(), probe.bytes.begin() + 32));
    if (found == records.end()) return std::nullopt;
    return RecordFromBytes<StationRecord>(found->second);
  }
  // A fresh WorkstationSettings each time keeps a current name from an earlier call from leaking
  // in. emplace replaces any earlier editor, so one test may open several times. An empty port
  // list makes Open warn that no COM port is available.
  StationEditor& OpenEditor(const std::string& current = "", std::vector<PortChoice> ports = {{1, "COM1"}}) {
    workstation = WorkstationSettings{};
    if (!current.empty()) {
      EXPECT_TRUE(workstation.record.SetCurrentStationName(current));
    }
    editor.emplace(StationEditorContext{t.rt, store, language, vocabulary, sensors, workstation, definitions, dir,
                                        std::move(ports)});
    editor->Open();
    return *editor;
  }
  // Inserts plus updates on the station file; a refused command shows as 0.
  int Writes() {
    auto& f = client.FileNamed(kStationFileName);
    return f.inserts + f.updates;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& m : t.ui.messages) texts.push_back(m.text);
    return texts;
  }

  test::ScriptedRuntime t;
  fs::path dir;
  test::MemoryStoreClient client;
  // Third argument false: the store is not in LAN mode, and its records live in client.
  RecordStore store{t.rt, client, false, fs::temp_directory_path().string(), false};
  Language language{fs::temp_directory_path(), fs::path{}};
  Vocabulary vocabulary = Init_Global_Array(language);
  SensorCache sensors;
  WorkstationSettings workstation;
  CurrentDefinitions definitions;
  SensorRecord wind;
  std::optional<StationEditor> editor;
};

// The workstation's name "beta" finds "Beta", so the match ignores letter case. Opening makes that
// station the current definition and the reference, and selects its sensors in the channel rows.
TEST_F(EditorTest, OpeningShowsTheWorkstationsStation) {
  Store(Station("Alpha"));
  Store(Station("Beta"));
  StationEditor& e = OpenEditor("beta", {});
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_EQ(t.ui.messages[0].text, "No COM port available!\r\n");
  EXPECT_EQ(t.ui.messages[0].caption, "KELMOS_CMD");
  EXPECT_EQ(e.stationNames, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(e.ListText(), "Beta");
  EXPECT_EQ(definitions.station.Name(), "Beta");
  EXPECT_EQ(e.reference, definitions.station);
  EXPECT_EQ(EntryText(e.form.channels.rows[1].sensors, e.form.channels.rows[1].sensor), "Wind");
  EXPECT_EQ(EntryText(e.form.channels.rows[0].sensors, e.form.channels.rows[0].sensor), "Regen");
}

// Only a change to what sits on the channels (a channel's sensor or a virtual name) stamps the
// configuration time; a display name alone leaves 36526.5. Alpha is stored afresh for each case
// and OpenEditor replaces the editor, so the cases do not build on one another.
TEST_F(EditorTest, SaveStampsTheTimeOnlyWhenAChannelAssignmentChanged) {
  struct Case { const char* what; void (*edit)(StationEditor&); bool stamped; };
  const Case cases[] = {
      {"unchanged", [](StationEditor&) {}, false},
      {"display name only", [](StationEditor& e) { e.form.channels.rows[1].lcdName = "WG"; }, false},
      {"sensor of A 1", [](StationEditor& e) { e.PickSensor(1, 0); }, true},
      {"virtual name", [](StationEditor& e) { e.virtualCopy.SetVirtualName(2, "Taupunkt"); }, true},
  };
  for (const Case& c : cases) {
    Store(Station("Alpha"));
    StationEditor& e = OpenEditor("Alpha");
    c.edit(e);
    e.Save();
    const auto saved = Stored("Alpha");
    ASSERT_TRUE(saved) << c.what;
    EXPECT_DOUBLE_EQ(saved->LastConfigTime(), c.stamped ? kSaveMoment : 36526.5) << c.what;
  }
}

// Fields no page shows are not carried over. The logger bytes and both reserved areas are saved as
// 0 whatever the stored record held, and the time handling as 255. Page data such as A 1's sensor
// survives.
TEST_F(EditorTest, SaveStoresZeroBytesWhereNoPageShowsAField) {
  StationRecord alpha = Station("Alpha");
  alpha.SetTimeHandling(7);
  alpha.SetLoggerTypeCode(20);
  alpha.SetLoggerByte126(49);
  alpha.SetLoggerByte127(3);
  alpha.bytes[StationRecord::kReserved.offset] = 0x55;
  alpha.bytes[StationRecord::kReservedLink.offset] = 'X';
  Store(alpha);
  OpenEditor("Alpha").Save();
  const auto saved = Stored("Alpha");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->TimeHandling(), 255);
  using S = StationRecord;
  for (std::size_t at :
       {S::kLoggerCode.offset, S::kLoggerCode.offset + 5, S::kLoggerTypeCode.offset, S::kLoggerByte126.offset,
        S::kLoggerByte127.offset, S::kReserved.offset, S::kReservedLink.offset, S::kReservedLink.offset + 63}) {
    EXPECT_EQ(saved->bytes[at], 0) << at;
  }
  EXPECT_EQ(saved->SensorName(1), "Wind");
}

// A new name equal to a stored one is refused with a stop message and nothing is written; new mode
// and the name field's focus remain. The name is trimmed before saving, so "  Neu 1 " is stored
// and listed as "Neu 1".
TEST_F(EditorTest, NewModeSave) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  e.New();
  EXPECT_TRUE(e.newMode);
  EXPECT_EQ(e.focus, EditorFocus::NameEdit);
  e.newName = "Alpha";
  e.Save();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Eine Station mit diesem Namen existiert bereits!\r\n"}));
  EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(Writes(), 0);
  EXPECT_TRUE(e.newMode);
  EXPECT_EQ(e.focus, EditorFocus::NameEdit);

  e.newName = "  Neu 1 ";
  e.Save();
  EXPECT_FALSE(e.newMode);
  ASSERT_TRUE(Stored("Neu 1"));
  EXPECT_EQ(e.ListText(), "Neu 1");
  EXPECT_EQ(definitions.station.Name(), "");  // a save changes neither the current station nor the reference
}

// Erase in new mode only leaves it: no question, no delete, and no station selected in the list.
TEST_F(EditorTest, EraseInNewModeDeletesNothingAndReturnsToBrowsing) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  e.New();
  e.Erase();
  EXPECT_FALSE(e.newMode);
  EXPECT_EQ(e.stationPosition, kNoEntry);
  EXPECT_TRUE(Stored("Alpha"));
  EXPECT_TRUE(t.ui.messages.empty());
}

// The question comes first in every case. A write-protected station is then refused with a second
// message, and with no station chosen a Yes deletes nothing. Records and messages are reset per
// case, and busy must be false again after each erase.
TEST_F(EditorTest, EraseAsksAndRespectsWriteProtection) {
  struct Case { const char* name; std::uint8_t protection; MsgAnswer answer; bool deleted; std::vector<std::string> texts; };
  const std::string question = "Wollen Sie die Station wirklich löschen?\r\n";
  const Case cases[] = {
      {"Alpha", 0, MsgAnswer::Yes, true, {question}},
      {"Alpha", 0, MsgAnswer::No, false, {question}},
      {"Alpha", 1, MsgAnswer::Yes, false,
       {question, "Die Station ist schreibgeschützt! Sie kann nicht gelöscht werden!\r\n"}},
      {"", 0, MsgAnswer::Yes, false, {question}},  // nothing chosen in the list
  };
  for (const Case& c : cases) {
    client.FileNamed(kStationFileName).records.clear();
    Store(Station("Alpha", c.protection));
    t.ui.messages.clear();
    StationEditor& e = OpenEditor(c.name);
    t.ui.answers = {c.answer};
    e.Erase();
    EXPECT_EQ(!Stored("Alpha"), c.deleted) << c.name << int(c.protection);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_FALSE(e.busy);
  }
}

// Locking asks, shows the closed lock and leaves only Save enabled, but the stored flag changes
// only with Save. Unlocking and then closing without a save keeps the stored station protected.
TEST_F(EditorTest, WriteProtectionReachesTheFileOnlyWithTheNextSave) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  t.ui.answers = {MsgAnswer::Yes};
  e.ClickLock();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Wollen Sie die Konfiguration mit einem Schreibschutz versehen?\r\n"}));
  EXPECT_TRUE(e.form.protection.closedLockShown);
  EXPECT_FALSE(e.form.protection.pagesEnabled || e.form.protection.eraseEnabled || e.form.protection.sendEnabled);
  EXPECT_TRUE(e.form.protection.saveEnabled);
  EXPECT_EQ(Stored("Alpha")->WriteProtected(), 0);
  e.Save();
  EXPECT_EQ(Stored("Alpha")->WriteProtected(), 1);

  t.ui.answers = {MsgAnswer::Yes};
  e.ClickLock();
  EXPECT_EQ(t.ui.messages.back().text, "Wollen Sie den Schreibschutz von der Konfiguration entfernen?\r\n");
  EXPECT_TRUE(e.form.protection.openLockShown);
  EXPECT_TRUE(e.Close());
  EXPECT_EQ(Stored("Alpha")->WriteProtected(), 1);
}

// The lock must not reload the pages from the record: the unsaved number, modem and alarm phone
// reach the file with the next save, and the text "0042" is stored as 42.
TEST_F(EditorTest, LockingKeepsWhatThePagesHoldButHaveNotSaved) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  e.form.general.stationNumber = "0042";
  e.form.general.modemPhone = "0301234";
  e.form.alarm.phone1 = "110";
  t.ui.answers = {MsgAnswer::Yes};
  e.ClickLock();
  EXPECT_EQ(e.form.general.stationNumber, "0042");
  EXPECT_EQ(e.form.general.modemPhone, "0301234");
  EXPECT_EQ(e.form.alarm.phone1, "110");
  e.Save();
  EXPECT_EQ(Stored("Alpha")->StationNumber(), 42);
  EXPECT_EQ(Stored("Alpha")->WriteProtected(), 1);
}

// The proposed name is "Kopie " plus the source name, cut to 32 characters (6 + 26 here). The copy
// is stored unprotected, keeps the channels, and becomes both the list's choice and the current
// station.
TEST_F(EditorTest, CopyProposesAShortenedNameAndNeverCopiesTheProtection) {
  const std::string longName = "Wetterstation am Nordhang 123456";  // 32 characters
  Store(Station(longName, 1));
  StationEditor& e = OpenEditor(longName);
  e.Copy();
  ASSERT_TRUE(e.copyDialog);
  EXPECT_EQ(e.copyDialog->source, longName);
  EXPECT_EQ(e.copyDialog->target, "Kopie Wetterstation am Nordhang ");
  e.copyDialog->target = "Beta";
  EXPECT_TRUE(e.CopyOk());
  const auto copy = Stored("Beta");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->WriteProtected(), 0);
  EXPECT_EQ(copy->SensorName(1), "Wind");
  EXPECT_EQ(e.ListText(), "Beta");
  EXPECT_EQ(TrimBlanks(definitions.station.Name()), "Beta");  // the copy is the current station
  EXPECT_EQ(definitions.station.WriteProtected(), 0);
}

// No keeps the dialog open and writes nothing; Yes overwrites even a protected target with Alpha's
// data and closes the dialog. In new mode there is no stored station to copy, so Copy only shows a
// message.
TEST_F(EditorTest, CopyOntoAnExistingNameAsksFirst) {
  Store(Station("Alpha"));
  StationRecord beta = Station("Beta", 1);
  beta.SetSensorName(1, "---");
  Store(beta);
  StationEditor& e = OpenEditor("Alpha");
  e.Copy();
  e.copyDialog->target = "Beta";
  t.ui.answers = {MsgAnswer::No};
  EXPECT_FALSE(e.CopyOk());
  EXPECT_TRUE(e.copyDialog);
  EXPECT_EQ(Writes(), 0);
  EXPECT_EQ(TrimBlanks(definitions.station.Name()), "Alpha");  // No leaves everything unchanged
  EXPECT_EQ(t.ui.messages.back().text, "Wollen Sie den vorhandenen Datensatz überschreiben?\r\n");
  t.ui.answers = {MsgAnswer::Yes};
  EXPECT_TRUE(e.CopyOk());
  EXPECT_EQ(Stored("Beta")->SensorName(1), "Wind");  // a protected target is replaced all the same
  EXPECT_FALSE(e.copyDialog);

  e.New();
  t.ui.messages.clear();
  e.Copy();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Es können nur gespeicherte Stationen kopiert werden!\r\n"}));
}

// Changing the number shows the Enter button, and Enter asks with Cancel as the default. The
// stored station number becomes 17 either way, but only OK lets the configured number follow;
// Cancel keeps 5. Alpha is restored after each case.
TEST_F(EditorTest, EnterLetsTheSaveAddressTheLoggerByTheNewNumber) {
  StationRecord alpha = Station("Alpha");
  alpha.SetStationNumber(5);
  alpha.SetConfiguredStationNumber(5);
  Store(alpha);
  struct Case { MsgAnswer answer; int configured; };
  for (const Case& c : {Case{MsgAnswer::Ok, 17}, Case{MsgAnswer::Cancel, 5}}) {
    StationEditor& e = OpenEditor("Alpha");
    e.StationNumberFocusIn();
    e.form.general.stationNumber = "17";
    e.StationNumberFocusOut();
    EXPECT_TRUE(e.form.general.enterShown);
    t.ui.answers = {c.answer};
    e.Enter();
    const MessageRequest& box = t.ui.messages.back();
    EXPECT_EQ(box.text,
              "Benutzen Sie diese Funktion nur wenn Sie die Stationsnummer ändern müssen um einen KELMOS "
              "anzusprechen.\r\nIst dies der Fall, dann klicken Sie auf OK ansonsten auf Abbrechen.\r\n");
    EXPECT_EQ(box.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(box.defaultAnswer, MsgAnswer::Cancel);
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    e.Save();
    EXPECT_EQ(Stored("Alpha")->StationNumber(), 17);
    EXPECT_EQ(Stored("Alpha")->ConfiguredStationNumber(), c.configured);
    Store(alpha);
  }
}

// Every command checks the busy flag first and returns without writing, changing mode or asking.
// Close instead refuses and sets the runtime's cancel request.
TEST_F(EditorTest, ACommandFindingTheBusyFlagDoesNothing) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  e.busy = true;
  e.Save();
  e.New();
  e.Erase();
  e.Copy();
  EXPECT_EQ(Writes(), 0);
  EXPECT_FALSE(e.newMode);
  EXPECT_FALSE(e.copyDialog);
  EXPECT_TRUE(t.ui.messages.empty());
  EXPECT_FALSE(e.Close());  // a running transfer keeps the window open and is asked to stop
  EXPECT_TRUE(t.rt.flags.CancelRequested.load());
}

// PickStation changes the current definition at once. Close is refused while the link is busy;
// once allowed, it writes the current name and creates KELMOS.WRK in the test's directory.
TEST_F(EditorTest, ClosingStoresTheStationAsTheWorkstationsCurrentOne) {
  Store(Station("Alpha"));
  Store(Station("Beta"));
  StationEditor& e = OpenEditor("Alpha");
  e.PickStation(1);
  EXPECT_EQ(definitions.station.Name(), "Beta");
  t.rt.flags.LinkBusy = true;
  EXPECT_FALSE(e.Close());
  t.rt.flags.LinkBusy = false;
  EXPECT_TRUE(e.Close());
  EXPECT_EQ(workstation.record.CurrentStationName(), "Beta");
  EXPECT_TRUE(fs::exists(dir / "KELMOS.WRK"));
}

// Station type 0 offers five operating modes. On save it clears the sensor and display name of
// channels 1 to 24, the rows that type 0 leaves disabled, while Reed's sensor stays.
TEST_F(EditorTest, AKelmos100StoresNoSensorOnTheModuleChannels) {
  StationRecord alpha = Station("Alpha");
  alpha.SetStationType(0);
  alpha.SetLcdName(1, "WG");
  Store(alpha);
  StationEditor& e = OpenEditor("Alpha");
  EXPECT_EQ(e.form.general.operatingModes.size(), 5u);
  e.Save();
  const auto saved = Stored("Alpha");
  for (int c = 1; c <= 24; ++c) {
    EXPECT_EQ(saved->SensorName(c), "---") << c;
    EXPECT_EQ(saved->LcdName(c), "") << c;
  }
  EXPECT_EQ(saved->SensorName(0), "Regen");
}

// Operating mode 3 shows the rain alarm page. Saving it zeroes the mean interval, extreme storing,
// relay mode and switch interval, and raises an alarm amount of 0 to 0.1 both in the record and on
// the page.
TEST_F(EditorTest, PickingOperatingModeThreeAndSavingAnAlarmAmountOfZero) {
  StationRecord alpha = Station("Alpha");
  alpha.SetStationType(0);
  alpha.SetMeanInterval(5);
  alpha.SetRelayMode(1);
  alpha.SetSwitchInterval(3);
  Store(alpha);
  StationEditor& e = OpenEditor("Alpha");
  EXPECT_FALSE(e.form.alarm.shown);
  e.PickOperatingMode(3);
  EXPECT_TRUE(e.form.alarm.shown);
  EXPECT_EQ(e.form.alarm.caption, "Niederschlagsalarm");
  e.form.alarm.amounts[0].amount = "0";
  e.Save();
  const auto saved = Stored("Alpha");
  EXPECT_EQ(saved->OperatingMode(), 3);
  EXPECT_EQ(saved->MeanInterval(), 0);
  EXPECT_EQ(saved->StoreExtremes(), 0);
  EXPECT_EQ(saved->RelayMode(), 0);
  EXPECT_EQ(saved->SwitchInterval(), 0);
  EXPECT_FLOAT_EQ(saved->Amount1(), 0.1f);
  EXPECT_EQ(e.form.alarm.amounts[0].amount, "0.1");
}

// frameChanged lets the test see each redraw: the saving label must be shown before any event is
// pumped, then hidden, with more events pumped after that.
TEST_F(EditorTest, SavingShowsItsLabelToTheWindowBeforeEventsRun) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  std::vector<std::pair<bool, int>> seen;  // label shown, pumps so far
  e.frameChanged = [&] { seen.emplace_back(e.form.savingShown, t.ui.pumps); };
  const int pumpsBefore = t.ui.pumps;
  e.Save();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(true, pumpsBefore));
  EXPECT_FALSE(seen[1].first);
  EXPECT_GT(t.ui.pumps, seen[1].second);
}

// Start, step and end each redraw once: the start sets the maximum with value 0, the step sets the
// value, and the end resets both to 0.
TEST_F(EditorTest, TheTransferFrameReachesTheWindowAtEveryStep) {
  StationEditor& e = OpenEditor();
  std::vector<std::pair<int, int>> seen;  // bar maximum, value
  e.frameChanged = [&] { seen.emplace_back(e.form.progressMaximum, e.form.progress); };
  e.TransferStarted(50);
  e.TransferProgress(25);
  e.TransferEnded();
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{50, 0}, {50, 25}, {0, 0}}));
}

// The dialogs act on the channel whose details button opened them. The partner dialog for channel
// 9 refuses channel 9 itself and takes A 1. The sensitivity for channel 15 lands in entry 11 and
// shows with four decimals.
TEST_F(EditorTest, DetailsDialogsWorkOnTheChannelTheirButtonOpened) {
  SensorRecord direction;
  direction.SetName("WR");
  direction.SetChannelType(2);
  direction.SetProcessing(2);
  client.Put(kSensorFileName, direction.bytes);
  SensorRecord pyranometer;
  pyranometer.SetName("Globalstrahlung");
  pyranometer.SetChannelType(1);
  pyranometer.SetPcTypeCode("S");
  client.Put(kSensorFileName, pyranometer.bytes);
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  const auto pick = [&](int channel, const std::string& name) {
    e.PickSensor(channel, SelectByText(e.form.channels.rows[static_cast<std::size_t>(channel)].sensors, name));
  };

  // Wind direction on D 1 of module I (channel 9) and on D 2 of module II (channel 22).
  pick(9, "WR");
  pick(22, "WR");
  ASSERT_EQ(e.OpenDetails(9), DetailsDialog::VectorPartner);
  VectorPartnerDialog partner = e.OpenPartner();
  EXPECT_EQ(partner.sensor, "WR");
  ASSERT_EQ(partner.partners.size(), 25u);
  partner.position = 9;  // itself
  EXPECT_FALSE(e.PartnerOk(partner));
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_EQ(t.ui.messages[0].text, "Ein Sensor kann nicht mit sich selbst vektoriell verknüpft werden!\r\n");
  partner.position = 1;  // "Wind" on A 1
  EXPECT_TRUE(e.PartnerOk(partner));
  EXPECT_EQ(e.working.vectorPartner[9], 1);

  // A radiation sensor on A 3 of module II (channel 15) uses sensitivity entry 11.
  pick(15, "Globalstrahlung");
  ASSERT_EQ(e.OpenDetails(15), DetailsDialog::Sensitivity);
  EXPECT_EQ(e.OpenSensitivity(), "0.0000");
  e.SensitivityOk(" 12.5 ");
  EXPECT_FLOAT_EQ(e.working.sensitivity[11], 12.5f);
  EXPECT_EQ(e.OpenSensitivity(), "12.5000");
}

// Formula 3 shows one operand labelled "relative Feuchte" and hides the second operand and the
// free formula; while listFilling is set, a pick changes nothing, so the formula stays 3.
TEST_F(EditorTest, PickingAFormulaAppliesItsLayoutExceptWhileTheListsFill) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  VirtualDialog dialog = e.OpenVirtual(0);
  e.PickFormula(dialog, 3);
  EXPECT_EQ(dialog.formula, 3);
  EXPECT_TRUE(dialog.operands[1].shown);
  EXPECT_EQ(dialog.operands[1].label, "relative Feuchte");
  EXPECT_FALSE(dialog.operands[2].shown);
  EXPECT_FALSE(dialog.freeFormulaShown);
  e.listFilling = true;
  e.PickFormula(dialog, 0);
  EXPECT_EQ(dialog.formula, 3);
  EXPECT_FALSE(dialog.constantsShown);
}


// SheetStation merges unsaved page edits into a copy of the current station without any write; in
// new mode it takes the trimmed new name.
TEST_F(EditorTest, TheSheetShowsUnsavedEditsAndTheNameAsTheEditorNamesIt) {
  Store(Station("Alpha"));
  StationEditor& e = OpenEditor("Alpha");
  e.form.general.stationNumber = "0042";
  e.form.channels.rows[1].lcdName = "WG";
  e.virtualCopy.SetVirtualName(2, "Taupunkt");
  const StationRecord sheet = e.SheetStation();
  EXPECT_EQ(sheet.Name(), "Alpha");
  EXPECT_EQ(sheet.StationNumber(), 42);
  EXPECT_EQ(sheet.LcdName(1), "WG");
  EXPECT_EQ(sheet.VirtualName(2), "Taupunkt");
  EXPECT_EQ(sheet.LoggerCode(), "ABCDE");  // kept from the current station: no page shows it
  EXPECT_EQ(Stored("Alpha")->StationNumber(), Station("Alpha").StationNumber());  // nothing saved
  EXPECT_EQ(Writes(), 0);

  e.New();
  e.newName = "  Neu  ";
  EXPECT_EQ(e.SheetStation().Name(), "Neu");
}

}  // namespace
}  // namespace kelmos
