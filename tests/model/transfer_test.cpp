// "CFG senden" and "ID ?" against the in-process simulated logger on the fake serial line,
// in virtual time, with a scripted answerer and a window that records what it is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/config_sizes.h"
#include "logger_core.h"
#include "model/transfer.h"
#include "base/language.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

// Used for both the form and the simulated logger's identity, so the logger answers as the station
// being configured.
constexpr std::uint16_t kStationNumber = 7;

// A station window that records each call, so tests can check what was saved, shown, locked and
// reported as progress.
class FakeWindow final : public StationWindow {
 public:
  explicit FakeWindow(const StationRecord& current) : current_(current) {}

  bool NewMode() const override { return newMode; }
  std::string ListName() const override { return listName; }
  // As the form: the pages' fields, the logger's baud rates and number from the current station.
  void ReadStation(StationRecord& station) override {
    // The station's own name is kept; only the form's other fields replace it.
    const std::string name = station.Name();
    station = form;
    station.SetName(name);
    station.SetCom1BaudInLogger(current_.Com1BaudInLogger());
    station.SetCom2BaudInLogger(current_.Com2BaudInLogger());
    station.SetConfiguredStationNumber(current_.ConfiguredStationNumber());
  }
  void SaveStation(const StationRecord& station) override { saved.push_back(station); }
  // Whatever the transfer shows is written into form, so later sends start from it.
  void ShowStation(StationRecord& station) override { form = station; }
  void LockPages() override { ++locks; }
  void TransferStarted(int maximum) override { maxima.push_back(maximum); }
  void TransferProgress(int value) override { progress.push_back(value); }
  void TransferEnded() override { ++ended; }

  StationRecord form;
  std::string listName = "Teststation";
  bool newMode = false;
  std::vector<StationRecord> saved;
  std::vector<int> maxima, progress;
  int ended = 0, locks = 0;

 private:
  // Refers to the fixture's current_, which is declared before the window, so it exists for as
  // long as the window does.
  const StationRecord& current_;
};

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

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

// Every line, including the last, ends with CR LF, matching the message texts compared below.
std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out.append(line).append("\r\n");
  return out;
}

// The exact dialog texts expected from the transfer, compared as whole strings.
const std::string kQuestion = Crlf({"Die Daten auf der Compact Flash Karte werden durch die Neukonfiguration gelöscht.", "",
                                    "Wollen Sie jetzt die Konfiguration durchführen?"});
const std::string kDone = Crlf({"Die Konfiguration wurde erfolgreich durchgeführt!"});
const std::string kFailed = Crlf({"Die Konfiguration konnte nicht erfolgreich durchgeführt werden!"});
const std::string kBaud = Crlf({"Sie haben die Baudrate an KELMOS verändert!", "",
                                "Bitte stellen Sie ggf. diese Software auf die entsprechende Baudrate für den PC ein.", "",
                                "Register 'Allgemein'", "Rahmen 'PC Einstellung'", "Feld 'Baudrate'", ""});

// Connects the transfer code to the simulated logger through the fake serial line, and keeps a
// work directory that is removed afterwards.
class TransferTest : public ::testing::Test {
 protected:
  TransferTest() {
    // Without this, Commands() would stay empty and Writes() would have nothing to filter.
    logger_.RecordCommands();
    std::filesystem::create_directories(workDir_);
    sensors_.Append(Sensor("Temperatur", 1, 0));
    sensors_.Append(Sensor("Feuchte", 1, 0));
    // The cache holds the sensors the form's names refer to: two of channel type 1 and one of type
    // 2 with processing 10.
    sensors_.Append(Sensor("Regen", 2, 10));

    StationRecord& st = window_.form;
    st.SetStationNumber(kStationNumber);
    st.SetStationType(2);
    st.SetPcPort(1);
    st.SetPcBaud(1);
    st.SetTimeoutIndex(1);
    st.SetMaxErrors(1);
    st.SetMeanInterval(3);
    st.SetTimeHandling(255);
    st.SetCom1Baud(1);
    st.SetCom2Baud(1);
    // All channels start unassigned ("---"), with interval code 2 on channel 0 and 3 elsewhere,
    // before channel 1 gets a sensor.
    for (int c = 0; c < kPhysicalChannels; ++c) {
      st.SetSensorName(c, "---");
      st.SetIntervalCode(c, c == 0 ? 2 : 3);
      st.SetWarmUp(c, 2);
    }
    st.SetSensorName(1, "Temperatur");
    st.SetLcdName(1, "Temp");
    // current_ starts as the form, plus the logger-side baud rates and configured number that
    // ReadStation copies back.
    current_ = st;
    current_.SetName("Teststation");
    current_.SetCom1BaudInLogger(1);
    current_.SetCom2BaudInLogger(1);
    current_.SetConfiguredStationNumber(kStationNumber);

    // Each chunk written to the line goes to the simulated logger, and each reply it produces is
    // delivered back on the line as a received chunk.
    r_.base.line().onWrite = [this](ByteView chunk) {
      for (const Bytes& reply : channel_.Feed(chunk)) r_.base.line().Deliver(reply);
    };
  }
  ~TransferTest() override {
    // The error_code overload keeps a failed removal from throwing in the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
  }

