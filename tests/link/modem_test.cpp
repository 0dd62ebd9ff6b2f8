/*
 * Tests the modem dialogue functions against a TestRuntime whose line, clock, cancel flag and
 * status window record every write, DTR change and status line. ModemSettings opens port 2 as a
 * modem and clears the DTR log, so each test sees only its own DTR changes. ScriptedModem answers
 * each written command with the reply its lambda builds, after an optional delay. Tests check the
 * result values, the commands the modem received, the DTR log's (milliseconds, level) pairs, the
 * status lines and the elapsed time on the test clock.
 */
#include "link/modem.h"

#include <gtest/gtest.h>

#include "link/link.h"
#include "scripted_modem.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

using DtrLog = std::vector<std::pair<std::uint64_t, bool>>;

// DialPrefix and Phone carry outer blanks, so the dial tests show trimming: the modem receives
// ATD0551 234, keeping the inner blank. The DTR log is cleared after the open, so the index-based
// DTR checks count only a test's own changes.
CommSettings ModemSettings(TestRuntime& t) {
  CommSettings cs;
  cs.Port = 2;
  cs.IsModem = 1;
  cs.TimeoutSeconds = 10;
  cs.DialPrefix = " ATD ";
  cs.Phone = "0551 234  ";
  cs.MaxConnectTime = 30;
  cs.DialPause = 3;
  // Zero redials still means one attempt; MakesMaxRedialPlusOneAttempts shows MaxRedial 2 giving
  // three dials.
  cs.MaxRedial = 0;
  // The open must report the requested port number.
  EXPECT_EQ(OpenComPort(t.rt, cs), 2);
  t.line().dtr.clear();
  return cs;
}

int CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  // rfind with position 0 is a starts-with test, so "Timeout in 29 sec" counts for the prefix
  // "Timeout in".
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ModemStatusLine, ShowsCrAndLf) {
  // Only CR and LF are replaced, by <CR> and <LF>; other text and the empty string pass through
  // unchanged.
  EXPECT_EQ(ModemStatusLine("ATZ\r"), "ATZ<CR>");
  EXPECT_EQ(ModemStatusLine("\r\nOK\r\n"), "<CR><LF>OK<CR><LF>");
  EXPECT_EQ(ModemStatusLine("Timeout in 5 sec"), "Timeout in 5 sec");
  EXPECT_EQ(ModemStatusLine(""), "");
}

// With no ScriptedModem attached, the line's present carrier already counts as connected.
// ModemAnwahl writes nothing, leaves DTR alone and opens no status window.
TEST(ModemAnwahl, CarrierPresentLeavesTheModemAlone) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  t.flags.CancelRequested = true;
  int connected = 0;
  ModemAnwahl(t.rt, cs, connected);
  EXPECT_EQ(connected, 1);
  EXPECT_TRUE(t.line().writeCalls.empty());
  EXPECT_TRUE(t.line().dtr.empty());
  EXPECT_EQ(t.ui.statusOpened, 0);
  EXPECT_TRUE(t.flags.CancelRequested);  // only a real dial clears it
}

