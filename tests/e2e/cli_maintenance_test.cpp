// kelmos reboot, factory-reset, clear-card, critical-error and identity get/set against
// kelmos-sim over loopback TCP; the master password comes on standard input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_env.h"
#include "model/station_record.h"

namespace kelmos::e2e {
namespace {

// Each test calls StartWith itself so it can pass options to the simulator. The simulator writes
// the commands it gets to sim.log in the data directory, and "Brocken" is imported and made
// current, so calls without link options reach the simulator over TCP.
class MaintenanceAgainstSimulator : public ::testing::Test {
 protected:
  // The simulator has to run before ImportAndUse, because the station record is built with the
  // port read from sim_.tcpPort.
  void StartWith(std::vector<std::string> options) {
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    // The caller's options come after these base options.
    std::vector<std::string> all{"--tcp", "0", "--pty", "--station", "7", "--log", Log().string()};
    all.insert(all.end(), options.begin(), options.end());
    sim_ = StartSimulator(all);
    ASSERT_NE(sim_.process, nullptr) << "kelmos-sim did not start";
    ImportAndUse(dataDir_.path(), StationOverTcp("Brocken", 7, sim_.tcpPort));
  }

  std::filesystem::path Log() const { return dataDir_.path() / "sim.log"; }
  std::string Tcp() const { return "127.0.0.1:" + std::to_string(sim_.tcpPort); }

