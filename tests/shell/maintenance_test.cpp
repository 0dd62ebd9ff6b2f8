// The maintenance dialogs against the in-process simulated logger on the scripted serial
// line, in virtual time: the questions and messages the user sees, in order, and the
// commands that reach the logger.
#include "shell/maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "link/snap_codec.h"
#include "logger_core.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

// Command codes as the simulated logger reports them in ReceivedCommand::code, named after their
// use in the tests below.
constexpr std::uint8_t kRestart = 0x00, kReset = 0xFF, kClearCard = 0xCC, kCritical = 24, kSetClock = 13,
                       kGetClock = 14, kStationRecord = 4, kSetIdentity = 1, kGetIdentity = 2;

// Expected box texts, prefixed with the icon letter Shown() gives them and with "\r\n" after each
// line. The port text is copied exactly as the program shows it, so any change to it must be
// repeated here.
const std::string kResetQuestion =
    "Q:Wollen Sie KELMOS wirklich auf die Werkseinstellungen zurücksetzen?\r\n"
    "Alle Daten auf der CF werden gelöscht!\r\n";
const std::string kClearCardQuestion =
    "Q:Die Compact Flash Card wird formatiert.\r\n"
    "Alle Daten auf der CF werden gelöscht.\r\n"
    "Wollen Sie die KELMOS CF wirklich löschen?\r\n";
const std::string kPortError =
    "S:Die angwählte Schnittstelle kann nicht göffnet werden.\r\n"
    "Sie ist entweder nicht vorhanden, oder bereits durch eine \r\n"
    "andere Anwendung geöffnet!\r\n";

// The simulated logger (station 7) on COM1, the current station pointing at it, and the
// user's answers scripted.
struct Bench {
  // Station 7 matches the simulated logger's identity, so its replies are addressed to the station
  // the program expects.
  Bench() {
    logger.onCommand = [this](const sim::ReceivedCommand& c) { commands.push_back(c); };
    s.base.line().onWrite = [this](ByteView chunk) { OnWrite(chunk); };
    StationRecord& station = current.station;
    station.SetPcPort(1);
    station.SetPcBaud(1);  // 19200
    station.SetConnectionKind(0);
    station.SetTimeoutIndex(1);
    station.SetMaxErrors(1);
    station.SetConfiguredStationNumber(7);
    station.SetOperatingMode(1);  // sleeps: woken before the commands
  }

  // Collects written bytes until a whole SNAP frame decodes, then records its destination and
  // empties the buffer. The same chunk also reaches the simulated logger. When that chunk
  // completed a command listed in silent, the replies are dropped and the program hears nothing.
  void OnWrite(ByteView chunk) {
    pending.insert(pending.end(), chunk.begin(), chunk.end());
    SnapFrame frame;
    while (Decode_SNAP_Record(pending, frame) == 1) {
      pending.clear();
      destinations.push_back(frame.Destination);
    }
    const std::size_t before = commands.size();
    const std::vector<Bytes> replies = channel.Feed(chunk);
    // A larger command count means this chunk finished a command, so only that command's replies
    // are held back.
    if (commands.size() > before && silent.count(commands.back().code) != 0) return;
    for (const Bytes& reply : replies) s.base.line().Deliver(reply);
  }

  // The date is used only by the clock command, so the others pass the default 0.0.
  MaintenanceOutcome Run(MaintenanceCommand command, double date = 0.0) {
    return RunMaintenanceCommand(s.rt, language, current, command, date);
  }

  // Every box shown: its icon as a letter, then its text.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const MessageRequest& m : s.ui.messages) {
      const char icon = m.icon == MsgIcon::Question ? 'Q' : m.icon == MsgIcon::Stop ? 'S' : 'I';
      out.push_back(std::string(1, icon) + ":" + m.text);
      EXPECT_EQ(m.caption, "KELMOS_Cmd");
    }
    return out;
  }
  std::vector<int> Codes() const {
    std::vector<int> out;
    for (const sim::ReceivedCommand& c : commands) out.push_back(c.code);
    return out;
  }
  // After every run, whatever its outcome, the busy and cancel flags must be clear and the serial
  // line closed.
  void ExpectLinkReleased() {
    EXPECT_FALSE(s.base.flags.LinkBusy.load());
    EXPECT_FALSE(s.base.flags.CancelRequested.load());
    EXPECT_TRUE(s.base.line().closed);
  }

  ScriptedRuntime s;
  sim::LoggerCore logger{s.base.clock, s.base.debug, sim::StationIdentity{7, "WETTER", 0.0}};
  sim::LoggerChannel channel{logger};
  std::set<std::uint8_t> silent;  // commands the logger leaves unanswered
  std::vector<sim::ReceivedCommand> commands;
  std::vector<int> destinations;
  Bytes pending;
  // No language is made current here, and every text the tests expect is German.
  Language language{std::filesystem::path(::testing::TempDir()), {}};
  CurrentDefinitions current;
};

