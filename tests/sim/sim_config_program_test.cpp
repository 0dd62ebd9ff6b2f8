// kelmos-sim as a program: its state file across two runs, the command log, the card
// refusal, the connection close of the fault plan, --help and a malformed state file.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/bytes.h"
#include "link/snap_codec.h"
#include "support/process.h"
#include "support/pty.h"

namespace kelmos::sim {
namespace {

namespace fs = std::filesystem;
// Bounds each wait on the simulator: its first output line, a reply and its exit.
constexpr int kTimeoutMs = 5000;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// n bytes counting up from start, wrapping past 0xFF.
Bytes Counting(std::size_t n, std::uint8_t start) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i + start);
  return b;
}

// Writes the request and returns the first decodable reply frame's raw bytes.
Bytes Exchange(int fd, const Bytes& request) {
  // A failed write gives an empty result; so does a read that never completes a frame, since frame
  // is set only on success.
  if (!test::WriteAll(fd, request, kTimeoutMs)) return {};
  Bytes frame;
  test::ReadUntil(fd, kTimeoutMs, [&frame](const Bytes& received) {
    // Decodes a copy, so the returned frame holds received exactly as read.
    Bytes buffer = received;
    SnapFrame decoded;
    if (Decode_SNAP_Record(buffer, decoded) != 1) return false;
    frame = received;
    return true;
  });
  return frame;
}

// Station 1's precipitation record set to the bytes 07, 08, 09 ... (command 11).
Bytes SetPrecipitation() {
  Bytes m{11};
  // 99 bytes from 07 upward follow the command byte 11.
  const Bytes r = Counting(99, 7);
  m.insert(m.end(), r.begin(), r.end());
  return Build_SNAP(kPcAddress, 1, kAckRequest, kEdmChecksum, m);
}

class SimStateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each process gets its own directory, emptied of anything a former run left there.
    dir_ = fs::temp_directory_path() / ("kelmos-sim-state-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts the simulator and connects to its TCP door.
  sim::UniqueFd Start(std::vector<std::string> args) {
    args.insert(args.begin(), {"--tcp", "0"});
    sim_.emplace(test::BuiltProgram("sim/kelmos-sim"), args);
    const auto line = sim_->ReadLine(kTimeoutMs);
    // A missing or unexpected first line gives an invalid descriptor, which each test asserts on.
    if (!line || line->rfind("tcp 127.0.0.1:", 0) != 0) return {};
    return test::ConnectLoopback(static_cast<std::uint16_t>(std::stoi(line->substr(14))));
  }
  void Stop() {
    // SIGTERM must end the simulator with exit status 0 before the state file is read.
    ASSERT_TRUE(sim_->Signal(SIGTERM));
    const auto status = sim_->Wait(kTimeoutMs);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    sim_.reset();
  }

  fs::path dir_;
  std::optional<test::ChildProcess> sim_;
};

TEST_F(SimStateProgram, StateSurvivesARestartOfTheSimulator) {
  const std::string state = (dir_ / "logger.state").string();
  const std::string log = (dir_ / "commands.log").string();
  {
    auto socket = Start({"--state", state, "--log", log, "--no-card"});
    ASSERT_TRUE(socket.Valid());
    EXPECT_EQ(HexString(Exchange(socket.Get(), SetPrecipitation())), "54 A2 20 FF FF 00 01 C1");
    // Configuration to the card: refused, there is none.
    EXPECT_EQ(HexString(Exchange(socket.Get(), FromHex("54 A1 21 00 01 FF FF CD 8E"))), "54 A3 20 FF FF 00 01 C2");
    Stop();
  }
  const std::string saved = ReadText(state);
  // The saved state holds the precipitation record as hex bytes, starting 07 08 09 0A 0B.
  EXPECT_NE(saved.find("\nprecipitation = 07 08 09 0A 0B "), std::string::npos);
  const std::string logText = ReadText(log);
  // The log begins with code 11, whose message repeats the code byte 0B before the record.
  EXPECT_EQ(logText.rfind("code=11 message=0B 07 08 09 0A ", 0), 0U) << logText.substr(0, 80);
  // The refused card write is logged too.
  EXPECT_NE(logText.find("\ncode=205 message=CD\n"), std::string::npos) << logText;

  // Second run on the same state file; the connection is closed after one reply.
  auto socket = Start({"--state", state, "--close-after", "1"});
  ASSERT_TRUE(socket.Valid());
  // Command 12 (0C) reads back the record set in the first run.
  const Bytes reply = Exchange(socket.Get(), FromHex("54 A0 21 00 01 FF FF 0C CC"));
  Bytes buffer = reply;
  SnapFrame frame;
  ASSERT_EQ(Decode_SNAP_Record(buffer, frame), 1);
  ASSERT_GE(frame.Data.size(), 99U);
  EXPECT_EQ(Bytes(frame.Data.begin(), frame.Data.begin() + 99), Counting(99, 7));
  pollfd p{socket.Get(), POLLIN, 0};
  // After one reply the simulator closes: poll reports readable, and read returns 0 for end of
  // stream.
  ASSERT_EQ(::poll(&p, 1, kTimeoutMs), 1) << "the simulator closes the connection";
  std::uint8_t byte = 0;
  EXPECT_EQ(::read(socket.Get(), &byte, 1), 0);
  Stop();
}