  // Resets the scripted answers, the shown messages and the progress, and marks where this run's
  // commands start.
  TransferOutcome Send(std::initializer_list<MsgAnswer> answers = {MsgAnswer::Yes}) {
    r_.ui.answers.assign(answers);
    r_.ui.messages.clear();
    window_.progress.clear();
    firstCommand_ = logger_.Commands().size();
    return SendConfiguration(context_, window_);
  }
  // Codes of the writing commands of the last run (sets, card commands, restart), with
  // the record number where the command carries one.
  std::vector<std::string> Writes() const {
    std::vector<std::string> out;
    const auto& all = logger_.Commands();
    for (std::size_t i = firstCommand_; i < all.size(); ++i) {
      const ReceivedCommand& c = all[i];
      // Numbered commands carry their record number in message byte 1, which is appended after a
      // slash.
      const bool numbered = c.code == kCmdSetChannelInfo || c.code == kCmdSetVirtual || c.code == kCmdSetModule;
      // Odd codes, the restart and codes from kCmdClearCard upwards count as writes. Critical
      // errors and code 13 are left out of the list.
      const bool write = c.code % 2 == 1 || c.code == kCmdRestart || c.code >= kCmdClearCard;
      if (c.code == kCmdCriticalError || !write || c.code == 13) continue;
      out.push_back(std::to_string(c.code) + (numbered ? "/" + std::to_string(c.message.at(1)) : ""));
    }
    return out;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const MessageRequest& m : r_.ui.messages) out.push_back(m.text);
    return out;
  }
  // The logger holds the station's configuration.
  void Prime() { ASSERT_EQ(Send(), TransferOutcome::Done); }

  using ReceivedCommand = sim::ReceivedCommand;
  test::ScriptedRuntime r_;
  // Set here, not in the constructor body: the language and the context below keep copies.
  std::filesystem::path workDir_ =
      std::filesystem::temp_directory_path() / ("kelmos-transfer-" + std::to_string(::getpid()));
  // The logger reports number 7 and name "Werk", which the identify test expects.
  sim::LoggerCore logger_{r_.base.clock, r_.base.debug, sim::StationIdentity{kStationNumber, "Werk", 0.0}};
  sim::LoggerChannel channel_{logger_};
  SensorCache sensors_;
  StationRecord current_;
  ModemRecord modem_;
  Language language_{workDir_, workDir_};
  FakeWindow window_{current_};
  // Declared last among the collaborators because it refers to the runtime, language, sensors,
  // station, modem and work directory above.
  TransferContext context_{r_.rt, language_, sensors_, current_, modem_, {}, workDir_};
  std::size_t firstCommand_ = 0;
};

// A second send of the same configuration finds nothing to change, so only the restart (code 0) is
// written.
TEST_F(TransferTest, UnchangedConfigurationOnlyRestarts) {
  Prime();
  EXPECT_EQ(Send(), TransferOutcome::Done);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion, kDone}));
  // 0 at the start, reading 1..49, passing the records 50..96, the restart 100.
  std::vector<int> expected = Range(0, 96);
  expected.push_back(100);
  EXPECT_EQ(window_.progress, expected);
  EXPECT_EQ(window_.maxima.back(), 100);
  EXPECT_FALSE(window_.busy);
  // Both busy flags must be cleared again after the transfer.
  EXPECT_FALSE(r_.base.flags.LinkBusy.load());
  EXPECT_FALSE(r_.base.flags.FileBusy.load());
}