// Answering No ends the command before the line is opened: result 0, the dialog stays open, and
// only the Yes/No question, with No as its default, was shown.
TEST(MaintenanceRun, ConfirmationAnsweredNoSendsNothingAndKeepsTheDialog) {
  const std::pair<MaintenanceCommand, std::string> cases[] = {
      {MaintenanceCommand::FactoryReset, kResetQuestion}, {MaintenanceCommand::ClearCard, kClearCardQuestion}};
  for (const auto& [command, question] : cases) {
    Bench b;
    b.s.ui.answers = {MsgAnswer::No};
    const MaintenanceOutcome outcome = b.Run(command);
    EXPECT_FALSE(outcome.closeDialog);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(b.Shown(), std::vector<std::string>{question});
    ASSERT_EQ(b.s.ui.messages.size(), 1U);
    EXPECT_EQ(b.s.ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(b.s.ui.messages[0].defaultAnswer, MsgAnswer::No);
    EXPECT_EQ(b.s.base.line().openCount, 0);
    EXPECT_TRUE(b.s.base.line().written.empty());
  }
}

// Each command but the factory reset first asks the logger for a critical error. The clock is set
// and then read back, and the reset is followed by a restart.
TEST(MaintenanceRun, AcceptedCommandsAndTheirMessages) {
  struct Case {
    MaintenanceCommand command;
    std::vector<std::string> shown;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {MaintenanceCommand::SetClock,
       {"I:Die Echtzeituhr des KELMOS wurde erfolgreich eingestellt!\r\n"},
       {kCritical, kSetClock, kGetClock}},
      {MaintenanceCommand::Restart, {"I:KELMOS wurde neu gestartet!\r\n"}, {kCritical, kRestart}},
      {MaintenanceCommand::FactoryReset,
       {kResetQuestion, "I:KELMOS wurde auf die Werkseinstellungen zurückgesetzt!\r\n"},
       {kReset, kRestart}},  // no critical-error check before a reset
      {MaintenanceCommand::ClearCard,
       {kClearCardQuestion, "I:Die CF von KELMOS wurde gelöscht!\r\n"},
       {kCritical, kClearCard}},
  };
  for (const Case& c : cases) {
    Bench b;
    b.s.ui.answers = {MsgAnswer::Yes};
    // Date picker 15.03.2009 18:00, time picker 12:00 of another day: 15.03.2009 12:00:00.
    const double date = ClockDialogValue(39887.75, 12345.5);
    const MaintenanceOutcome outcome = b.Run(c.command, date);
    SCOPED_TRACE(c.shown.back());
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.closeDialog);
    EXPECT_EQ(b.Shown(), c.shown);
    EXPECT_EQ(b.Codes(), c.codes);
    // The logger sleeps: eight NULs at 19200 baud wake it before the first frame.
    EXPECT_EQ(HexString(ByteView(b.s.base.line().written).first(9)), "00 00 00 00 00 00 00 00 54");
    b.ExpectLinkReleased();
    if (c.command == MaintenanceCommand::SetClock) {
      // The first eight bytes of the set-clock message are checked against the date built above.
      EXPECT_EQ(HexString(ByteView(b.commands[1].message).first(8)), "0D D9 07 03 0F 0C 00 00");
    }
  }
}

// The clock is virtual, so the 1.5-second pause between the reset and its restart is measured
// without the test waiting for it.
TEST(MaintenanceRun, FactoryResetPausesBeforeItsRestart) {
  Bench b;
  b.s.ui.answers = {MsgAnswer::Yes};
  std::vector<std::uint64_t> at;
  b.logger.onCommand = [&](const sim::ReceivedCommand& c) {
    b.commands.push_back(c);
    at.push_back(b.s.base.clock.ElapsedMs());
  };
  b.Run(MaintenanceCommand::FactoryReset);
  ASSERT_EQ(at.size(), 2U);
  EXPECT_GE(at[1] - at[0], 1500U);
  EXPECT_LT(at[1] - at[0], 1600U);
}