// The critical error the logger reports (command 24 to station 1), or -1 without a reply.
int CriticalError(int fd) {
  Bytes reply = Exchange(fd, Build_SNAP(kPcAddress, 1, kAckRequest, kEdmChecksum, Bytes{24}));
  SnapFrame frame;
  // Without a decodable reply, or with fewer than two data bytes, the result is -1.
  if (Decode_SNAP_Record(reply, frame) != 1 || frame.Data.size() < 2) return -1;
  return frame.Data[1];
}

// The acknowledgement of "write the configuration to the card" (command 205 to station 1).
int WriteToCardAck(int fd) {
  Bytes reply = Exchange(fd, FromHex("54 A1 21 00 01 FF FF CD 8E"));
  SnapFrame frame;
  return Decode_SNAP_Record(reply, frame) == 1 ? frame.Ack : -1;
}

TEST_F(SimStateProgram, CardAndCriticalErrorOptionsHoldForOneRunOnly) {
  const std::string state = (dir_ / "logger.state").string();
  // The file holds error 3, while the first run's option says 7.
  std::ofstream(state) << "critical-error = 3\n";
  {
    auto socket = Start({"--state", state, "--no-card", "--critical-error", "7"});
    ASSERT_TRUE(socket.Valid());
    EXPECT_EQ(CriticalError(socket.Get()), 7);
    EXPECT_EQ(WriteToCardAck(socket.Get()), kAckNegative) << "no card in this run";
    // A change by a command: the state file is written again.
    EXPECT_EQ(HexString(Exchange(socket.Get(), SetPrecipitation())), "54 A2 20 FF FF 00 01 C1");
    Stop();
  }
  const std::string saved = ReadText(state);
  EXPECT_NE(saved.find("\ncritical-error = 3\ncard = yes\n"), std::string::npos) << saved.substr(0, 120);

  auto socket = Start({"--state", state});
  ASSERT_TRUE(socket.Valid());
  EXPECT_EQ(CriticalError(socket.Get()), 3) << "the file's error, not the option of the last run";
  EXPECT_EQ(WriteToCardAck(socket.Get()), kAckPositive) << "the card is back";
  Stop();
}

TEST_F(SimStateProgram, MalformedStateFileIsRefusedAtStart) {
  const fs::path state = dir_ / "bad.state";
  std::ofstream(state) << "address = 1\ncard = maybe\n";
  const auto result = test::RunProcess(test::BuiltProgram("sim/kelmos-sim"), {"--tcp", "0", "--state", state.string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("state file " + state.string() + ": line 2: card must be yes or no"), std::string::npos)
      << result.err;
  EXPECT_TRUE(result.out.empty());
  EXPECT_EQ(ReadText(state), "address = 1\ncard = maybe\n") << "a refused file is left alone";
}

TEST(SimHelp, ListsEveryOption) {
  const auto result = test::RunProcess(test::BuiltProgram("sim/kelmos-sim"), {"--help"});
  EXPECT_EQ(result.exitCode, 0);
  // Every option must appear with its argument placeholder in the help text on standard output.
  for (const char* option : {"--state FILE", "--log FILE", "--no-card", "--critical-error N", "--drop-every N",
                             "--nak-every N", "--corrupt-every N", "--close-after N", "--reply-delay MS", "--baud N"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace kelmos::sim