TEST(ModemAnwahl, InitialisesDialsAndRecognisesALowerCaseConnect) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  // Empty and blank-only entries are skipped and the rest trimmed, so only ATZ and AT&F are sent.
  cs.ModemInit = {"ATZ", "", "  AT&F  ", "   ", ""};
  cs.CommandPause = 1;
  // Only the dial command gets the lower-case connect reply; every other command is answered with
  // OK and CR.
  ScriptedModem modem(t, [](const std::string& c) { return c.rfind("ATD", 0) == 0 ? "\r\nconnect 9600\r\n" : "OK\r"; });
  t.flags.CancelRequested = true;  // a stale press is cleared by the dial
  int connected = 0;
  ModemAnwahl(t.rt, cs, connected);
  EXPECT_EQ(connected, 1);
  EXPECT_FALSE(t.flags.CancelRequested);
  EXPECT_EQ(modem.commands, (std::vector<std::string>{"ATZ", "AT&F", "ATD0551 234"}));
  EXPECT_EQ(cs.TimeoutSeconds, 10);  // the dialogue works on a copy
  EXPECT_EQ(t.ui.statusOpened, 1);
  EXPECT_EQ(t.ui.statusClosed, 1);
  // DTR reset (down, 500 ms, up), then raised again by the initialisation.
  ASSERT_GE(t.line().dtr.size(), 3u);
  // The reset drops DTR at 0 ms and raises it again exactly 500 ms later.
  EXPECT_EQ(t.line().dtr[0], std::make_pair(std::uint64_t{0}, false));
  EXPECT_EQ(t.line().dtr[1], std::make_pair(std::uint64_t{500}, true));
  EXPECT_TRUE(t.line().dtr[2].second);
  const auto& lines = t.ui.statusLines;
  EXPECT_TRUE(Contains(lines, "ATZ<CR>"));
  EXPECT_TRUE(Contains(lines, "OK<CR>"));
  EXPECT_TRUE(Contains(lines, "ATD0551 234<CR>"));
  // MaxConnectTime 30 gives a first countdown line of 29, shown after the wait's first second.
  EXPECT_TRUE(Contains(lines, "Timeout in 29 sec"));
  // The lower-case reply appears upper-cased, and it is still recognised as a connect.
  EXPECT_EQ(lines.back(), "<CR><LF>CONNECT 9600<CR><LF>");
  EXPECT_EQ(CountLines(lines, "Redialing in"), 0);
}

// Each reply arrives at 1500 ms. CONNECT in any letter case gives 1, and the other result texts
// give 0 at once. Silence gives 0 only after the whole MaxConnectTime of 5 s.
TEST(GetConnect, ResultTextsAndSilence) {
  struct Case {
    const char* reply;  // nullptr: the modem stays silent
    int connected;
  };
  const Case cases[] = {
      {"\r\nCONNECT 38400\r\n", 1}, {"Connect\r", 1},      {"\r\nNO CARRIER\r\n", 0}, {"BUSY\r", 0},
      {"no dialtone\r", 0},         {"NO ANSWER\r", 0},    {"ERROR\r", 0},            {"BLACKLISTED\r", 0},
      {nullptr, 0},
  };
  // Each case gets a fresh runtime, so clock, status lines and line buffer start empty.
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = ModemSettings(t);
    cs.MaxConnectTime = 5;
    if (c.reply != nullptr) t.line().Deliver(ToBytes(c.reply), 1500);
    EXPECT_EQ(GetConnect(t.rt, cs), c.connected) << (c.reply ? c.reply : "silent");
    if (c.reply != nullptr) {
      EXPECT_LE(t.clock.ElapsedMs(), 1510u) << c.reply;  // ends at once
    } else {
      EXPECT_GT(t.clock.ElapsedMs(), 5000u);
      EXPECT_LE(t.clock.ElapsedMs(), 5020u);
    }
    ASSERT_FALSE(t.ui.statusLines.empty());
    // The reply at 1500 ms comes after the first one-second tick, so every case shows
    // MaxConnectTime minus one, 4, first.
    EXPECT_EQ(t.ui.statusLines[0], "Timeout in 4 sec");
  }
}

// The chunks give "\r\nCON", then "NE" (the NUL drops the trailing C and T), then "CT\r\n". Only
// after the third chunk at 300 ms does the buffer read CONNECT in full.
TEST(GetConnect, PartialReplyWaitsForTheRestAndNulCutsAChunk) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  t.line().Deliver(ToBytes("\r\nCON"), 100);
  t.line().Deliver(Bytes{'N', 'E', 0, 'C', 'T'}, 200);  // the NUL cuts the rest of this chunk
  t.line().Deliver(ToBytes("CT\r\n"), 300);
  EXPECT_EQ(GetConnect(t.rt, cs), 1);
  EXPECT_GE(t.clock.ElapsedMs(), 300u);
  EXPECT_EQ(t.ui.statusLines.back(), "<CR><LF>CONNECT<CR><LF>");
}