TEST(MaintenanceRun, RefusedOrUnansweredCommandShowsItsFailure) {
  struct Case {
    const char* name;
    MaintenanceCommand command;
    std::set<std::uint8_t> silent;
    bool card;
    std::vector<std::string> shown;
  };
  // A silent or refused step shows its own Stop box. A restart that stays silent after an accepted
  // reset shows no box beyond the question. A missing card makes clearing fail, and silence to the
  // critical check gives "antwortet nicht". Every run closes the dialog with result 0.
  const Case cases[] = {
      {"clock", MaintenanceCommand::SetClock, {kSetClock}, true,
       {"S:Die Echtzeituhr des KELMOS konnte nicht eingestellt werden!\r\n"}},
      {"restart", MaintenanceCommand::Restart, {kRestart}, true, {"S:Der Neustart von KELMOS schlug fehl!\r\n"}},
      {"reset", MaintenanceCommand::FactoryReset, {kReset}, true,
       {kResetQuestion, "S:KELMOS konnte nicht auf die Werkseinstellungen zurückgesetzt werden!\r\n"}},
      {"restart after reset: silent", MaintenanceCommand::FactoryReset, {kRestart}, true, {kResetQuestion}},
      {"card missing", MaintenanceCommand::ClearCard, {}, false,
       {kClearCardQuestion, "S:Die CF von KELMOS konnte nicht gelöscht werden!\r\n"}},
      {"no answer to the check", MaintenanceCommand::Restart, {kCritical}, true, {"S:KELMOS antwortet nicht!\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.s.ui.answers = {MsgAnswer::Yes};
    b.silent = c.silent;
    sim::LoggerState state = b.logger.State();
    state.card = c.card;
    b.logger.SetState(state);
    const MaintenanceOutcome outcome = b.Run(c.command, 39887.5);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(outcome.closeDialog);
    EXPECT_EQ(b.Shown(), c.shown);
    b.ExpectLinkReleased();
    // When the reset is refused, the only command that reached the logger was the reset itself.
    if (c.command == MaintenanceCommand::FactoryReset && c.silent.count(kReset) != 0) {
      for (int code : b.Codes()) EXPECT_EQ(code, kReset) << "no restart after a refused reset";
    }
  }
}

// Critical error 8 stops each of these commands after the check, with only the check sent. The
// factory reset skips the check and still succeeds.
TEST(MaintenanceRun, CriticalErrorStopsEveryCommandButTheFactoryReset) {
  for (const MaintenanceCommand command :
       {MaintenanceCommand::SetClock, MaintenanceCommand::Restart, MaintenanceCommand::ClearCard}) {
    Bench b;
    b.s.ui.answers = {MsgAnswer::Yes};
    sim::LoggerState state = b.logger.State();
    state.criticalError = 8;
    b.logger.SetState(state);
    const MaintenanceOutcome outcome = b.Run(command, 39887.5);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(b.Shown().back(), "S:KELMOS: Die CF ist voll und kann nicht gelöscht werden!\r\n");
    EXPECT_EQ(b.Codes(), std::vector<int>{kCritical});
    b.ExpectLinkReleased();
  }
  Bench b;
  b.s.ui.answers = {MsgAnswer::Yes};
  sim::LoggerState state = b.logger.State();
  state.criticalError = 8;
  b.logger.SetState(state);
  EXPECT_EQ(b.Run(MaintenanceCommand::FactoryReset).result, 1);
  EXPECT_EQ(b.Codes(), (std::vector<int>{kReset, kRestart}));
}

// The factory reset's question is answered Yes first. For both commands no command is sent, the
// port box is shown, and the busy flag is cleared again.
TEST(MaintenanceRun, PortThatCannotBeOpenedShowsThePortMessageAndClosesTheDialog) {
  for (const MaintenanceCommand command : {MaintenanceCommand::Restart, MaintenanceCommand::FactoryReset}) {
    Bench b;
    b.s.ui.answers = {MsgAnswer::Yes};
    b.s.base.serial.failOpen = true;
    const MaintenanceOutcome outcome = b.Run(command);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(outcome.closeDialog);
    EXPECT_EQ(b.Shown().back(), kPortError);
    EXPECT_TRUE(b.commands.empty());
    EXPECT_FALSE(b.s.base.flags.LinkBusy.load());
  }
}

// "Logger_restarted|Done" is shown with its underscore as a blank and "|" as a line break, each
// line ending in "\r\n". The restart asks no question. [MLCLEARCF] lacks the question key, so the
// clear-card question shows the marker.
TEST(MaintenanceRun, OtherLanguageTakesTheDialogsKeys) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "maintenance_lang";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "TEST.INI") << "[MLREBOOT]\nmsgText_1=Logger_restarted|Done\n[MLCLEARCF]\nTitle=x\n";
  Bench b;
  Language other(dir, {});
  other.SetCurrent("TEST");
  EXPECT_EQ(RunMaintenanceCommand(b.s.rt, other, b.current, MaintenanceCommand::Restart).result, 1);
  b.s.ui.answers = {MsgAnswer::No};
  RunMaintenanceCommand(b.s.rt, other, b.current, MaintenanceCommand::ClearCard);
  EXPECT_EQ(b.Shown(), (std::vector<std::string>{"I:Logger restarted\r\nDone\r\n", "Q:§§§§§§\r\n"}));
}

