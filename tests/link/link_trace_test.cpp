// The link trace: its lines for frames and events, the masking of modem secrets, and what a
// whole exchange writes to the trace file.
#include "link/link_trace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/modem.h"
#include "scripted_modem.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

// Reads the file line by line without the newlines; a missing file gives an empty vector because
// the stream simply fails.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Puts each line back with a newline, for searching the whole trace and for failure messages.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// A trace file in a directory of its own, removed at the end.
class TraceDir {
 public:
  // The directory name carries the process id so that test processes running side by side keep
  // apart; the destructor's remove_all deletes it along with the trace file.
  TraceDir() : path_(std::filesystem::temp_directory_path() / ("link-trace-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TraceDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path File() const { return path_ / "trace.log"; }

 private:
  std::filesystem::path path_;
};

TEST(LinkTraceFormat, FrameLinesNameStationAckAndCommand) {
  // The read-clock request of station 1 and a reply with 2009-03-15 12:34:56.
  const Bytes request = FromHex("54 A0 21 00 01 FF FF 0E CE");
  const Bytes reply = FromHex("54 A0 27 FF FF 00 01 38 22 0C 0F 03 07 D9 1E");
  const Bytes setClock = FromHex("54 A1 28 00 01 FF FF 38 22 0C 0F 03 07 D9 0D 2D");
  const Bytes ack = FromHex("54 A2 20 FF FF 00 01 C1");
  // Reply lines take their command from the frame last sent through the same format object. The
  // ack frame is shown with command 13 after the set-clock request, while a fresh object shows '-'
  // for it.
  LinkTraceFormat format;
  EXPECT_EQ(format.Line(12, {LinkEventKind::FrameSent, request, {}, 0}),
            "12 ms  send  station 1  ACK 0  command 14 ML_GetClock  9 bytes  54 A0 21 00 01 FF FF 0E CE");
  EXPECT_EQ(format.Line(40, {LinkEventKind::FrameReceived, reply, {}, 0}),
            "40 ms  recv  station 1  ACK 0  command 14 ML_GetClock  15 bytes  "
            "54 A0 27 FF FF 00 01 38 22 0C 0F 03 07 D9 1E");
  EXPECT_EQ(format.Line(50, {LinkEventKind::FrameSent, setClock, {}, 0}),
            "50 ms  send  station 1  ACK 1  command 13 ML_SetClock  16 bytes  "
            "54 A1 28 00 01 FF FF 38 22 0C 0F 03 07 D9 0D 2D");
  EXPECT_EQ(format.Line(60, {LinkEventKind::FrameReceived, ack, {}, 0}),
            "60 ms  recv  station 1  ACK 2  command 13 ML_SetClock  8 bytes  54 A2 20 FF FF 00 01 C1");
}

TEST(LinkTraceFormat, EventLines) {
  const Bytes nuls(8, 0x00);
  const Bytes garbage = FromHex("01 54 02");
  struct Case {
    LinkEvent event;
    const char* line;
  };
  // Each case uses a fresh format. The number field is seconds for TimedOut, a result for failures
  // and opens, and a pause in ms for Reconnect, where 0 leaves the pause out of the line.
  const Case cases[] = {
      {{LinkEventKind::WakeUp, nuls, {}, 0}, "0 ms  wake-up  8 bytes  00 00 00 00 00 00 00 00"},
      {{LinkEventKind::Skipped, garbage, {}, 0}, "0 ms  skipped  3 bytes  01 54 02"},
      {{LinkEventKind::TimedOut, {}, {}, 10}, "0 ms  time-out  no reply within 10 s"},
      {{LinkEventKind::ReadFailed, {}, {}, 1371}, "0 ms  read failed  result 1371"},
      {{LinkEventKind::SendFailed, {}, {}, 1021}, "0 ms  send failed  result 1021"},
      {{LinkEventKind::Opened, {}, "tcp 127.0.0.1:4001", 0}, "0 ms  open  tcp 127.0.0.1:4001  result 0"},
      {{LinkEventKind::OpenFailed, {}, "tcp host:1", -99}, "0 ms  open failed  tcp host:1  result -99"},
      {{LinkEventKind::Reconnect, {}, "tcp host:1", 10000}, "0 ms  reconnect  tcp host:1  after a pause of 10000 ms"},
      {{LinkEventKind::Reconnect, {}, "tcp host:1", 0}, "0 ms  reconnect  tcp host:1"},
      {{LinkEventKind::Closed, {}, {}, 0}, "0 ms  close"},
      {{LinkEventKind::ModemSent, {}, "ATZ\r", 0}, "0 ms  modem >  ATZ<CR>"},
      {{LinkEventKind::ModemReceived, {}, "\r\nOK\r\n", 0}, "0 ms  modem <  <CR><LF>OK<CR><LF>"},
  };
  for (const Case& c : cases) {
    LinkTraceFormat format;
    EXPECT_EQ(format.Line(0, c.event), c.line);
  }
}

TEST(LinkTraceFormat, ReplyBeforeAnyRequestHasNoCommand) {
  const Bytes reply = FromHex("54 A2 20 FF FF 00 01 C1");
  LinkTraceFormat format;
  EXPECT_EQ(format.Line(0, {LinkEventKind::FrameReceived, reply, {}, 0}),
            "0 ms  recv  station 1  ACK 2  command -  8 bytes  54 A2 20 FF FF 00 01 C1");
  const Bytes broken = FromHex("54 A0 21 00 01 FF FF 0E CF");
  // A frame that does not parse is shown as not a frame, with its bytes still listed.
  EXPECT_EQ(format.Line(0, {LinkEventKind::FrameSent, broken, {}, 0}),
            "0 ms  send  not a frame  9 bytes  54 A0 21 00 01 FF FF 0E CF");
}

TEST(MaskedModemLine, HidesPinsAndPasswords) {
  // Masking replaces everything after '=' in the PIN, password, lock and auth commands up to the
  // CR or the end of the text, including anything chained after ';'. It ignores case and covers
  // ^-prefixed commands. Queries with '?', replies and dial strings pass unchanged, and CR and LF
  // always show as <CR> and <LF>.
  const std::pair<const char*, const char*> cases[] = {
      {"AT+CPIN=4711\r", "AT+CPIN=****<CR>"},
      {"at+cpin=\"4711\"\r", "at+cpin=****<CR>"},
      {"AT+CPIN=4711\r\r\nOK\r\n", "AT+CPIN=****<CR><CR><LF>OK<CR><LF>"},
      {"AT+CPWD=\"SC\",\"4711\",\"0815\"\r", "AT+CPWD=****<CR>"},
      {"AT+CLCK=\"SC\",0,\"4711\"", "AT+CLCK=****"},
      {"ATE1+CPIN=4711;+CREG?\r", "ATE1+CPIN=****<CR>"},
      {"AT+CPIN?\r", "AT+CPIN?<CR>"},
      {"\r\n+CPIN: READY\r\n", "<CR><LF>+CPIN: READY<CR><LF>"},
      {"AT+CPIN?\rAT+CPIN=1234\r", "AT+CPIN?<CR>AT+CPIN=****<CR>"},
      {"AT+CGAUTH=1,1,\"web\",\"Geheim\"\r", "AT+CGAUTH=****<CR>"},
      {"at^sgauth=1,2,\"Geheim\",\"web\"\r\r\nOK\r\n", "at^sgauth=****<CR><CR><LF>OK<CR><LF>"},
      {"ATDT0551234\r", "ATDT0551234<CR>"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(MaskedModemLine(text), shown) << text;
}

TEST(LoggerCommandName, KnownAndUnknownCodes) {
  EXPECT_EQ(LoggerCommandName(0), "ML_Restart");
  EXPECT_EQ(LoggerCommandName(14), "ML_GetClock");
  EXPECT_EQ(LoggerCommandName(24), "ML_Get_Critical_Error");
  EXPECT_EQ(LoggerCommandName(255), "ML_Reset");
  // An unknown code gives '?' instead of a name.
  EXPECT_EQ(LoggerCommandName(21), "?");
}

TEST(DailyTracePath, NamesTheDay) {
  // 47880.5 is 2031-02-01 12:00.
  EXPECT_EQ(DailyTracePath("/data", 47880.5), std::filesystem::path("/data/trace/link-20310201.log"));
}

// A modem with echo on: every command comes back before its answer, so a PIN would reach
// the trace twice if it were not masked.
TEST(LinkTraceFile, DialWithAPinWritesNoSecret) {
  TraceDir dir;
  TestRuntime t;
  LinkTraceFile trace(dir.File(), t.clock);
  ASSERT_TRUE(trace.IsOpen());
  // With linkTrace set, every link event of this runtime goes into the file.
  t.rt.linkTrace = &trace;
  CommSettings cs;
  cs.Port = 2;
  cs.IsModem = 1;
  cs.IsGsm = 0;
  cs.TimeoutSeconds = 10;
  cs.ModemInit = {"ATE1", "AT+CPIN=4711", "", "", ""};
  cs.DialPrefix = "ATD";
  cs.Phone = "0551234";
  cs.MaxConnectTime = 30;
  ASSERT_EQ(OpenComPort(t.rt, cs), 2);
  // The scripted modem echoes each command, then answers CONNECT to dial commands and OK to all
  // others.
  ScriptedModem modem(t, [](const std::string& c) {
    return c.rfind("ATD", 0) == 0 ? c + "\r\r\nCONNECT 9600\r\n" : c + "\r\r\nOK\r\n";
  });
  int connected = 0;
  ModemAnwahl(t.rt, cs, connected);
  ASSERT_EQ(connected, 1);
  CloseComPort(t.rt, cs);

  const std::vector<std::string> lines = ReadLines(dir.File());
  // The secret must appear nowhere in the file: not in the sent lines and not in the echoed
  // replies.
  EXPECT_EQ(Joined(lines).find("4711"), std::string::npos) << Joined(lines);
  // The trace shows what the modem dialogue says, never the PIN.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "0 ms  open  serial COM2 19200 baud modem  result 2"), lines.end())
      << Joined(lines);
  // Matches on the end of a line, because each line starts with its time in ms.
  const auto has = [&](const std::string& tail) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
  };
  EXPECT_TRUE(has("modem >  AT+CPIN=****<CR>")) << Joined(lines);
  EXPECT_TRUE(has("modem <  AT+CPIN=****<CR><CR><LF>OK<CR><LF>")) << Joined(lines);
  EXPECT_TRUE(has("modem >  ATD0551234<CR>")) << Joined(lines);
  EXPECT_TRUE(has("  close")) << Joined(lines);
  // Neither does the status window (or standard error on the command line).
  const std::string shown = Joined(t.ui.statusLines);
  EXPECT_EQ(shown.find("4711"), std::string::npos) << shown;
  EXPECT_NE(shown.find("AT+CPIN=****"), std::string::npos) << shown;
}

// Garbage before a reply, the reply itself, and a lost reply, on a serial line.
TEST(LinkTraceFile, ReadReportsSkippedBytesFramesAndTimeOuts) {
  TraceDir dir;
  TestRuntime t;
  LinkTraceFile trace(dir.File(), t.clock);
  t.rt.linkTrace = &trace;
  CommSettings cs;
  cs.Port = 1;
  cs.StationAddress = 1;
  cs.TimeoutSeconds = 2;
  ASSERT_EQ(OpenComPort(t.rt, cs), 1);
  // Eight zero bytes sent through COMPrint are traced as a wake-up.
  ASSERT_EQ(COMPrint(t.rt, cs, Bytes(8, 0x00)), kLinkDone);
  ASSERT_EQ(SNAP_Print(t.rt, cs, Bytes{0x0E}, 0), kLinkDone);
  // Two stray bytes come before the reply at 30 ms; the read skips them and traces them before the
  // frame.
  t.line().Deliver(FromHex("01 02 54 A0 27 FF FF 00 01 38 22 0C 0F 03 07 D9 1E"), 30);
  Bytes data;
  int ack = -1;
  ASSERT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkDone);
  // The second read gets nothing and ends with the 2 s timer, which the trace notes.
  ASSERT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);

  const std::vector<std::string> lines = ReadLines(dir.File());
  // Exactly six lines: open, wake-up, send, skipped, recv and the second read's time-out. The
  // later ones are matched with find because their times depend on when the reads saw the bytes.
  ASSERT_EQ(lines.size(), 6u) << Joined(lines);
  EXPECT_EQ(lines[0], "0 ms  open  serial COM1 19200 baud  result 1");
  EXPECT_EQ(lines[1], "0 ms  wake-up  8 bytes  00 00 00 00 00 00 00 00");
  EXPECT_EQ(lines[2], "0 ms  send  station 1  ACK 0  command 14 ML_GetClock  9 bytes  54 A0 21 00 01 FF FF 0E CE");
  EXPECT_NE(lines[3].find("  skipped  2 bytes  01 02"), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find("  recv  station 1  ACK 0  command 14 ML_GetClock  15 bytes  "
                          "54 A0 27 FF FF 00 01 38 22 0C 0F 03 07 D9 1E"),
            std::string::npos)
      << lines[4];
  EXPECT_NE(lines[5].find("  time-out  no reply within 2 s"), std::string::npos) << lines[5];
}

}  // namespace
}  // namespace kelmos::test
