// "CFG abrufen" against the in-process simulated logger on the fake serial line, in
// virtual time, with a scripted answerer, a window that records what it is shown and an
// in-memory record store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "commands/config_sizes.h"
#include "logger_core.h"
#include "model/retrieval.h"
#include "base/language.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

// The number of the simulated logger and of the edited station. The tests check that a stored
// station ends up with exactly this number.
constexpr std::int16_t kStationNumber = 7;

// Stands in for the station window. It hands out the form's fields and records every call the
// retrieval makes, so the tests can compare progress, shown stations and list reloads.
class FakeWindow final : public RetrievalWindow {
 public:
  // The reference lets ReadStation see current_ as it is at call time, not at construction.
  // current_ is declared before window_ in the fixture, so it already exists here.
  explicit FakeWindow(const StationRecord& current) : current_(current) {}

  bool NewMode() const override { return newMode; }
  std::string ListName() const override { return listName; }
  // As the form: the pages' fields, the logger's number from the current station.
  void ReadStation(StationRecord& station) override {
    const std::string name = station.Name();
    station = form;
    station.SetName(name);
    station.SetConfiguredStationNumber(current_.ConfiguredStationNumber());
  }
  void SaveStation(const StationRecord&) override {}
  void ShowStation(StationRecord& station) override { shown.push_back(station); }
  void TransferStarted(int maximum) override { maxima.push_back(maximum); }
  void TransferProgress(int value) override { progress.push_back(value); }
  void TransferEnded() override { ++ended; }
  void FillMeasuringChannels() override { ++fills; }
  void StationListReloaded(const std::vector<std::string>& names, const std::string& selected) override {
    listNames = names;
    selectedName = selected;
  }

  StationRecord form;
  std::string listName = "Teststation";
  bool newMode = false;
  std::vector<StationRecord> shown;
  std::vector<int> maxima, progress;
  int ended = 0, fills = 0;
  std::vector<std::string> listNames;
  std::string selectedName;

 private:
  const StationRecord& current_;
};

// The unit "x", code "A" and scale 1 are what UsedChannelsBecomeSensorDefinitions expects to find
// in the stored sensor.
SensorRecord Sensor(std::string_view name, std::uint8_t channelType, std::uint8_t processing) {
  SensorRecord s;
  s.SetName(name);
  s.SetDesignation(name);
  s.SetShortName(name);
  s.SetUnit("x");
  s.SetPcTypeCode("A");
  s.SetChannelType(channelType);
  s.SetProcessing(processing);
  s.SetScaleA(1.0f);
  return s;
}

// Every line, including the last, ends in CR LF, because the message texts are compared in that
// form.
std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out.append(line).append("\r\n");
  return out;
}

// Both ends are included, so Range(0, 49) has 50 values.
std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

// The commands of reading the whole logger set after the critical-error query, in order:
// channel descriptions 1..34, virtual channels 1..10, modules 1 and 2, precipitation,
// identity, station.
std::vector<std::string> ReadSequence() {
  // The list has 1 + 34 + 10 + 5 = 50 commands, which is the transfer maximum the tests expect in
  // window_.maxima.
  std::vector<std::string> out{"24"};
  for (int k = 1; k <= 34; ++k) out.push_back("10/" + std::to_string(k));
  for (int v = 1; v <= 10; ++v) out.push_back("8/" + std::to_string(v));
  out.insert(out.end(), {"6/1", "6/2", "12", "2", "4"});
  return out;
}

// The German failure text, compared character for character with what the retrieval shows.
const std::string kNotRetrieved = Crlf({"Die Konfiguration konnte nicht abgerufen weden.!"});

// The question asked when the logger's station name differs from the edited one. The logger's name
// stands on its own line.
std::string OtherNameQuestion(std::string_view loggerName, std::string_view editedName) {
  return Crlf({"Die abgerufene Konfiguration hat einen anderen Stationsnamen als die abrufende Station.", "",
               loggerName, "",
               "Sollen die abgrufenen Daten unter dem Namen   >>>  " + std::string(editedName) +
                   "  <<<  gespeichert werden?"});
}

// The second question, asked when the logger's name is already used by a stored station.
std::string ExistsQuestion(std::string_view name) {
  return Crlf({"Es existiert bereits eine Station mit dem Namen:", "", name, "",
               "Soll diese Station überschrieben werden?"});
}