// ---------------------------------------------------------------------------------------
// Identity.

using Fields = std::array<std::string, 6>;  // day, month, year, hour, minute, second

// Day 31 in April paired with second 61 reports Second, so the second is checked before the day.
// February 29 fails in 2009 but passes in 2008, and a two-digit year fails.
TEST(IdentityDate, FirstImpossiblePartInTheOrderSecondToYear) {
  struct Case {
    Fields fields;
    IdentityField expected;
  };
  const Case cases[] = {
      {{"31", "04", "2009", "12", "00", "00"}, IdentityField::Day},
      {{"29", "02", "2009", "12", "00", "00"}, IdentityField::Day},
      {{"00", "03", "2009", "12", "00", "00"}, IdentityField::Day},
      {{"15", "03", "2009", "12", "00", "61"}, IdentityField::Second},
      {{"31", "04", "2009", "12", "00", "61"}, IdentityField::Second},
      {{"15", "03", "2009", "12", "60", "00"}, IdentityField::Minute},
      {{"15", "03", "2009", "24", "00", "00"}, IdentityField::Hour},
      {{"15", "13", "2009", "12", "00", "00"}, IdentityField::Month},
      {{"15", "03", "09", "12", "00", "00"}, IdentityField::Year},
      {{"15", "03", "2009", "12", "00", "00"}, IdentityField::None},
      {{"29", "02", "2008", "23", "59", "59"}, IdentityField::None},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a date the check never writes is caught.
    double date = -1.0;
    EXPECT_EQ(CheckIdentityDate(c.fields, date), c.expected) << c.fields[0] << "." << c.fields[1] << "." << c.fields[2]
                                                             << " " << c.fields[3] << ":" << c.fields[4] << ":" << c.fields[5];
    if (c.expected == IdentityField::None && c.fields[0] == "15") {
      // 15.03.2009 is day 39887, and noon adds half a day.
      EXPECT_DOUBLE_EQ(date, 39887.5);
    }
    if (c.expected == IdentityField::None && c.fields[0] == "29") {
      EXPECT_NEAR(date, 39507.0 + 86399.0 / 86400.0, 1e-9);
    }
  }
}

// The blanks around the serial number and after the comment must be trimmed before the record is
// built.
IdentityForm SampleForm() {
  IdentityForm form;
  form.article = 2;
  form.serialNumber = " SN-0042 ";
  form.dateFields = {"15", "03", "2009", "12", "00", "00"};
  form.comment = "Dach Nord ";
  return form;
}

TEST(IdentitySend, RecordReachesTheLoggerAtTheAddressItReported) {
  Bench b;
  const IdentityOutcome outcome = MLIDENTITAET_SendIdentity(b.s.rt, b.language, SampleForm());
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.focus, IdentityField::None);
  EXPECT_EQ(b.Shown(), std::vector<std::string>{"I:Die ID Daten des KELMOS wurde erfolgreich eingestellt!\r\n"});
  // Check and station number at address 0; the record and its restart at station 7.
  EXPECT_EQ(b.Codes(), (std::vector<int>{kCritical, kStationRecord, kSetIdentity, kRestart}));
  // The check and the station-record request go to address 0. The record and its restart then go
  // to 7, the number the logger reported.
  EXPECT_EQ(b.destinations, (std::vector<int>{0, 0, 7, 7}));
  const Bytes& id = b.logger.State().config.identity;
  // The record is 128 bytes: article text from offset 0, serial from 17, the date as eight bytes
  // from 30 and the comment from 38, each followed by zeros.
  ASSERT_EQ(id.size(), 128U);
  EXPECT_EQ(HexString(ByteView(id).first(17)), "30 30 2E 34 38 32 31 33 2E 36 30 30 30 30 30 00 00");
  EXPECT_EQ(HexString(ByteView(id).subspan(17, 13)), "53 4E 2D 30 30 34 32 00 00 00 00 00 00");
  EXPECT_EQ(HexString(ByteView(id).subspan(30, 8)), "00 00 00 00 F0 79 E3 40");
  EXPECT_EQ(HexString(ByteView(id).subspan(38, 10)), "44 61 63 68 20 4E 6F 72 64 00");
  b.ExpectLinkReleased();
}

