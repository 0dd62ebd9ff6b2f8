/*
 * Tests the modem dialogs: turning a ModemRecord into form texts and back, loading, listing,
 * saving and deleting definitions in a record store, building CommSettings, and running the
 * initialisation sequence over a scripted serial line. ModemStore opens a store backed by an
 * in-memory client and seeds two records, and the store tests read the results from the client's
 * record and insert/update counters and from the messages the scripted front end recorded. The
 * initialisation tests drive virtual time: a fake modem echoes each command with " OK" 200 ms
 * later, and InitView records when each answer appears.
 */
#include "shell/modem_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/language.h"
#include "store/record_store.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// The raw stored text of a field, blanks included.
std::string RawText(const ModemRecord& m, std::size_t at, std::size_t width) {
  // Slices the record bytes directly, so the trailing blanks that the accessors trim stay visible
  // in the comparison.
  return ToText(ByteView(m.bytes).subspan(at, width));
}

// Starts from the Init_Modem defaults, so every field not set here keeps its default (dial prefix
// "ATDT", dial pause 30).
ModemRecord Modem(const std::string& name, const std::string& init1, int commandPause) {
  ModemRecord m;
  Init_Modem(m);
  m.SetName(name);
  m.SetInitStrings(1, init1);
  m.SetCommandPause(commandPause);
  return m;
}

// An open store whose modem file holds "Alpha" and "GSM-Box".
struct ModemStore {
  // Mode 0 opens the store files (the refused-write test passes 1 to close them), and the two
  // records are put straight into the client, bypassing RecordStore.
  ModemStore() {
    TDS_SetFileNames(store);
    int mode = 0, error = 0;
    TDS_OpenClose(store, mode, error);
    EXPECT_EQ(error, 0);
    client.Put(kModemFileName, Modem("Alpha", "ATZ", 2).bytes);
    client.Put(kModemFileName, Modem("GSM-Box", "AT+CPIN?", 3).bytes);
  }
  MemoryStoreClient::File& File() { return client.FileNamed(kModemFileName); }
  std::vector<std::string> Names() { return ModemNames(store); }

  ScriptedRuntime t;
  MemoryStoreClient client;
  // Declared after t and client because it binds to both, and members are initialised in
  // declaration order.
  RecordStore store{t.rt, client, false, fs::temp_directory_path().string(), false};
  Language language{fs::temp_directory_path(), fs::path{}};
};

// Mixes ModemStore into a gtest fixture so TEST_F bodies can name t, client and store directly.
class ModemStoreTest : public ::testing::Test, public ModemStore {};

TEST(ModemForm, ShowsTrimmedTextsAndDecimalPauses) {
  ModemRecord m;
  Init_Modem(m);
  const ModemForm defaults = ShowModemForm(m);
  EXPECT_EQ(defaults.dialPrefix, "ATDT");
  EXPECT_EQ(defaults.initStrings[0], "AT S0=0 &D2 X3 E0");
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(defaults.initStrings[i], "") << i;
  EXPECT_EQ(defaults.commandPause, "1");
  EXPECT_EQ(defaults.dialPause, "30");

  // SetInitStrings counts from 1 and the form's array from 0, so string 3 shows up as
  // initStrings[2].
  m.SetInitStrings(3, "   AT&F  ");
  m.SetDialPause(7);
  const ModemForm shown = ShowModemForm(m);
  EXPECT_EQ(shown.initStrings[2], "AT&F");
  EXPECT_EQ(shown.dialPause, "7");
}