class RetrievalTest : public ::testing::Test {
 protected:
  RetrievalTest() {
    // Logging every command lets Commands() report what each run sent.
    logger_.RecordCommands();
    std::filesystem::create_directories(workDir_);
    TDS_SetFileNames(store_);
    int mode = 0, error = 0;
    // Mode 0 with error 0 is required before any test reads or writes the store.
    TDS_OpenClose(store_, mode, error);
    EXPECT_EQ(error, 0);

    // These two cached sensors are the only definitions the retrieval can turn into stored sensor
    // records.
    sensors_.Append(Sensor("Temperatur", 1, 0));
    sensors_.Append(Sensor("Regen", 2, 10));

    StationRecord& st = window_.form;
    st.SetStationNumber(kStationNumber);
    st.SetStationType(2);
    st.SetPcPort(1);
    st.SetPcBaud(1);
    st.SetTimeoutIndex(1);
    st.SetMaxErrors(1);
    st.SetHostName("door.example");
    st.SetMeanInterval(3);
    st.SetTimeHandling(255);
    st.SetCom1Baud(1);
    st.SetCom2Baud(1);
    for (int c = 0; c < kPhysicalChannels; ++c) {
      // "---" marks a channel as unused. Only channel 0 gets interval code 2.
      st.SetSensorName(c, "---");
      st.SetIntervalCode(c, c == 0 ? 2 : 3);
      st.SetWarmUp(c, 2);
    }
    // current_ plays the station selected in the list: the form's fields under the name
    // "Teststation" with the logger's number configured.
    current_ = st;
    current_.SetName("Teststation");
    current_.SetConfiguredStationNumber(kStationNumber);

    // Each written chunk goes to the simulated logger, and its replies come back on the line. A
    // reply is delivered only while the count of received commands is at most answerLimit_.
    // SIZE_MAX therefore answers everything, 0 answers nothing, and a count taken plus n answers n
    // more commands.
    r_.base.line().onWrite = [this](ByteView chunk) {
      for (const Bytes& reply : channel_.Feed(chunk)) {
        if (logger_.Commands().size() <= answerLimit_) r_.base.line().Deliver(reply);
      }
    };
  }
  ~RetrievalTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
  }

  // Clears the answers, messages and window records of earlier runs, and marks where this run's
  // commands begin.
  TransferOutcome Retrieve(std::initializer_list<MsgAnswer> answers = {}) {
    r_.ui.answers.assign(answers);
    r_.ui.messages.clear();
    window_.progress.clear();
    window_.maxima.clear();
    window_.shown.clear();
    window_.ended = 0;
    firstCommand_ = logger_.Commands().size();
    return RetrieveConfiguration(context_, window_, store_);
  }
  // Commands of the last run: code, and the record number where the command carries one.
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    const auto& all = logger_.Commands();
    for (std::size_t i = firstCommand_; i < all.size(); ++i) {
      const sim::ReceivedCommand& c = all[i];
      const bool numbered = c.code == kCmdGetChannelInfo || c.code == kCmdGetVirtual || c.code == kCmdGetModule;
      out.push_back(std::to_string(c.code) + (numbered ? "/" + std::to_string(c.message.at(1)) : ""));
    }
    return out;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const MessageRequest& m : r_.ui.messages) out.push_back(m.text);
    return out;
  }
  // Puts the configuration of the form, under that station name, into the logger.
  void SendAs(const std::string& name) {
    window_.listName = name;
    r_.ui.answers.assign({MsgAnswer::Yes});
    ASSERT_EQ(SendConfiguration(context_, window_), TransferOutcome::Done);
    window_.listName = "Teststation";
  }
  // Writes straight to the client, bypassing the store, with a number other than 7, so a test can
  // tell whether retrieval replaced the record.
  void PutStation(const std::string& name, std::int16_t number) {
    StationRecord old;
    old.SetName(name);
    old.SetStationNumber(number);
    client_.Put(kStationFileName, old.bytes);
  }
  // The stored station of that name; number -1 when there is none.
  StationRecord Stored(const std::string& name) {
    StationRecord record;
    record.SetName(name);
    int status = -1;
    TDS_Station(store_, kOpGetEqual, record.bytes, ToText(record.Key()), status);
    if (status != kStoreOk) record.SetStationNumber(-1);
    return record;
  }
  // Keys are stored blank-padded, so names are trimmed before comparison.
  std::vector<std::string> StoredNames(const std::string& file) {
    std::vector<std::string> names;
    for (const auto& entry : client_.FileNamed(file).records) names.push_back(TrimBlanks(ToText(entry.first)));
    return names;
  }
  // The link fields of the form came along, whatever the logger holds.
  void ExpectFormLink(const StationRecord& station) const {
    EXPECT_EQ(station.PcPort(), 1);
    EXPECT_EQ(station.MaxErrors(), 1);
    EXPECT_EQ(station.TimeoutIndex(), 1);
    EXPECT_EQ(station.HostName(), "door.example");
  }

  test::ScriptedRuntime r_;
  // Set here, not in the constructor body: the store, the language and the context below
  // keep copies of it.
  std::filesystem::path workDir_ =
      std::filesystem::temp_directory_path() / ("kelmos-retrieval-" + std::to_string(::getpid()));
  test::MemoryStoreClient client_;
  RecordStore store_{r_.rt, client_, false, workDir_.string(), false};
  // The logger starts with the name "Werk", which differs from "Teststation". Tests that keep it
  // must therefore answer the name question.
  sim::LoggerCore logger_{r_.base.clock, r_.base.debug, sim::StationIdentity{static_cast<std::uint16_t>(kStationNumber), "Werk", 0.0}};
  sim::LoggerChannel channel_{logger_};
  std::size_t answerLimit_ = SIZE_MAX;
  SensorCache sensors_;
  StationRecord current_;
  ModemRecord modem_;
  Language language_{workDir_, SourceLanguageDirectory()};
  FakeWindow window_{current_};
  TransferContext context_{r_.rt, language_, sensors_, current_, modem_, {}, workDir_};
  std::size_t firstCommand_ = 0;
};