// 31.04 stops the send with focus on the day, before any box is shown or the line is opened.
TEST(IdentitySend, ImpossibleDateFocusesTheFieldAndSendsNothing) {
  Bench b;
  IdentityForm form = SampleForm();
  form.dateFields[0] = "31";
  form.dateFields[1] = "04";
  const IdentityOutcome outcome = MLIDENTITAET_SendIdentity(b.s.rt, b.language, form);
  EXPECT_EQ(outcome.focus, IdentityField::Day);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_TRUE(b.s.ui.messages.empty());
  EXPECT_EQ(b.s.base.line().openCount, 0);
}

// The limit counts characters after trimming, not UTF-8 bytes. "€" has a Windows-1252 form, Ł and
// → do not, and a cut UTF-8 sequence is refused the same way.
TEST(IdentityText, CountsCharactersAndRefusesWhatWindows1252Lacks) {
  struct Case {
    std::string utf8;
    std::size_t most;
    IdentityTextFault expected;
  };
  const Case cases[] = {
      {"Zügspitze", 9, IdentityTextFault::None},
      {"ÄÖÜäöüßÄÖÜäö", 12, IdentityTextFault::None},  // 24 UTF-8 bytes, 12 characters
      {"ÄÖÜäöüßÄÖÜäöx", 12, IdentityTextFault::TooLong},
      {"  Mast  ", 4, IdentityTextFault::None},  // trimmed first
      {"€ 5", 3, IdentityTextFault::None},       // 0x80 in Windows-1252
      {"Łódź", 89, IdentityTextFault::NoWindows1252Form},
      {"SN→1", 12, IdentityTextFault::NoWindows1252Form},
      {"ab\xC3", 12, IdentityTextFault::NoWindows1252Form},  // cut UTF-8 sequence
  };
  for (const Case& c : cases) EXPECT_EQ(CheckIdentityText(c.utf8, c.most), c.expected) << c.utf8;
}

TEST(IdentitySend, TextWithoutWindows1252FormIsRefusedBeforeTheLinkOpens) {
  struct Case {
    std::string serial, comment;
    IdentityField focus;
    std::string shown;
  };
  // When both texts are bad, the serial number is reported and focused first. The box shows the
  // field's label and the text without its outer blanks.
  const Case cases[] = {
      {"SN-0042", "Łódź", IdentityField::Comment,
       "S:Der Text enthält ein Zeichen ohne Windows-1252-Form und wird nicht gesendet:\r\nKommentar: Łódź\r\n"},
      {" SN→1 ", "Łódź", IdentityField::Serial,
       "S:Der Text enthält ein Zeichen ohne Windows-1252-Form und wird nicht gesendet:\r\nSeriennummer: SN→1\r\n"},
      {"SN-0042", std::string(90, 'x'), IdentityField::Comment,
       "S:Der Text ist länger als sein Feld und wird nicht gesendet:\r\nKommentar: " + std::string(90, 'x') +
           "\r\n"},
  };
  for (const Case& c : cases) {
    Bench b;
    IdentityForm form = SampleForm();
    form.serialNumber = c.serial;
    form.comment = c.comment;
    const IdentityOutcome outcome = MLIDENTITAET_SendIdentity(b.s.rt, b.language, form);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.focus, c.focus);
    EXPECT_EQ(b.Shown(), std::vector<std::string>{c.shown});
    EXPECT_EQ(b.s.base.line().openCount, 0);
  }
}

// Critical error 3 gives its own message and stops the send after the check, before the record.
TEST(IdentitySend, CriticalErrorStopsBeforeTheRecord) {
  Bench b;
  sim::LoggerState state = b.logger.State();
  state.criticalError = 3;
  b.logger.SetState(state);
  EXPECT_EQ(MLIDENTITAET_SendIdentity(b.s.rt, b.language, SampleForm()).result, 0);
  EXPECT_EQ(b.Shown(), std::vector<std::string>{"S:KELMOS: RTC defekt!\r\n"});
  EXPECT_EQ(b.Codes(), std::vector<int>{kCritical});
}