TEST(Anruf, FailedDialCountsDownOnceWithMaxRedialZero) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  // The third argument delays each reply, here by 200 ms.
  ScriptedModem modem(t, [](const std::string&) { return "NO CARRIER\r"; }, 200);
  int connected = 1;
  Anruf(t.rt, cs, connected);
  EXPECT_EQ(connected, 0);
  EXPECT_EQ(modem.Count("ATD"), 1);
  const auto& lines = t.ui.statusLines;
  EXPECT_EQ(CountLines(lines, "Timeout in"), 1);  // NO CARRIER ended the wait within its first second
  // DialPause 3 is counted down in one-second steps from 3 to 1, even though MaxRedial 0 allows no
  // second dial.
  EXPECT_TRUE(Contains(lines, "Redialing in 3 sec"));
  EXPECT_TRUE(Contains(lines, "Redialing in 1 sec"));
  // 10 ms, the dial's answer after 200 ms, then the 3 s countdown.
  EXPECT_GT(t.clock.ElapsedMs(), 3200u);
  // The bounds give the countdown 100 ms of slack over 10 + 200 + 3000 ms.
  EXPECT_LT(t.clock.ElapsedMs(), 3300u);
}

TEST(Anruf, MakesMaxRedialPlusOneAttempts) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  cs.MaxRedial = 2;
  cs.DialPause = 1;
  ScriptedModem modem(t, [](const std::string&) { return "BUSY\r"; });
  int connected = 1;
  Anruf(t.rt, cs, connected);
  EXPECT_EQ(connected, 0);
  // MaxRedial 2 gives 2 + 1 = 3 dial commands, each answered BUSY.
  EXPECT_EQ(modem.Count("ATD"), 3);
}

// The cancel at 2000 ms falls inside the 10 s countdown after the first NO CARRIER. It pulses DTR
// and ends Anruf well before 2600 ms, so no second dial is sent.
TEST(Anruf, CancelDuringTheCountdownPulsesDtr) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  cs.MaxRedial = 3;
  cs.DialPause = 10;
  ScriptedModem modem(t, [](const std::string&) { return "NO CARRIER\r"; });
  t.CancelAfter(2000);
  int connected = 1;
  Anruf(t.rt, cs, connected);
  EXPECT_EQ(connected, 0);
  EXPECT_EQ(modem.Count("ATD"), 1);
  // Initialisation raises DTR; the cancelled countdown drops it for 500 ms; the next
  // attempt sees the cancel and drops it for good.
  const DtrLog& dtr = t.line().dtr;
  ASSERT_EQ(dtr.size(), 4u);
  EXPECT_TRUE(dtr[0].second);
  EXPECT_FALSE(dtr[1].second);
  EXPECT_GE(dtr[1].first, 2000u);
  // The drop must follow the cancel within 10 ms.
  EXPECT_LE(dtr[1].first, 2010u);
  EXPECT_EQ(dtr[2], std::make_pair(dtr[1].first + 500, true));
  EXPECT_FALSE(dtr[3].second);
  EXPECT_LT(t.clock.ElapsedMs(), 2600u);
}

TEST(ModemInitialisierung, BlankCommandsOnlyRaiseDtr) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  // Every entry is empty or blank, so nothing is sent and no CommandPause is spent.
  cs.ModemInit = {"", "  ", "", "", "    "};
  cs.CommandPause = 2;
  int error = 1;
  ModemInitialisierung(t.rt, cs, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(t.line().writeCalls.empty());
  // The only DTR change is the raise at 0 ms.
  EXPECT_EQ(t.line().dtr, (DtrLog{{0, true}}));
  EXPECT_EQ(t.clock.ElapsedMs(), 0u);
}

