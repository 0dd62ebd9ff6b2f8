// The simulator's serial-line pacing (--baud): the arithmetic of the line, and replies
// through both doors of the running program.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "line_pace.h"
#include "link/snap_codec.h"
#include "support/process.h"
#include "support/pty.h"

namespace kelmos::sim {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(SimLinePace, HandsOnBytesNoFasterThanTenBitsEachAtTheLineSpeed) {
  LinePace pace(38400);
  const LinePace::TimePoint start{};
  // 10 ms of line at 38400 baud hold 38.4 bytes: 38 may be handed on at once.
  EXPECT_EQ(pace.Allowance(start), 38u);
  // 3840 bytes take exactly one second of line; the writer is done when the last bytes
  // fit into the 10 ms the line may run ahead.
  std::size_t remaining = 3840;
  LinePace::TimePoint now = start;
  while (remaining > 0) {
    now = std::max(now, pace.NextByteAt(now));
    const std::size_t n = std::min(remaining, pace.Allowance(now));
    ASSERT_GT(n, 0u);
    pace.Sent(n, now);
    remaining -= n;
  }
  EXPECT_GE(now - start, milliseconds(1000) - LinePace::kBufferedTime - nanoseconds(260417));
  EXPECT_LE(now - start, milliseconds(1000));
  // The line is busy up to the end of the second; one byte time later it takes more.
  EXPECT_EQ(pace.NextByteAt(now) - start, milliseconds(1000) - LinePace::kBufferedTime + nanoseconds(260416));
}

TEST(SimLinePace, AnUnpacedLineTakesEverythingAtOnce) {
  LinePace pace;
  const LinePace::TimePoint now{};
  EXPECT_GT(pace.Allowance(now), 1'000'000u);
  pace.Sent(1'000'000, now);
  EXPECT_EQ(pace.NextByteAt(now), now);
}

// Reading module 1 of station 7 (code 6, record 1): the reply carries 552 bytes, a frame of
// 562 bytes, which a 9600-baud line carries in 585 ms.
const char* const kModuleReadStation7 = "54 A0 22 00 07 FF FF 01 06 CE";

std::optional<milliseconds> ModuleReplyTime(int fd) {
  const auto sent = std::chrono::steady_clock::now();
  if (!test::WriteAll(fd, FromHex(kModuleReadStation7), 5000)) return std::nullopt;
  SnapFrame frame;
  test::ReadUntil(fd, 5000, [&](const Bytes& received) {
    Bytes buffer = received;
    return Decode_SNAP_Record(buffer, frame) == 1;
  });
  if (frame.Data.size() != 552) return std::nullopt;
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - sent);
}

TEST(SimLinePace, BaudOptionPacesRepliesOnBothDoors) {
  test::ChildProcess sim(test::BuiltProgram("sim/kelmos-sim"),
                           {"--tcp", "0", "--pty", "--station", "7", "--baud", "9600"});
  const auto tcpLine = sim.ReadLine(5000);
  const auto ptyLine = sim.ReadLine(5000);
  ASSERT_TRUE(tcpLine && ptyLine);
  ASSERT_EQ(tcpLine->rfind("tcp 127.0.0.1:", 0), 0u) << *tcpLine;
  auto socket = test::ConnectLoopback(static_cast<std::uint16_t>(std::stoi(tcpLine->substr(14))));
  auto line = test::OpenRawTerminal(ptyLine->substr(4));
  ASSERT_TRUE(socket.Valid() && line.Valid());
  for (const int fd : {socket.Get(), line.Get()}) {
    const auto took = ModuleReplyTime(fd);
    ASSERT_TRUE(took.has_value()) << "no module reply on fd " << fd;
    EXPECT_GE(*took, milliseconds(570)) << "fd " << fd;
    EXPECT_LT(*took, milliseconds(1500)) << "fd " << fd;
  }
}

}  // namespace
}  // namespace kelmos::sim