// An identity record by hand: article, serial "A1", 29.02.2008 12:00:00, comment "Test".
Bytes IdentityRecord(const std::string& article) {
  Bytes r(128, 0);
  std::copy(article.begin(), article.end(), r.begin());
  r[17] = 'A';
  r[18] = '1';
  const Bytes date = FromHex("00 00 00 00 70 4A E3 40");  // 39507.5
  std::copy(date.begin(), date.end(), r.begin() + 30);
  const std::string comment = "Test";
  std::copy(comment.begin(), comment.end(), r.begin() + 38);
  return r;
}

// A known article text selects its index in the form, and an unknown one gives -1, while the
// serial, comment and date are still filled in. Day 39507.5 appears as 29.02.2008 12:00:00.
TEST(IdentityFetch, FillsTheFormAndSelectsAKnownArticleOnly) {
  struct Case {
    std::string article;
    int selected;
  };
  const Case cases[] = {{"00.48213.500000", 1}, {"00.48213.999999", -1}};
  for (const Case& c : cases) {
    Bench b;
    sim::LoggerState state = b.logger.State();
    state.config.identity = IdentityRecord(c.article);
    b.logger.SetState(state);
    IdentityForm form = SampleForm();
    const IdentityOutcome outcome = MLIDENTITAET_FetchIdentity(b.s.rt, b.language, form);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(form.article, c.selected) << c.article;
    EXPECT_EQ(form.serialNumber, "A1");
    EXPECT_EQ(form.comment, "Test");
    EXPECT_EQ(form.dateFields, (Fields{"29", "02", "2008", "12", "00", "00"}));
    EXPECT_EQ(b.Shown(), std::vector<std::string>{"I:Die ID Daten des KELMOS wurde erfolgreich abgerufen!\r\n"});
    EXPECT_EQ(b.Codes(), (std::vector<int>{kCritical, kStationRecord, kGetIdentity}));
    EXPECT_EQ(b.destinations.back(), 7);
  }
}

// A failed fetch, whether the logger stays silent or the port cannot open, clears every field of
// the form instead of keeping the old values.
TEST(IdentityFetch, FailureLeavesTheFormEmpty) {
  Bench b;
  b.silent = {kGetIdentity};
  IdentityForm form = SampleForm();
  EXPECT_EQ(MLIDENTITAET_FetchIdentity(b.s.rt, b.language, form).result, 0);
  EXPECT_EQ(form.article, -1);
  EXPECT_EQ(form.serialNumber, "");
  EXPECT_EQ(form.comment, "");
  EXPECT_EQ(form.dateFields, Fields{});
  EXPECT_EQ(b.Shown(), std::vector<std::string>{"S:Die ID Daten des KELMOS konnte nicht abgerufen werden!\r\n"});
  b.ExpectLinkReleased();

  Bench closed;
  closed.s.base.serial.failOpen = true;
  IdentityForm other = SampleForm();
  EXPECT_EQ(MLIDENTITAET_FetchIdentity(closed.s.rt, closed.language, other).result, 0);
  EXPECT_EQ(other.serialNumber, "");
  EXPECT_EQ(closed.Shown(), std::vector<std::string>{kPortError});
}

TEST(IdentityForm, OpensWithTheDateInFixedWidthsAndTheFirstChoices) {
  // 9 * 3600 + 5 * 60 + 7 = 32707 seconds of the day, shown in two-digit fields with a four-digit
  // year.
  const IdentityForm form = NewIdentityForm(39507.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0);  // 29.02.2008 09:05:07
  EXPECT_EQ(form.dateFields, (Fields{"29", "02", "2008", "09", "05", "07"}));
  EXPECT_EQ(form.article, 0);
  EXPECT_EQ(form.comPort, 1);
  EXPECT_EQ(form.baud, 19200);
  // The port and baud rate come from the arguments. The timeout, error count, wake-up, address 0
  // and non-modem setting are fixed values.
  const CommSettings cs = IdentityCommSettings(5, 38400);
  EXPECT_EQ(cs.Port, 5);
  EXPECT_EQ(cs.Baud, 38400);
  EXPECT_EQ(cs.TimeoutSeconds, 10);
  EXPECT_EQ(cs.MaxErrors, 3);
  EXPECT_EQ(cs.WakeUp, 1);
  EXPECT_EQ(cs.StationAddress, 0);
  EXPECT_EQ(cs.IsModem, 0);
}

}  // namespace
}  // namespace kelmos::test