TEST_F(RetrievalTest, SameNameUpdatesTheCurrentStationWithoutAQuestion) {
  // With matching names no question is asked and no answers are needed.
  logger_.SetStation(sim::StationIdentity{static_cast<std::uint16_t>(kStationNumber), "Teststation", 0.0});
  PutStation("Teststation", 3);
  EXPECT_EQ(Retrieve(), TransferOutcome::Done);
  EXPECT_EQ(Commands(), ReadSequence());
  EXPECT_TRUE(r_.ui.messages.empty());
  // Progress runs 0..49, one value for each of the 50 commands, then ends at the maximum 50.
  std::vector<int> progress = Range(0, 49);
  progress.push_back(50);
  EXPECT_EQ(window_.progress, progress);
  EXPECT_EQ(window_.maxima, (std::vector<int>{50}));
  EXPECT_EQ(window_.ended, 1);

  const StationRecord stored = Stored("Teststation");
  EXPECT_EQ(stored.StationNumber(), kStationNumber) << "the logger's number replaced the old 3";
  EXPECT_EQ(stored.ConfiguredStationNumber(), kStationNumber);
  ExpectFormLink(stored);
  // The record put beforehand is updated in place, not inserted a second time.
  EXPECT_EQ(client_.FileNamed(kStationFileName).updates, 1);
  EXPECT_EQ(client_.FileNamed(kStationFileName).inserts, 0);
  EXPECT_TRUE(current_ == stored);
  ASSERT_EQ(window_.shown.size(), 1U);
  EXPECT_TRUE(window_.shown.back() == stored);
  EXPECT_EQ(window_.listNames, (std::vector<std::string>{"Teststation"}));
  EXPECT_EQ(window_.selectedName, "Teststation");
  EXPECT_EQ(window_.fills, 0) << "a factory logger names no sensor";
  EXPECT_TRUE(StoredNames(kSensorFileName).empty());
  EXPECT_FALSE(window_.busy);
  EXPECT_FALSE(r_.base.flags.LinkBusy.load());
  EXPECT_FALSE(r_.base.flags.FileBusy.load());
}

TEST_F(RetrievalTest, StationNumberZeroAcceptsAnyLogger) {
  // A station number of 0 skips the number check, so logger 7 is accepted despite the configured
  // 1234. The Yes still answers the "Werk" name question.
  window_.form.SetStationNumber(0);
  current_.SetConfiguredStationNumber(1234);
  EXPECT_EQ(Retrieve({MsgAnswer::Yes}), TransferOutcome::Done);
  EXPECT_EQ(Commands(), ReadSequence());
  EXPECT_EQ(Stored("Teststation").StationNumber(), kStationNumber);
}

