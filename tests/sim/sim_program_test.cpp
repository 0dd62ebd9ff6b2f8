// kelmos-sim as a program: its start lines, both doors, its options and its end on SIGTERM.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/clock.h"
#include "base/ole_date.h"
#include "link/snap_codec.h"
#include "support/process.h"
#include "support/pty.h"

namespace kelmos::sim {
namespace {

constexpr int kTimeoutMs = 5000;
// Station 7: wake-up NULs, then a clock read; a station record read.
const char* const kClockReadStation7 = "00 00 00 00 00 00 00 00 54 A0 21 00 07 FF FF 0E D4";
const char* const kStationReadStation7 = "54 A0 21 00 07 FF FF 04 CA";

std::optional<SnapFrame> Exchange(int fd, const Bytes& request) {
  if (!test::WriteAll(fd, request, kTimeoutMs)) return std::nullopt;
  SnapFrame frame;
  test::ReadUntil(fd, kTimeoutMs, [&](const Bytes& received) {
    Bytes buffer = received;
    return Decode_SNAP_Record(buffer, frame) == 1;
  });
  if (frame.Destination != kPcAddress) return std::nullopt;  // nothing decoded
  return frame;
}

// Seconds between the clock in a reply and the PC's clock moved on by one day.
std::int64_t SecondsFromTomorrow(const SnapFrame& reply) {
  const Bytes& d = reply.Data;
  const CalendarTime t{ReadU16LE(d, 0), d[2], d[3], d[4], d[5], d[6]};
  SystemClock pc;
  return SecondsBetween(pc.Now() + 1.0, OleFromCalendar(t));
}

class SimProgram : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& args) {
    sim_.emplace(test::BuiltProgram("sim/kelmos-sim"), args);
  }
  std::string Line() {
    auto line = sim_->ReadLine(kTimeoutMs);
    return line ? *line : std::string("<no line>");
  }
  void StopWithSigterm() {
    ASSERT_TRUE(sim_->Signal(SIGTERM));
    const auto status = sim_->Wait(kTimeoutMs);
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
  std::optional<test::ChildProcess> sim_;
};

TEST_F(SimProgram, AnswersOverTcpAndPseudoTerminalAndEndsOnSigterm) {
  Start({"--tcp", "0", "--pty", "--station", "7", "--name", "E2E", "--clock-offset", "86400"});
  const std::string tcpLine = Line();
  const std::string ptyLine = Line();
  ASSERT_EQ(tcpLine.rfind("tcp 127.0.0.1:", 0), 0u) << tcpLine;
  ASSERT_EQ(ptyLine.rfind("pty /dev/pts/", 0), 0u) << ptyLine;
  const auto port = static_cast<std::uint16_t>(std::stoi(tcpLine.substr(14)));
  const std::string ptyPath = ptyLine.substr(4);

  // Two TCP connections one after the other, each answered.
  for (int connection = 0; connection < 2; ++connection) {
    SCOPED_TRACE(connection);
    auto socket = test::ConnectLoopback(port);
    ASSERT_TRUE(socket.Valid());
    const auto reply = Exchange(socket.Get(), FromHex(kClockReadStation7));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->Source, 7);
    EXPECT_EQ(reply->Ack, kAckNone);
    ASSERT_EQ(reply->Data.size(), 7u);
    EXPECT_LE(std::llabs(SecondsFromTomorrow(*reply)), 5) << HexString(reply->Data);
  }

  // The pseudo-terminal, opened, closed and opened again.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    auto line = test::OpenRawTerminal(ptyPath);
    ASSERT_TRUE(line.Valid());
    const auto reply = Exchange(line.Get(), FromHex(kStationReadStation7));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->Source, 7);
    ASSERT_GE(reply->Data.size(), 298u);
    EXPECT_EQ(Bytes(reply->Data.begin() + 8, reply->Data.begin() + 14), FromHex("07 00 45 32 45 00"));
  }
  StopWithSigterm();
}

TEST_F(SimProgram, DelaysRepliesByTheGivenTime) {
  Start({"--tcp", "0", "--reply-delay", "300"});
  const std::string tcpLine = Line();
  ASSERT_EQ(tcpLine.rfind("tcp 127.0.0.1:", 0), 0u) << tcpLine;
  auto socket = test::ConnectLoopback(static_cast<std::uint16_t>(std::stoi(tcpLine.substr(14))));
  ASSERT_TRUE(socket.Valid());
  const auto sent = std::chrono::steady_clock::now();
  const auto reply = Exchange(socket.Get(), FromHex("54 A0 21 00 01 FF FF 0E CE"));
  const auto waited = std::chrono::steady_clock::now() - sent;
  ASSERT_TRUE(reply.has_value());
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  StopWithSigterm();
}

TEST(SimProgramOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad{
      {},                               // nothing to serve
      {"--tcp"},                        // missing value
      {"--tcp", "65536"},               // not a port
      {"--tcp", "0", "--station", "x"}, // not a number
      {"--pty", "--reply-delay", "-5"}, // negative delay
      {"--pty", "--verbose"},           // unknown option
  };
  for (const auto& args : bad) {
    const auto result = test::RunProcess(test::BuiltProgram("sim/kelmos-sim"), args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("usage: kelmos-sim"), std::string::npos);
    EXPECT_TRUE(result.out.empty());
  }
}

}  // namespace
}  // namespace kelmos::sim