TEST(ModemForm, CollectsTextsAsTypedAndPausesAsNumbers) {
  struct Case {
    std::string pause;
    int value;
  };
  // Empty pause text collects as 0, and "07" is read as decimal 7.
  const std::vector<Case> cases = {{"", 0}, {"0", 0}, {"5", 5}, {"45", 45}, {"07", 7}};
  for (const Case& c : cases) {
    ModemRecord m;
    Init_Modem(m);
    ModemForm form;
    // Leading blanks are stored as typed, and the 45-character fifth string is cut to its 40-byte
    // field.
    form.initStrings = {"  ATZ", "", "AT&F", "", std::string(45, 'X')};
    form.dialPrefix = "ATDP";
    form.commandPause = c.pause;
    form.dialPause = c.pause;
    CollectModemForm(form, m);
    EXPECT_EQ(m.CommandPause(), c.value) << c.pause;
    EXPECT_EQ(m.DialPause(), c.value) << c.pause;
    // Layout traced from these checks: dial prefix at byte 40, then 40-byte init strings from byte
    // 80, so 120 is the second and 240 = 80 + 4·40 is the fifth.
    EXPECT_EQ(RawText(m, 80, 40), "  ATZ" + std::string(35, ' '));
    EXPECT_EQ(RawText(m, 120, 40), std::string(40, ' '));
    EXPECT_EQ(RawText(m, 240, 40), std::string(40, 'X'));
    EXPECT_EQ(RawText(m, 40, 40), "ATDP" + std::string(36, ' '));
  }
}

TEST_F(ModemStoreTest, StoredDefinitionOrTheDefaults) {
  // The lookup trims blanks around the name.
  EXPECT_EQ(LoadModemOrDefaults(store, "  GSM-Box ").InitStrings(1), "AT+CPIN?");
  EXPECT_EQ(LoadModemOrDefaults(store, "GSM-Box").CommandPause(), 3);
  // An unknown or empty name yields the full defaults with an empty name, not an error.
  for (const std::string name : {"Gone", ""}) {
    const ModemRecord m = LoadModemOrDefaults(store, name);
    EXPECT_EQ(m.Name(), "") << name;
    EXPECT_EQ(m.DialPrefix(), "ATDT") << name;
    EXPECT_EQ(m.InitStrings(1), "AT S0=0 &D2 X3 E0") << name;
    EXPECT_EQ(m.CommandPause(), 1) << name;
    EXPECT_EQ(m.DialPause(), 30) << name;
  }
}

TEST_F(ModemStoreTest, NamesInKeyOrderAndFoundWithoutLetterCase) {
  // Added after setup, yet it lists between Alpha and GSM-Box because names come back in key
  // order.
  client.Put(kModemFileName, Modem("Büro", "ATZ", 1).bytes);
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names, (std::vector<std::string>{"Alpha", "Büro", "GSM-Box"}));
  EXPECT_EQ(ModemNamePosition(names, "büro"), 1);
  EXPECT_EQ(LoadModemOrDefaults(store, names[1]).Name(), "Büro");
  EXPECT_EQ(ModemNamePosition(names, "gsm-box"), 2);
  // Position lookup trims blanks and ignores letter case, but "Alp" shows that it needs the whole
  // name.
  EXPECT_EQ(ModemNamePosition(names, "  ALPHA "), 0);
  EXPECT_EQ(ModemNamePosition(names, "Alp"), -1);
  EXPECT_EQ(ModemNamePosition(names, ""), -1);
}

TEST_F(ModemStoreTest, SaveStopsWithoutAName) {
  for (const bool newMode : {true, false}) {
    ModemRecord current = Modem("Alpha", "ATZ", 2);
    ModemForm form;
    form.dialPrefix = "ATD";
    // "   " trims to an empty name: nothing is written, no message is shown, focusName follows
    // newMode, and current is left as it was (its dial prefix stays "ATDT", so the form is not
    // collected).
    const ModemSaveOutcome out = SaveModem(t.rt, language, store, current, newMode, "   ", form);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.focusName, newMode);
    EXPECT_EQ(current.DialPrefix(), "ATDT");
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(File().records.size(), 2u);
  }
}

TEST_F(ModemStoreTest, NewNameThatExistsIsRefused) {
  ModemRecord current = Modem("Alpha", "ATZ", 2);
  const ModemForm form = ShowModemForm(Modem("", "ATX", 9));
  // "GSM-Box " trims to an existing name in new mode, so one stop message is shown and neither the
  // stored record nor current changes.
  const ModemSaveOutcome dup = SaveModem(t.rt, language, store, current, true, "GSM-Box ", form);
  EXPECT_EQ(dup.result, 0);
  EXPECT_TRUE(dup.focusName);
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_EQ(t.ui.messages[0].text, "Ein Modem mit diesem Namen existiert bereits!\r\n");
  EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(t.ui.messages[0].caption, "KELMOS_Cmd");
  EXPECT_EQ(LoadModemOrDefaults(store, "GSM-Box").InitStrings(1), "AT+CPIN?");
  EXPECT_EQ(current.Name(), "Alpha");
  EXPECT_EQ(current.InitStrings(1), "ATZ");
}