// With no ScriptedModem nothing answers. Each of the two commands waits 3000 ms for a reply, then
// the 2 s CommandPause: 2 × 5000 = 10000 ms, with 40 ms slack.
TEST(ModemInitialisierung, SilentModemCostsTheReplyTimeAndPausePerCommand) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  cs.ModemInit = {"ATZ", "ATE0", "", "", ""};
  cs.CommandPause = 2;
  int error = 1;
  ModemInitialisierung(t.rt, cs, error);
  EXPECT_EQ(error, 0);
  // Each command goes out with a CR appended; the three empty entries are skipped.
  EXPECT_EQ(ToText(t.line().written), "ATZ\rATE0\r");
  EXPECT_GE(t.clock.ElapsedMs(), 2u * (3000 + 2000));
  EXPECT_LE(t.clock.ElapsedMs(), 2u * (3000 + 2000) + 40);
}

TEST(ModemInitialisierung, FailedWriteEndsTheCommandList) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  cs.ModemInit = {"ATZ", "ATE0", "AT&C1", "", ""};
  ScriptedModem modem(t, [](const std::string&) { return "OK\r"; });
  // The first write on the line reports -1.
  t.line().writeScript = {-1};
  int error = 0;
  ModemInitialisierung(t.rt, cs, error);
  EXPECT_EQ(error, 1);
  // The failed ATZ stops the list, so ATE0 and AT&C1 are never written.
  EXPECT_EQ(t.line().writeCalls.size(), 1u);
}

TEST(ModemInitialisierung, GsmWaitsForHomeRegistration) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  cs.IsGsm = 1;
  int creg = 0;
  // The counter makes the first two registration queries answer status 5 and the third status 1.
  // Only status 1 ends the polling, which is why each query is sent three times.
  ScriptedModem modem(t, [&creg](const std::string& c) -> std::string {
    if (c == "AT+CSQ") return "+CSQ: 17,99\r";
    if (c == "AT+CREG?") return ++creg < 3 ? "+CREG: 0,5\r" : "+CREG: 0,1\r";
    return "OK\r";
  });
  int error = 1;
  ModemInitialisierung(t.rt, cs, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(modem.commands,
            (std::vector<std::string>{"AT+CSQ", "AT+CREG?", "AT+CSQ", "AT+CREG?", "AT+CSQ", "AT+CREG?"}));
  EXPECT_TRUE(Contains(t.ui.statusLines, "+CREG: 0,5<CR>"));
  EXPECT_TRUE(Contains(t.ui.statusLines, "+CSQ: 17,99<CR>"));
  // 3 s settle, six answers of 50 ms, 3 s on leaving.
  EXPECT_GE(t.clock.ElapsedMs(), 6300u);
  EXPECT_LE(t.clock.ElapsedMs(), 6500u);
}

TEST(ModemInitialisierung, GsmGivesUpRegistrationAfterFiveMinutes) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  cs.IsGsm = 1;
  // Status 2 never ends the polling, and every reply takes 1000 ms.
  ScriptedModem modem(t, [](const std::string& c) { return c == "AT+CREG?" ? "+CREG: 0,2\r" : "OK\r"; }, 1000);
  int error = 1;
  ModemInitialisierung(t.rt, cs, error);
  EXPECT_EQ(error, 0);
  EXPECT_GE(t.clock.ElapsedMs(), 3000u + 300000u + 3000u);
  // The upper bound allows one CSQ/CREG round of about 2 s that is still running when the five
  // minutes end.
  EXPECT_LE(t.clock.ElapsedMs(), 3000u + 300000u + 3000u + 2100u);
  // At about 2 s per round, 300 s allows roughly 150 queries; 140 leaves room for slack.
  EXPECT_GE(modem.Count("AT+CREG?"), 140);
}

