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
  return ToText(ByteView(m.bytes).subspan(at, width));
}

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
  RecordStore store{t.rt, client, false, fs::temp_directory_path().string(), false};
  Language language{fs::temp_directory_path(), fs::path{}};
};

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
  const std::vector<Case> cases = {{"", 0}, {"0", 0}, {"5", 5}, {"45", 45}, {"07", 7}};
  for (const Case& c : cases) {
    ModemRecord m;
    Init_Modem(m);
    ModemForm form;
    form.initStrings = {"  ATZ", "", "AT&F", "", std::string(45, 'X')};
    form.dialPrefix = "ATDP";
    form.commandPause = c.pause;
    form.dialPause = c.pause;
    CollectModemForm(form, m);
    EXPECT_EQ(m.CommandPause(), c.value) << c.pause;
    EXPECT_EQ(m.DialPause(), c.value) << c.pause;
    EXPECT_EQ(RawText(m, 80, 40), "  ATZ" + std::string(35, ' '));
    EXPECT_EQ(RawText(m, 120, 40), std::string(40, ' '));
    EXPECT_EQ(RawText(m, 240, 40), std::string(40, 'X'));
    EXPECT_EQ(RawText(m, 40, 40), "ATDP" + std::string(36, ' '));
  }
}

TEST_F(ModemStoreTest, StoredDefinitionOrTheDefaults) {
  EXPECT_EQ(LoadModemOrDefaults(store, "  GSM-Box ").InitStrings(1), "AT+CPIN?");
  EXPECT_EQ(LoadModemOrDefaults(store, "GSM-Box").CommandPause(), 3);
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
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names, (std::vector<std::string>{"Alpha", "GSM-Box"}));
  EXPECT_EQ(ModemNamePosition(names, "gsm-box"), 1);
  EXPECT_EQ(ModemNamePosition(names, "  ALPHA "), 0);
  EXPECT_EQ(ModemNamePosition(names, "Alp"), -1);
  EXPECT_EQ(ModemNamePosition(names, ""), -1);
}

TEST_F(ModemStoreTest, SaveStopsWithoutAName) {
  for (const bool newMode : {true, false}) {
    ModemRecord current = Modem("Alpha", "ATZ", 2);
    ModemForm form;
    form.dialPrefix = "ATD";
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
    const ModemRecord stored = LoadModemOrDefaults(store, c.name);
    EXPECT_EQ(stored.Name(), TrimBlanks(c.name));
    EXPECT_EQ(RawText(stored, 120, 40), " ATE0" + std::string(35, ' '));
    EXPECT_EQ(stored.DialPrefix(), "ATDP");
    EXPECT_EQ(stored.CommandPause(), 4);
    EXPECT_EQ(stored.DialPause(), 0);
  }
}

TEST(ModemDelete, AsksFirst) {
  struct Case {
    MsgAnswer answer;
    std::string name;
    bool reload;
    std::vector<std::string> left;
  };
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

}  // namespace
}  // namespace kelmos::test