TEST(ModemSave, InsertsOrUpdatesAndMakesTheRecordCurrent) {
  struct Case {
    bool newMode;
    std::string name;
    std::size_t records;
    int inserts, updates;
  };
  const std::vector<Case> cases = {
      {true, "  Neu-1 ", 3, 1, 0},   // a new name is inserted
      {false, "GSM-Box", 2, 0, 1},   // the chosen definition is replaced
      {false, "Missing", 3, 1, 0},   // a list name the file no longer holds is inserted
  };
  for (const Case& c : cases) {
    // A fresh store per case, so the record counts always start from the two seeded records; the
    // structured binding takes ModemStore's four members in declaration order.
    ModemStore s;
    auto& [t, client, store, language] = s;
    ModemRecord current = Modem("Alpha", "ATZ", 2);
    ModemForm form;
    form.initStrings = {"AT&F", " ATE0", "", "", ""};
    form.dialPrefix = "ATDP";
    form.commandPause = "4";
    form.dialPause = "";
    const ModemSaveOutcome out = SaveModem(t.rt, language, store, current, c.newMode, c.name, form);
    EXPECT_EQ(out.result, 1) << c.name;
    EXPECT_FALSE(out.focusName) << c.name;
    EXPECT_TRUE(t.ui.messages.empty()) << c.name;
    EXPECT_EQ(s.File().records.size(), c.records) << c.name;
    EXPECT_EQ(s.File().inserts, c.inserts) << c.name;
    EXPECT_EQ(s.File().updates, c.updates) << c.name;
    EXPECT_EQ(current.Name(), TrimBlanks(c.name));
    EXPECT_EQ(current.InitStrings(1), "AT&F");
    EXPECT_EQ(current.CommandPause(), 4);
    // The stored second init string keeps its leading blank, and the empty dial pause text is
    // stored as 0.
    const ModemRecord stored = LoadModemOrDefaults(store, c.name);
    EXPECT_EQ(stored.Name(), TrimBlanks(c.name));
    EXPECT_EQ(RawText(stored, 120, 40), " ATE0" + std::string(35, ' '));
    EXPECT_EQ(stored.DialPrefix(), "ATDP");
    EXPECT_EQ(stored.CommandPause(), 4);
    EXPECT_EQ(stored.DialPause(), 0);
  }
}

TEST_F(ModemStoreTest, RefusedWriteIsReportedAndTheRecordStaysCurrent) {
  int mode = 1, error = 0;
  // Mode 1 closes the store; the save still returns 1 and shows the failure, and current already
  // holds the collected form.
  TDS_OpenClose(store, mode, error);  // closed files refuse every operation
  ModemRecord current = Modem("Alpha", "ATZ", 2);
  ModemForm form = ShowModemForm(current);
  form.dialPrefix = "ATDP";
  const ModemSaveOutcome out = SaveModem(t.rt, language, store, current, false, "Alpha", form);
  EXPECT_EQ(out.result, 1);
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_EQ(t.ui.messages[0].text, "Datensatz konnte nicht gespeichert werden!\r\n");
  EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(current.DialPrefix(), "ATDP");
}

TEST(ModemDelete, AsksFirst) {
  struct Case {
    MsgAnswer answer;
    std::string name;
    bool reload;
    std::vector<std::string> left;
  };
  // "No" deletes nothing; an empty name returns false even after "Yes"; "Gone" returns true
  // although the file lacks it; " Alpha " is trimmed and removed. The question is asked in every
  // case.
  const std::vector<Case> cases = {
      {MsgAnswer::No, "Alpha", false, {"Alpha", "GSM-Box"}},
      {MsgAnswer::Yes, "", false, {"Alpha", "GSM-Box"}},
      {MsgAnswer::Yes, "Gone", true, {"Alpha", "GSM-Box"}},
      {MsgAnswer::Yes, " Alpha ", true, {"GSM-Box"}},
  };
  for (const Case& c : cases) {
    ModemStore s;
    auto& [t, client, store, language] = s;
    t.ui.answers = {c.answer};
    EXPECT_EQ(DeleteModem(t.rt, language, store, c.name), c.reload) << c.name;
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, "Wollen Sie das Modem wirklich löschen?\r\n");
    EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(t.ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(t.ui.messages[0].defaultAnswer, MsgAnswer::Yes);
    EXPECT_EQ(s.Names(), c.left) << c.name;
  }
}