TEST(V24ModemSenden, CutsAtNulAnd2048) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  // An empty command writes nothing yet still reports kModemDone.
  EXPECT_EQ(V24ModemSenden(t.rt, cs, ""), kModemDone);
  EXPECT_TRUE(t.line().writeCalls.empty());
  // The embedded NUL ends the command, so only AT is written and the CR after it is lost.
  EXPECT_EQ(V24ModemSenden(t.rt, cs, std::string("AT\0XYZ\r", 7)), kModemDone);
  EXPECT_EQ(ToText(t.line().written), "AT");
  t.line().written.clear();
  // 3000 bytes are cut to the first 2048.
  EXPECT_EQ(V24ModemSenden(t.rt, cs, std::string(3000, 'A')), kModemDone);
  EXPECT_EQ(t.line().written.size(), 2048u);
}

TEST(V24ModemSenden, WriteFailures) {
  struct Case {
    const char* name;
    std::deque<int> script;
    std::uint64_t cancelAtMs;
    int result;
  };
  // The partial case accepts 2, then 1 byte, and ATZ\r must still arrive whole. The time-out and
  // cancel cases script 1200 writes that accept nothing.
  const Case cases[] = {
      {"partial then rest", {2, 1}, 0, kModemDone},
      {"negative", {-1}, 0, kModemWriteFailed},
      {"time-out", std::deque<int>(1200, 0), 0, kModemWriteFailed},
      {"cancel", std::deque<int>(1200, 0), 100, kModemCancelled},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = ModemSettings(t);
    t.line().writeScript = c.script;
    if (c.cancelAtMs) t.CancelAfter(c.cancelAtMs);
    EXPECT_EQ(V24ModemSenden(t.rt, cs, "ATZ\r"), c.result) << c.name;
    if (c.result == kModemDone) {
      EXPECT_EQ(ToText(t.line().written), "ATZ\r");
    }
    // Of the failures, only the time-out case has a script longer than one entry. It must run out
    // the 10 s TimeoutSeconds.
    if (c.result == kModemWriteFailed && c.script.size() > 1) {
      EXPECT_GT(t.clock.ElapsedMs(), 10000u);
      EXPECT_LE(t.clock.ElapsedMs(), 10020u);
    }
  }
}

TEST(V24ModemEmpfang, TerminatorTimeOutAndNul) {
  struct Case {
    const char* name;
    Bytes delivered;
    int seconds;
    int result;
    std::string reply;
    std::uint64_t elapsedMs;
  };
  // Bytes arrive at 100 ms. The answer ends the wait then, and a missing terminator costs the
  // whole time. Zero seconds falls back to TimeoutSeconds 10, giving 10010 ms.
  const Case cases[] = {
      {"answer", ToBytes("\r\nOK\r\n"), 3, kModemDone, "\r\nOK\r\n", 100},
      {"no terminator", ToBytes("OK"), 3, kModemNoTerminator, "OK", 3010},
      {"NUL cuts the chunk", Bytes{'O', 'K', 0, '\r'}, 3, kModemNoTerminator, "OK", 3010},
      {"zero seconds uses TimeoutSeconds", {}, 0, kModemNoTerminator, "", 10010},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = ModemSettings(t);
    if (!c.delivered.empty()) t.line().Deliver(c.delivered, 100);
    // Starting from "old" shows that the reply is replaced in every case, even when nothing
    // arrives.
    std::string reply = "old";
    EXPECT_EQ(V24ModemEmpfang(t.rt, cs, reply, "\r", c.seconds), c.result) << c.name;
    EXPECT_EQ(reply, c.reply) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs(), c.elapsedMs) << c.name;
  }
}

TEST(V24ModemEmpfang, Cancel) {
  TestRuntime t;
  CommSettings cs = ModemSettings(t);
  // The cancel at 250 ms must end the 3 s wait within 10 ms.
  t.CancelAfter(250);
  std::string reply;
  EXPECT_EQ(V24ModemEmpfang(t.rt, cs, reply, "\r", 3), kModemCancelled);
  EXPECT_LE(t.clock.ElapsedMs(), 260u);
}

}  // namespace
}  // namespace kelmos::test