TEST_F(RetrievalTest, UsedChannelsBecomeSensorDefinitions) {
  window_.form.SetSensorName(0, "Regen");
  window_.form.SetSensorName(1, "Temperatur");
  window_.form.SetLcdName(1, "Temp");
  // Sending first puts these sensor names into the logger under the name "Teststation", so the
  // retrieval asks nothing.
  SendAs("Teststation");
  EXPECT_EQ(Retrieve(), TransferOutcome::Done);
  EXPECT_TRUE(r_.ui.messages.empty());
  EXPECT_EQ(window_.fills, 1);
  // Only the named channels produce sensor records, taken from the cache by name. Channel 2 keeps
  // "---".
  EXPECT_EQ(StoredNames(kSensorFileName), (std::vector<std::string>{"Regen", "Temperatur"}));

  SensorRecord sensor;
  sensor.SetName("Temperatur");
  int status = -1;
  TDS_Sensor(store_, kOpGetEqual, sensor.bytes, ToText(sensor.Key()), status);
  ASSERT_EQ(status, kStoreOk);
  EXPECT_EQ(sensor.Designation(), "Temperatur");
  EXPECT_EQ(sensor.Unit(), "x");
  EXPECT_EQ(sensor.ChannelType(), 1);
  EXPECT_EQ(sensor.ScaleA(), 1.0f);

  const StationRecord stored = Stored("Teststation");
  EXPECT_EQ(stored.SensorName(0), "Regen");
  EXPECT_EQ(stored.SensorName(1), "Temperatur");
  EXPECT_EQ(stored.LcdName(1), "Temp");
  EXPECT_EQ(stored.SensorName(2), "---");
}

// The logger's station is "Werk", the edited one "Teststation" (stored before).
struct NameCase {
  const char* name;
  bool werkStored;
  std::vector<MsgAnswer> answers;
  TransferOutcome outcome;
  bool overwriteAsked;
  // Which stored station afterwards holds the logger's number 7, or none.
  const char* retrievedInto;
  std::vector<std::string> stations;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class NameQuestions : public RetrievalTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameQuestions, AnswerPath) {
  const NameCase& c = GetParam();
  PutStation("Teststation", 3);
  if (c.werkStored) PutStation("Werk", 4);
  // This calls RetrieveConfiguration directly because the answers come from the case's vector,
  // which Retrieve's initializer list cannot take.
  r_.ui.answers.assign(c.answers.begin(), c.answers.end());
  r_.ui.messages.clear();
  EXPECT_EQ(RetrieveConfiguration(context_, window_, store_), c.outcome);

  // The name question is always asked first. The overwrite question follows only when "Werk" is
  // already stored and the first answer was No.
  std::vector<std::string> expected{OtherNameQuestion("Werk", "Teststation")};
  if (c.overwriteAsked) expected.push_back(ExistsQuestion("Werk"));
  EXPECT_EQ(Texts(), expected);
  for (const MessageRequest& m : r_.ui.messages) {
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.icon, MsgIcon::Question);
  }
  EXPECT_EQ(StoredNames(kStationFileName), c.stations);

  const std::string into = c.retrievedInto;
  for (const std::string& name : c.stations) {
    const StationRecord stored = Stored(name);
    if (name == into) {
      EXPECT_EQ(stored.StationNumber(), kStationNumber) << name;
      ExpectFormLink(stored);
    } else {
      // A differing number shows this record was left as PutStation wrote it, with 3 or 4.
      EXPECT_NE(stored.StationNumber(), kStationNumber) << name << " kept its old record";
    }
  }
  if (into.empty()) {
    EXPECT_EQ(TrimBlanks(current_.Name()), "Teststation") << "the edited station stays current";
    EXPECT_TRUE(window_.shown.empty());
  } else {
    EXPECT_EQ(TrimBlanks(current_.Name()), into);
    EXPECT_EQ(window_.selectedName, into);
    EXPECT_EQ(window_.listNames, c.stations);
  }
  EXPECT_FALSE(window_.busy);
}

// Yes stores the logger's data under the edited name. No stores it as a new "Werk". No then Yes
// overwrites the stored "Werk". No then No refuses the overwrite and ends with NotStarted.
INSTANTIATE_TEST_SUITE_P(
    RetrievalTest, NameQuestions,
    ::testing::Values(
        NameCase{"YesTakesTheEditedName", false, {MsgAnswer::Yes}, TransferOutcome::Done, false, "Teststation",
                 {"Teststation"}},
        NameCase{"NoKeepsTheLoggersName", false, {MsgAnswer::No}, TransferOutcome::Done, false, "Werk",
                 {"Teststation", "Werk"}},
        NameCase{"NoThenOverwrite", true, {MsgAnswer::No, MsgAnswer::Yes}, TransferOutcome::Done, true, "Werk",
                 {"Teststation", "Werk"}},
        NameCase{"NoThenKeepTheStoredOne", true, {MsgAnswer::No, MsgAnswer::No}, TransferOutcome::NotStarted, true,
                 "", {"Teststation", "Werk"}}),
    [](const ::testing::TestParamInfo<NameCase>& entry) { return std::string(entry.param.name); });