// A port list with the TCP entry and COM3 on a device.
PortList TwoPorts() {
  PortList ports;
  // Entry 0 is the TCP entry with port number 0, and entry 1 maps COM3 to port 3 and a device
  // path.
  ports.PortTable[0] = {0, "", kTcpPortText};
  ports.PortTable[1] = {3, "/dev/ttyS2", "COM3"};
  ports.PortCount = 1;
  return ports;
}

TEST(ModemInitSettings, BuiltByHandFromTheCurrentDefinition) {
  ModemRecord m = Modem("Box GSM 2", "AT+CPIN=1234;+CMEE=1;+CREG=1;&W0;+IFC=0,0X", 4);
  m.SetDialPrefix("ATD");
  m.SetDialPause(12);
  struct Case {
    int port, baud;
    int wantPort, wantBaud;
  };
  // Port index 0 gives port 0 and index 1 gives 3 from the table; baud indices 0, 1 and 2 give
  // 9600, 19200 and 38400.
  for (const Case& c : std::vector<Case>{{0, 1, 0, 19200}, {1, 0, 3, 9600}, {1, 2, 3, 38400}}) {
    const CommSettings cs = ModemInitSettings(m, TwoPorts(), c.port, c.baud);
    EXPECT_EQ(cs.Port, c.wantPort);
    EXPECT_EQ(cs.Baud, c.wantBaud);
    EXPECT_EQ(cs.DataBits, 8);
    EXPECT_EQ(cs.FrameA, 1);
    EXPECT_EQ(cs.FrameB, 1);
    EXPECT_EQ(cs.Handshake, 0);
    EXPECT_EQ(cs.TimeoutSeconds, 5);
    EXPECT_EQ(cs.IsModem, 1);
    EXPECT_EQ(cs.IsGsm, 1);
    // The record holds 40 of the 42 typed characters, but the settings keep only the first 32:
    // "AT+CPIN=1234;+CMEE=1;+CREG=1;&W0".
    EXPECT_EQ(cs.ModemInit[0], "AT+CPIN=1234;+CMEE=1;+CREG=1;&W0");  // 32 of 40
    EXPECT_EQ(cs.ModemInit[1], "");
    EXPECT_EQ(cs.DialPrefix, "ATD");
    EXPECT_EQ(cs.Phone, "");
    EXPECT_EQ(cs.CommandPause, 4);
    EXPECT_EQ(cs.DialPause, 12);
    EXPECT_EQ(cs.MaxConnectTime, 60);
    EXPECT_EQ(cs.MaxRedial, 1);
    EXPECT_EQ(cs.MaxErrors, 3);
    EXPECT_EQ(cs.StationAddress, 0);
    EXPECT_EQ(cs.WakeUp, 0);
    EXPECT_EQ(cs.HostName, "");
    EXPECT_EQ(cs.HostPort, 0);
  }
  // "Box GSM 2" gave IsGsm 1 and "Box gsm" gives 0, so the check depends on letter case.
  m.SetName("Box gsm");
  EXPECT_EQ(ModemInitSettings(m, TwoPorts(), 1, 1).IsGsm, 0);
}

// The initialisation dialog's two fields, recorded with the virtual time of each change.
struct InitView {
  explicit InitView(ScriptedRuntime& t) : t_(t) {}
  // The first callback records each command shown and the second records each answer with the
  // virtual elapsed milliseconds.
  ModemInitView View() {
    return {[this](const std::string& s) { commands.push_back(s); },
            [this](const std::string& s) { answers.push_back(s); times.push_back(static_cast<double>(t_.base.clock.ElapsedMs())); }};
  }
  std::vector<std::string> commands, answers;
  std::vector<double> times;  // virtual ms of each answer shown

 private:
  ScriptedRuntime& t_;
};