  // stdinLine: one line given on standard input (the password); empty: none.
  RunResult Kelmos(const std::vector<std::string>& args, const std::string& stdinLine = "") const {
    // sh receives stdinLine as $0 and the kelmos command line as "$@". printf pipes stdinLine plus
    // a newline into kelmos, and exec replaces the shell, so the exit code is the one kelmos
    // returns. An empty stdinLine still sends one empty line, which the confirmation prompt takes
    // as "No".
    std::vector<std::string> argv{"/bin/sh", "-c", "printf '%s\\n' \"$0\" | exec \"$@\"", stdinLine,
                                  BinaryPath("cli/kelmos"), "-d", dataDir_.path().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
  }

  std::vector<int> LoggedCodes() const { return e2e::LoggedCodes(Log()); }
  // Reads the whole log on each call and is true if the code appears anywhere in it, including
  // from earlier calls in the same test.
  bool Logged(int code) const {
    const auto codes = LoggedCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }

  // Members are destroyed in reverse order, so the simulator stops before the data directory that
  // holds its log goes away.
  ScratchDir dataDir_;
  RunningSimulator sim_;
};

TEST_F(MaintenanceAgainstSimulator, RebootFactoryResetAndCardEraseReachTheLogger) {
  StartWith({});
  struct Case {
    std::vector<std::string> args;
    int code;             // the logger command that must be logged
    const char* message;  // the dialog's success text
  };
  // The cases share one simulator and one log. Each expected code differs, so a code logged by an
  // earlier case cannot satisfy a later one.
  for (const Case& c : std::vector<Case>{
           {{"reboot"}, 0, "KELMOS wurde neu gestartet!"},
           {{"clear-card", "--yes"}, 204, "Die CF von KELMOS wurde gelöscht!"},
           {{"factory-reset", "--yes"}, 255, "KELMOS wurde auf die Werkseinstellungen zurückgesetzt!"},
       }) {
    const RunResult r = Kelmos(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(Logged(c.code)) << c.args[0];
  }
}

// factory-reset without --yes only asks its question, and the empty stdin line answers it. Only
// the question text is checked there, not the exit code. c.args[2] is the command word that
// follows "--lang ENGLISH".
TEST_F(MaintenanceAgainstSimulator, MessagesComeInTheLanguageOfTheCall) {
  StartWith({});
  struct Case {
    std::vector<std::string> args;
    const char* message;  // from lang/ENGLISH.INI
  };
  for (const Case& c : std::vector<Case>{
           {{"--lang", "ENGLISH", "reboot"}, "KELMOS has been restarted!"},
           {{"--lang", "ENGLISH", "clear-card", "--yes"}, "The KELMOS CF card has been cleared!"},
           {{"--lang", "ENGLISH", "factory-reset"}, "Do you really want to reset KELMOS to its factory settings?"},
       }) {
    const RunResult r = Kelmos(c.args);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[2] << ": " << r.err;
    EXPECT_EQ(r.err.find("KELMOS wurde"), std::string::npos) << r.err;
  }
  const RunResult healthy = Kelmos({"--lang", "ENGLISH", "critical-error"});
  EXPECT_EQ(healthy.exitCode, 0) << healthy.err << healthy.out;
  EXPECT_EQ(healthy.out, "KELMOS: there is no critical error.\n");
}

// With no --yes, the empty stdin line answers "No". The log must stay completely empty, which
// means not even a read reached the logger.
TEST_F(MaintenanceAgainstSimulator, ConfirmationAnsweredNoSendsNothing) {
  StartWith({});
  for (const char* command : {"clear-card", "factory-reset"}) {
    const RunResult r = Kelmos({command});
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_NE(r.err.find("[y/n] No"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(LoggedCodes().empty());
}

TEST_F(MaintenanceAgainstSimulator, CardEraseWithoutCardFails) {
  StartWith({"--no-card"});
  const RunResult r = Kelmos({"clear-card", "--yes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Die CF von KELMOS konnte nicht gelöscht werden!"), std::string::npos) << r.err;
}

// The simulator starts with a critical error set, and the exact stdout text and exit code 1 are
// checked. A link that fails to open still gives 3, and a reboot is refused without code 0 being
// logged.
TEST_F(MaintenanceAgainstSimulator, CriticalErrorIsPrintedAndFails) {
  StartWith({"--critical-error", "5"});
  const RunResult r = Kelmos({"critical-error"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "KELMOS: Erfassungsmodul 2 kann nicht konfiguriert werden!\n");
  // A port that does not open: exit 3.
  EXPECT_EQ(Kelmos({"--tcp", "127.0.0.1:1", "critical-error"}).exitCode, 3);
  // A logger with an error refuses the reboot after its check.
  const RunResult reboot = Kelmos({"reboot"});
  EXPECT_EQ(reboot.exitCode, 1);
  EXPECT_FALSE(Logged(0));
}

// --tcp after the command word overrides the current station's link but points to the same
// simulator.
TEST_F(MaintenanceAgainstSimulator, CriticalErrorOfAHealthyLoggerIsExit0) {
  StartWith({});
  const RunResult r = Kelmos({"critical-error", "--tcp", Tcp()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "KELMOS: Es liegt kein kritischer Fehler vor!\n");
}

// Five runs in order: one without --master, one with a wrong password, one with an impossible
// date, and one with a comment that does not fit Windows-1252 must all exit with 2 and log no
// command 1. The fifth run must succeed, and identity get must then read the four fields back.
TEST_F(MaintenanceAgainstSimulator, IdentitySetNeedsTheMasterPasswordAndIsReadBack) {
  StartWith({});
  const std::vector<std::string> set{"identity", "set", "--article", "00.48213.600000", "--serial", "SN-4711",
                                     "--date", "2023-04-30 13:14:15", "--comment", "Dach Süd-Ost"};
  EXPECT_EQ(Kelmos(set).exitCode, 2);
  // Copies the arguments and puts --master in front, leaving set unchanged for the later cases.
  const RunResult wrong = Kelmos([&] { auto a = set; a.insert(a.begin(), "--master"); return a; }(), "WRONGPASS");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("Ungültiges Passwort!"), std::string::npos) << wrong.err;
  EXPECT_FALSE(Logged(1));

  // An impossible date (31 April) is refused before the link opens.
  auto impossible = set;
  // Index 7 is the date value in set (identity, set, --article, value, --serial, value, --date,
  // value). It is replaced before --master is inserted, because the insert shifts every index by
  // one.
  impossible[7] = "2023-04-31 13:14:15";
  impossible.insert(impossible.begin(), "--master");
  EXPECT_EQ(Kelmos(impossible, "kelsrv724").exitCode, 2);
  EXPECT_FALSE(Logged(1));
  // So is a comment with a character that the record's Windows-1252 cannot hold.
  auto polish = set;
  // Index 9 is the comment value, and it is replaced before --master shifts the indexes.
  polish[9] = "Łódź";
  polish.insert(polish.begin(), "--master");
  const RunResult refused = Kelmos(polish, "kelsrv724");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--comment: 'Łódź' has a character without a Windows-1252 form"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(Logged(1));

  auto master = set;
  master.insert(master.begin(), "--master");
  const RunResult done = Kelmos(master, "kelsrv724");
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(done.err.find("Die ID Daten des KELMOS wurde erfolgreich eingestellt!"), std::string::npos);

  // No password is needed to read. "Süd-Ost" must come back unchanged after passing through the
  // record's Windows-1252 form.
  const RunResult get = Kelmos({"identity", "get"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "Article: 00.48213.600000\nSerial: SN-4711\nCommissioned: 2023-04-30 13:14:15\nComment: Dach Süd-Ost\n");
}

// The values expected are the ones the simulator starts with. --tcp comes after the command words.
TEST_F(MaintenanceAgainstSimulator, IdentityGetOfTheFactoryImage) {
  StartWith({});
  const RunResult get = Kelmos({"identity", "get", "--tcp", Tcp()});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "Article: 00.48213.500000\nSerial: SIM-0001\nCommissioned: 2012-01-01 00:00:00\nComment: \n");
}

}  // namespace
}  // namespace kelmos::e2e
