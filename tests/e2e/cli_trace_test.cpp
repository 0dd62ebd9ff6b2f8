// kelmos --trace against kelmos-sim: the frames of a call in hex, the wake-up bytes, and no
// password of the call in the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_env.h"

namespace kelmos::e2e {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The part of a trace line after its time ("12 ms  ").
std::string AfterTime(const std::string& line) {
  const std::size_t at = line.find(" ms  ");
  return at == std::string::npos ? line : line.substr(at + 5);
}

// The reply frame of the read-clock command for station 1 and the clock the command
// printed: header A0 27 (no ACK, NDB 7, checksum), to the PC from station 1, the clock
// record reversed (second first, year low byte last), then the 8-bit sum.
std::string ClockReplyHex(const std::string& printed) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  EXPECT_EQ(std::sscanf(printed.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second), 6);
  const int bytes[] = {0xA0, 0x27, 0xFF, 0xFF, 0x00, 0x01, second, minute, hour, day, month, year >> 8, year & 0xFF};
  int sum = 0;
  std::string hex = "54";
  for (const int b : bytes) {
    char two[4];
    std::snprintf(two, sizeof two, " %02X", b);
    hex += two;
    sum += b;
  }
  char check[4];
  std::snprintf(check, sizeof check, " %02X", sum % 256);
  return hex + check;
}

class TraceAgainstSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    sim_ = StartSimulator({"--tcp", "0", "--pty", "--station", "1"});
    ASSERT_NE(sim_.process, nullptr) << "kelmos-sim did not announce its TCP port and pty";
  }

  RunResult Kelmos(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{BinaryPath("cli/kelmos"), "-d", dir_.path().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
  }

  RunningSimulator sim_;
  ScratchDir dir_;
};

TEST_F(TraceAgainstSimulator, ClockGetShowsExactlyTheRequestAndReplyFrames) {
  const RunResult r = Kelmos({"--serial", sim_.ptyPath, "--address", "1", "--trace", "clock.log", "clock", "get"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.size(), 20u) << r.out;
  const std::vector<std::string> lines = Lines(ReadText(dir_.path() / "clock.log"));
  std::vector<std::string> events;
  for (const std::string& line : lines) events.push_back(AfterTime(line));
  const std::vector<std::string> expected = {
      "open  serial " + sim_.ptyPath + " 19200 baud  result 1",
      "wake-up  8 bytes  00 00 00 00 00 00 00 00",
      "send  station 1  ACK 0  command 14 ML_GetClock  9 bytes  54 A0 21 00 01 FF FF 0E CE",
      "recv  station 1  ACK 0  command 14 ML_GetClock  15 bytes  " + ClockReplyHex(r.out),
      "close",
  };
  EXPECT_EQ(events, expected);
}

TEST_F(TraceAgainstSimulator, OverTcpTheTraceHasNoWakeUpAndIsAppended) {
  const std::string target = "127.0.0.1:" + std::to_string(sim_.tcpPort);
  for (int run = 0; run < 2; ++run) {
    const RunResult r = Kelmos({"clock", "get", "--tcp", target, "--address", "1", "--trace", "tcp.log"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  const std::vector<std::string> lines = Lines(ReadText(dir_.path() / "tcp.log"));
  ASSERT_EQ(lines.size(), 8u) << ReadText(dir_.path() / "tcp.log");
  EXPECT_EQ(AfterTime(lines[0]), "open  tcp " + target + "  result 0");
  EXPECT_EQ(AfterTime(lines[1]), "send  station 1  ACK 0  command 14 ML_GetClock  9 bytes  54 A0 21 00 01 FF FF 0E CE");
  EXPECT_EQ(AfterTime(lines[3]), "close");
  EXPECT_EQ(AfterTime(lines[4]), AfterTime(lines[0]));
}

// The record server's password of the call stays out of the trace (a modem PIN is masked
// by the link itself: see the link trace tests, which dial through a modem with echo).
TEST_F(TraceAgainstSimulator, ServerPasswordNeverReachesTheTrace) {
  const RunResult r = Kelmos({"--serial", sim_.ptyPath, "--address", "1", "--trace", "secret.log", "--lan",
                              "host=127.0.0.1 port=1 user=kelmos password=S3rverGeheim", "clock", "get"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string trace = ReadText(dir_.path() / "secret.log");
  ASSERT_NE(trace.find("command 14 ML_GetClock"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("S3rverGeheim"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("password"), std::string::npos) << trace;
}

// A collection takes its links from the station definitions: a trace, but no other link option.
TEST_F(TraceAgainstSimulator, TraceIsRefusedWhereNoLoggerIsUsed) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"station", "list", "--trace", "x.log"}, "--trace is not used here"},
      {{"collect", "--all", "--trace", "x.log", "--timeout", "3"}, "--timeout is not used here"},
      {{"collect", "--all", "--tcp", "127.0.0.1:1"}, "--tcp is not used here"},
  };
  for (const auto& c : cases) {
    const RunResult r = Kelmos(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x.log"));
}

}  // namespace
}  // namespace kelmos::e2e