class ModemInitRun : public ::testing::Test {
 protected:
  // Baud index 1 (19200) is fixed, and the default port index 1 selects COM3.
  bool Run(const ModemRecord& m, int port = 1) {
    settings = ModemInitSettings(m, TwoPorts(), port, 1);
    return RunModemInit(t.rt, language, m, settings, view.View());
  }
  // The modem answers each command ending in CR with "<command> OK" 200 ms later.
  void AnswerEachCommand() {
    // Bytes are gathered in pending because a command may arrive over several writes; each
    // CR-terminated command is recorded without its CR, answered 200 ms later, and then removed
    // from the buffer.
    t.base.line().onWrite = [this](ByteView chunk) {
      pending.append(chunk.begin(), chunk.end());
      for (auto cr = pending.find('\r'); cr != std::string::npos; cr = pending.find('\r')) {
        received.push_back(pending.substr(0, cr));
        t.base.line().Deliver(ToBytes(pending.substr(0, cr) + " OK\r\n"), 200);
        pending.erase(0, cr + 1);
      }
    };
  }

  ScriptedRuntime t;
  Language language{fs::temp_directory_path(), fs::path{}};
  InitView view{t};
  CommSettings settings;
  std::string pending;
  std::vector<std::string> received;
};

// The confirmation text RunModemInit shows before it opens the port.
const std::string kQuestion =
    "Schließen Sie das zu initialisierende Modem an den ausgewählten COM-Port an.\r\nWollen Sie fortfahren?\r\n";

TEST_F(ModemInitRun, SendsEachCommandInFullAndShowsTheAnswers) {
  ModemRecord m = Modem("Box", "", 1);
  // RunModemInit sends all 40 stored characters from the record, not the 32 kept in the settings.
  const std::string longCommand = "AT+CPIN=1234;+CMEE=1;+CREG=1;&W0;+IFC=0,0X";  // 42 typed, 40 stored
  // The blanks around " ATZ " are trimmed before it is sent.
  m.SetInitStrings(2, " ATZ ");
  m.SetInitStrings(4, longCommand);
  AnswerEachCommand();
  t.ui.answers = {MsgAnswer::Yes};
  ASSERT_TRUE(Run(m));
  ASSERT_EQ(t.ui.messages.size(), 1u);
  EXPECT_EQ(t.ui.messages[0].text, kQuestion);
  EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(t.ui.messages[0].buttons, MsgButtons::YesNo);
  // Port index 1 resolves to port 3 and its device path, and baud index 1 to 19200.
  EXPECT_EQ(t.base.line().lastOpen.port, 3);
  EXPECT_EQ(t.base.line().lastOpen.devicePath, "/dev/ttyS2");
  EXPECT_EQ(t.base.line().lastOpen.baud, 19200);
  const std::string sent40 = longCommand.substr(0, 40);
  EXPECT_EQ(received, (std::vector<std::string>{"ATZ", sent40}));
  EXPECT_EQ(ToText(t.base.line().written), "ATZ\r" + sent40 + "\r");
  // Empty slots are not shown; the final "" pairs with "Fertig!" when the run ends.
  EXPECT_EQ(view.commands, (std::vector<std::string>{"ATZ", sent40, ""}));
  EXPECT_EQ(view.answers, (std::vector<std::string>{"ATZ OK\r\n", sent40 + " OK\r\n", "Fertig!"}));
  // Empty command 1: 1 s; command 2: 5 s answer wait and 1 s; empty 3: 1 s; command 4: 5 s.
  // Each answer wait may overrun its time by one 10 ms poll.
  ASSERT_EQ(view.times.size(), 3u);
  // ATZ is answered at about 1200 ms, but its answer appears only when the 5-second wait ends at
  // 6000.
  EXPECT_NEAR(view.times[0], 1000 + 5000, 10);
  EXPECT_NEAR(view.times[1], 1000 + 6000 + 1000 + 5000, 20);
  EXPECT_NEAR(view.times[2], 1000 + 6000 + 1000 + 6000 + 1000, 20);
  // A completed run closes the line and clears both flags.
  EXPECT_TRUE(t.base.line().closed);
  EXPECT_FALSE(t.base.flags.LinkBusy);
  EXPECT_FALSE(t.base.flags.CancelRequested);
}