TEST_F(TransferTest, FirstSendWritesTheStationAndRecordsWhatTheLoggerHolds) {
  const double before = r_.base.clock.Now();
  Prime();
  const std::vector<std::string> writes = Writes();
  ASSERT_GE(writes.size(), 4U);
  // The factory logger has no sensor on channel 1, so it is written first.
  EXPECT_EQ(writes.front(), "9/1") << "channel 1 carries a sensor the factory logger lacks";
  EXPECT_EQ(writes[writes.size() - 3], "3");
  // Code 204 is sent after a new sensor name; a display-name change sends 205 instead (see the
  // next test).
  EXPECT_EQ(writes[writes.size() - 2], "204") << "a new sensor name clears the card";
  EXPECT_EQ(writes.back(), "0");
  EXPECT_EQ(current_.ConfiguredStationNumber(), kStationNumber);
  // The config time is kept to whole seconds, so it may lie up to one second before the clock
  // reading taken at the start.
  EXPECT_GE(current_.LastConfigTime(), before - 1.0 / 86400);
  ASSERT_FALSE(window_.saved.empty());
  // The saved record and the form shown again must carry the same config time as current_.
  EXPECT_EQ(window_.saved.back().LastConfigTime(), current_.LastConfigTime());
  EXPECT_EQ(window_.form.LastConfigTime(), current_.LastConfigTime()) << "shown again";
}

TEST_F(TransferTest, ChangedDisplayNameWritesThatChannelThenTheCardCopy) {
  Prime();
  window_.form.SetLcdName(1, "Lufttemp");
  EXPECT_EQ(Send(), TransferOutcome::Done);
  // A changed display name writes only channel 1, then 3, then 205, then the restart.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"9/1", "3", "205", "0"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion, kDone}));
}

TEST_F(TransferTest, IncompatibleChangesClearTheCard) {
  struct Case {
    const char* name;
    std::function<void(StationRecord&)> change;
    std::vector<std::string> writes;
  };
  // Each case is a change after which the transfer writes 204.
  const Case cases[] = {
      // Both sensors have the same module settings: only the name differs.
      {"sensor of channel 1", [](StationRecord& s) { s.SetSensorName(1, "Feuchte"); }, {"9/1", "3", "204", "0"}},
      {"precipitation sensor", [](StationRecord& s) { s.SetSensorName(0, "Regen"); }, {"11", "3", "204", "0"}},
      {"mean-value interval", [](StationRecord& s) { s.SetMeanInterval(4); }, {"3", "204", "0"}},
      {"extreme values", [](StationRecord& s) { s.SetStoreExtremes(1); }, {"3", "204", "0"}},
  };
  for (const Case& c : cases) {
    // Priming again brings the logger back to the original configuration before each case.
    Prime();
    const StationRecord original = window_.form;
    c.change(window_.form);
    EXPECT_EQ(Send(), TransferOutcome::Done) << c.name;
    EXPECT_EQ(Writes(), c.writes) << c.name;
    // Restores the form so the next case changes only its own field.
    window_.form = original;
  }
}

TEST_F(TransferTest, ChangedLoggerBaudRateShowsTheNoticeAndIsRemembered) {
  Prime();
  window_.form.SetCom1Baud(2);
  EXPECT_EQ(Send(), TransferOutcome::Done);
  // A changed logger baud rate writes 3 and 205 without touching any channel.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"3", "205", "0"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion, kDone, kBaud}));
  // The new logger baud is stored in current_ and in the saved record, so the next send compares
  // against it.
  EXPECT_EQ(current_.Com1BaudInLogger(), 2);
  EXPECT_EQ(window_.saved.back().Com1BaudInLogger(), 2);
}