TEST_F(RetrievalTest, LoggerThatStopsAnsweringStoresNothing) {
  window_.form.SetSensorName(1, "Temperatur");
  // The logger now holds a configuration named "Werk", so a complete read would ask the name
  // question.
  SendAs("Werk");
  // The critical-error query and channel descriptions 1..20 are answered, then nothing.
  answerLimit_ = logger_.Commands().size() + 21;
  EXPECT_EQ(Retrieve({MsgAnswer::Yes, MsgAnswer::Yes}), TransferOutcome::Failed);
  // Progress reaches 21 for the unanswered command, then jumps to the maximum 50 as the transfer
  // ends.
  std::vector<int> progress = Range(0, 21);
  progress.push_back(50);
  EXPECT_EQ(window_.progress, progress);
  // Only the failure text appears: the read fails before the name question, so the prepared
  // answers go unused.
  EXPECT_EQ(Texts(), (std::vector<std::string>{kNotRetrieved}));
  EXPECT_EQ(r_.ui.messages.at(0).icon, MsgIcon::Information);
  EXPECT_TRUE(StoredNames(kStationFileName).empty());
  EXPECT_TRUE(StoredNames(kSensorFileName).empty());
  EXPECT_EQ(window_.fills, 0);
  EXPECT_TRUE(window_.shown.empty());
  EXPECT_EQ(window_.ended, 1);
  EXPECT_FALSE(r_.base.flags.LinkBusy.load());
}

TEST_F(RetrievalTest, CriticalErrorSkipsEveryRead) {
  sim::LoggerState state = logger_.State();
  // Any nonzero critical error ends the run right after the query, so progress shows only 0 and
  // the final 50.
  state.criticalError = 3;
  logger_.SetState(state);
  EXPECT_EQ(Retrieve({MsgAnswer::Yes}), TransferOutcome::Failed);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"24"}));
  EXPECT_EQ(window_.progress, (std::vector<int>{0, 50}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{kNotRetrieved}));
  EXPECT_TRUE(StoredNames(kStationFileName).empty());
}

TEST_F(RetrievalTest, OtherLanguageUsesItsTextsAndTheStopIcon) {
  language_.SetCurrent("ENGLISH");
  EXPECT_EQ(Retrieve({MsgAnswer::Yes}), TransferOutcome::Done);
  EXPECT_EQ(Texts(), (std::vector<std::string>{Crlf(
                         {"The configuration read from the logger has a different station name than the requesting station.",
                          "", "Werk", "", "Save the retrieved data under the name >>>  Teststation  <<< ?"})}));

  // With no replies at all, the English failure text is shown with the Stop icon, where the German
  // one used Information.
  answerLimit_ = 0;
  EXPECT_EQ(Retrieve(), TransferOutcome::Failed);
  EXPECT_EQ(Texts(), (std::vector<std::string>{Crlf({"The configuration could not be read."})}));
  EXPECT_EQ(r_.ui.messages.at(0).icon, MsgIcon::Stop);
}

TEST_F(RetrievalTest, RefusalsBeforeTheLinkOpens) {
  window_.newMode = true;
  EXPECT_EQ(Retrieve(), TransferOutcome::NotStarted);
  EXPECT_EQ(Texts(), (std::vector<std::string>{Crlf({"Bitte zuerst speichern!"})}));

  window_.newMode = false;
  // An empty list name refuses the run without any message.
  window_.listName = "";
  EXPECT_EQ(Retrieve(), TransferOutcome::NotStarted);
  EXPECT_TRUE(r_.ui.messages.empty());

  window_.busy = true;
  window_.listName = "Teststation";
  EXPECT_EQ(Retrieve(), TransferOutcome::NotStarted);
  // A refusal for busy leaves the flag set, since the flag belongs to the other running command.
  EXPECT_TRUE(window_.busy) << "another command of the window still runs";
  window_.busy = false;
  // None of the three refusals above opened the line.
  EXPECT_EQ(r_.base.line().openCount, 0);

  r_.base.serial.failOpen = true;
  EXPECT_EQ(Retrieve(), TransferOutcome::PortFailed);
  ASSERT_EQ(r_.ui.messages.size(), 1U);
  EXPECT_EQ(r_.ui.messages[0].icon, MsgIcon::Stop);
  // The port failure ends the run before any command is sent or any transfer is started, and it
  // clears busy.
  EXPECT_TRUE(logger_.Commands().empty());
  EXPECT_TRUE(window_.maxima.empty());
  EXPECT_TRUE(StoredNames(kStationFileName).empty());
  EXPECT_FALSE(window_.busy);
}

}  // namespace
}  // namespace kelmos