// Each empty slot still costs the one-second command pause, so five give 5000 ms.
TEST_F(ModemInitRun, FiveEmptyCommandsSendNothingAndTakeFiveSeconds) {
  ModemRecord m = Modem("Box", "", 1);
  t.ui.answers = {MsgAnswer::Yes};
  ASSERT_TRUE(Run(m));
  EXPECT_TRUE(t.base.line().written.empty());
  EXPECT_EQ(view.commands, (std::vector<std::string>{""}));
  EXPECT_EQ(view.answers, (std::vector<std::string>{"Fertig!"}));
  EXPECT_EQ(view.times, (std::vector<double>{5000.0}));
}

TEST_F(ModemInitRun, NoAnswerOrAPortThatDoesNotOpenSendsNothing) {
  struct Case {
    MsgAnswer answer;
    int port;
    bool failOpen;
    std::size_t messages;
  };
  // "No" shows only the question; a failed open, or port index 0 (the TCP entry) even when the
  // open would succeed, adds the COM-port error as a second message.
  for (const Case& c : std::vector<Case>{{MsgAnswer::No, 1, false, 1}, {MsgAnswer::Yes, 1, true, 2},
                                         {MsgAnswer::Yes, 0, false, 2}}) {
    // Each case gets its own runtime, so messages, line state and flags start empty.
    ScriptedRuntime run;
    run.base.serial.failOpen = c.failOpen;
    run.ui.answers = {c.answer};
    InitView seen(run);
    CommSettings cs = ModemInitSettings(Modem("Box", "ATZ", 1), TwoPorts(), c.port, 1);
    EXPECT_FALSE(RunModemInit(run.rt, language, Modem("Box", "ATZ", 1), cs, seen.View()));
    ASSERT_EQ(run.ui.messages.size(), c.messages);
    if (c.messages == 2) {
      EXPECT_EQ(run.ui.messages[1].text, ComPortErrorText(language));
      EXPECT_EQ(run.ui.messages[1].icon, MsgIcon::Stop);
    }
    EXPECT_TRUE(run.base.line().written.empty());
    EXPECT_TRUE(seen.commands.empty());
    EXPECT_TRUE(seen.answers.empty());
    EXPECT_FALSE(run.base.flags.LinkBusy);
  }
}

TEST_F(ModemInitRun, CloseDuringARunStopsTheAnswerWaitsButSendsTheRest) {
  ModemRecord m = Modem("Box", "ATZ", 1);
  m.SetInitStrings(2, "AT&F");
  m.SetInitStrings(3, "ATE0");
  t.ui.answers = {MsgAnswer::Yes};
  // With LinkBusy clear, the close request lets the dialog close.
  EXPECT_TRUE(ModemInitCloseRequest(t.rt));  // idle: the dialog closes
  // Fires at 2000 virtual ms, inside the first answer wait.
  t.base.clock.At(2000, [this] {
    EXPECT_TRUE(t.base.flags.LinkBusy);
    EXPECT_FALSE(ModemInitCloseRequest(t.rt));  // running: only asks to stop
    EXPECT_TRUE(t.base.flags.CancelRequested);
  });
  ASSERT_TRUE(Run(m));
  // Cancelling cuts the answer waits short but still sends every command.
  EXPECT_EQ(ToText(t.base.line().written), "ATZ\rAT&F\rATE0\r");
  // The first wait ends at 2 s; each later command gets one poll and its 1-second wait.
  ASSERT_EQ(view.times.size(), 4u);
  EXPECT_NEAR(view.times[0], 2000, 10);
  EXPECT_EQ(view.times[1], view.times[0] + 1000.0);
  EXPECT_EQ(view.times[2], view.times[1] + 1000.0);
  // After ATE0's answer, its one-second pause and the two empty slots make the 3000 ms gap.
  EXPECT_EQ(view.times[3], view.times[2] + 3000.0);
  // The run clears the cancel request and the busy flag before it returns.
  EXPECT_FALSE(t.base.flags.CancelRequested);
  EXPECT_FALSE(t.base.flags.LinkBusy);
}

}  // namespace
}  // namespace kelmos::test