TEST_F(TransferTest, MissingCardIsReportedButTheTransferIsDone) {
  Prime();
  // Takes the logger's state, removes the card and hands the state back.
  sim::LoggerState state = logger_.State();
  state.card = false;
  logger_.SetState(state);
  window_.form.SetLcdName(1, "T");
  EXPECT_EQ(Send(), TransferOutcome::Done);
  // MaxErrors 1: the refused command is tried twice.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"9/1", "3", "205", "205", "0"}));
  const std::string noCard = Crlf({"Es ist keine CF im KELMOS eingelegt. ",
                                   "Die Konfiguration konnte nicht auf die CF geschrieben werden! "});
  // The missing-card notice comes between the question and the success message, and it is a
  // warning only.
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion, noCard, kDone}));
  EXPECT_EQ(r_.ui.messages.at(1).icon, MsgIcon::Exclamation);
}

TEST_F(TransferTest, RefusalsBeforeTheLinkOpens) {
  const std::string numberZero = Crlf({"KELMOS kann nicht auf die Stationsnummer  0000 eingestellt werden!",
                                       "Bitte legen Sie eine andere Stationsnummer fest!"});
  // Station number 0 is refused after the question is answered yes, with a Stop icon.
  window_.form.SetStationNumber(0);
  EXPECT_EQ(Send(), TransferOutcome::NotStarted);
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion, numberZero}));
  EXPECT_EQ(r_.ui.messages.back().icon, MsgIcon::Stop);

  window_.form.SetStationNumber(kStationNumber);
  // Answering No ends the transfer with no further message.
  EXPECT_EQ(Send({MsgAnswer::No}), TransferOutcome::NotStarted);
  EXPECT_EQ(Texts(), (std::vector<std::string>{kQuestion}));

  // In new mode the question is not shown at all; the user is asked to save first.
  window_.newMode = true;
  EXPECT_EQ(Send(), TransferOutcome::NotStarted);
  EXPECT_EQ(Texts(), (std::vector<std::string>{Crlf({"Bitte zuerst speichern!"})}));

  // None of the three refusals opens the line or saves the station.
  EXPECT_EQ(r_.base.line().openCount, 0);
  EXPECT_TRUE(window_.saved.empty());
  EXPECT_FALSE(window_.busy);
}

TEST_F(TransferTest, PortThatDoesNotOpenEndsWithThePortMessageOnly) {
  // The port fails to open, so after the question only the port message is shown and the logger
  // receives nothing.
  r_.base.serial.failOpen = true;
  EXPECT_EQ(Send(), TransferOutcome::PortFailed);
  ASSERT_EQ(r_.ui.messages.size(), 2U);
  EXPECT_EQ(r_.ui.messages[1].icon, MsgIcon::Stop);
  EXPECT_TRUE(logger_.Commands().empty());
  EXPECT_TRUE(window_.maxima.empty()) << "the controls were never switched";
  EXPECT_FALSE(window_.busy);
}

TEST_F(TransferTest, IdentifyShowsNumberAndNameOfAnyLogger) {
  const StationRecord before = current_;
  // The form's number differs from the logger's, yet the logger's own number 7 is reported.
  window_.form.SetStationNumber(1234);
  LoggerIdentification found;
  EXPECT_EQ(IdentifyLogger(context_, window_, &found), TransferOutcome::Done);
  EXPECT_EQ(Texts(), (std::vector<std::string>{Crlf({"Es wurde folgende KELMOS Station gefunden:",
                                                     "Stationsnummer: 0007", "Stationsname:Werk"})}));
  EXPECT_EQ(found.stationNumber, 7);
  EXPECT_EQ(found.stationName, "Werk");
  // Identification runs to a maximum of 50 in steps 0, 25, 50, leaves current_ unchanged, saves
  // nothing and ends the transfer once.
  EXPECT_EQ(window_.maxima.back(), 50);
  EXPECT_EQ(window_.progress, (std::vector<int>{0, 25, 50}));
  EXPECT_TRUE(current_ == before);
  EXPECT_TRUE(window_.saved.empty());
  EXPECT_EQ(window_.ended, 1);

  // A logger that answers nothing.
  r_.ui.messages.clear();
  // With no handler, nothing written reaches the logger, so no reply ever arrives.
  r_.base.line().onWrite = nullptr;
  EXPECT_EQ(IdentifyLogger(context_, window_), TransferOutcome::Failed);
  EXPECT_EQ(Texts(), (std::vector<std::string>{Crlf({"Die Konfiguration konnte nicht abgerufen weden.!"})}));
}

}  // namespace
}  // namespace kelmos
