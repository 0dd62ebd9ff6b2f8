/*
 * Tests PosixSerialOpener and the SerialPort it returns against a real pseudo-terminal. The test
 * plays the far end on the master, and the port opens the slave by path. Each test gets a fresh
 * pair and a temporary work directory for the opener, where a port map file is looked up for
 * COM-number requests. Checks cover bytes passing unchanged both ways, the line settings as
 * another opener sees them, flow control and modem lines, input waits, write time-outs, exclusive
 * use of the device and the cause kept for a failed open.
 */
#include "link/posix_serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "link/port_map.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A pseudo-terminal pair: the test plays the far end on the master, the port opens the slave.
class PtyLine : public ::testing::Test {
 protected:
  // grantpt and unlockpt must succeed before the slave can be opened; ptsname gives its path.
  void SetUp() override {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    slavePath = ::ptsname(master);
    std::string pattern = (fs::temp_directory_path() / "kelmos-serial-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    workDir = pattern;
  }
  void TearDown() override {
    // Closing the master ends the slave side too.
    if (master >= 0) ::close(master);
    fs::remove_all(workDir);
  }

  // Each call builds its own opener. PortInUse therefore shows that the refusal of a second open
  // holds across openers, not within one.
  std::unique_ptr<SerialPort> OpenSlave(int baud = 19200) {
    PosixSerialOpener opener(workDir);
    SerialOpenRequest request;
    request.devicePath = slavePath;
    request.baud = baud;
    return opener.Open(request);
  }

  void MasterWrite(const std::vector<std::uint8_t>& bytes) const {
    // The far end's write must take all bytes in one call.
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads count bytes from the master, waiting at most two seconds for them.
  std::vector<std::uint8_t> MasterRead(std::size_t count) const {
    std::vector<std::uint8_t> got;
    const auto start = Clock::now();
    // Polls in 100 ms slices and reads no more than the bytes still wanted, so bytes beyond count
    // stay in the line.
    while (got.size() < count && MsSince(start) < 2000) {
      pollfd entry{master, POLLIN, 0};
      if (::poll(&entry, 1, 100) <= 0) continue;
      std::uint8_t chunk[4096];
      const ssize_t n = ::read(master, chunk, std::min(sizeof chunk, count - got.size()));
      if (n > 0) got.insert(got.end(), chunk, chunk + n);
    }
    return got;
  }

  // The line's settings as another opener of the device sees them.
  termios LineSettings() const {
    termios line{};
    // O_NONBLOCK keeps the probe's open from waiting on the line, and O_NOCTTY keeps the slave
    // from becoming the test's controlling terminal.
    const int probe = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(probe, 0);
    EXPECT_EQ(::tcgetattr(probe, &line), 0);
    if (probe >= 0) ::close(probe);
    return line;
  }

  int master = -1;
  std::string slavePath;
  fs::path workDir;
};

TEST_F(PtyLine, BytesFromTheFarEndArriveUnchanged) {
  auto port = OpenSlave();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->BytesWaiting(), 0);
  std::uint8_t buffer[64];
  // Read does not block: with nothing waiting it returns 0.
  EXPECT_EQ(port->Read(buffer, sizeof buffer), 0);  // nothing waiting: at once, no bytes
  // Bytes a cooked line would change or swallow: NUL, CR, LF, ^C, ^D, XON, XOFF, DEL, 0xFF.
  const std::vector<std::uint8_t> sent{0x00, 0x0D, 0x0A, 0x03, 0x04, 0x11, 0x13, 0x7F, 0xFF, 0x54};
  MasterWrite(sent);
  // Waiting first makes the count below see all ten bytes rather than a part in transit.
  port->WaitForInput(2000);
  EXPECT_EQ(port->BytesWaiting(), 10);
  EXPECT_EQ(port->Read(buffer, 4), 4);
  EXPECT_EQ(port->BytesWaiting(), 6);
  EXPECT_EQ(port->Read(buffer + 4, 60), 6);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 10), sent);
  EXPECT_EQ(port->BytesWaiting(), 0);
}

TEST_F(PtyLine, WrittenBytesReachTheFarEndUnchanged) {
  auto port = OpenSlave();
  ASSERT_NE(port, nullptr);
  // The longest frame of the command set is 562 bytes; every byte value appears.
  std::vector<std::uint8_t> frame(562);
  // i × 7 is truncated to a byte, and 7 is odd, so i from 0 to 255 gives each of the 256 values
  // once; the rest of the frame repeats them.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(port->Write(frame.data(), static_cast<int>(frame.size())), 562);
  EXPECT_EQ(MasterRead(562), frame);
  // A zero-length write reports 0 bytes taken.
  EXPECT_EQ(port->Write(frame.data(), 0), 0);
}

TEST_F(PtyLine, OpenConfiguresRawEightBitLineAtTheBaudRate) {
  // For each rate both directions must match. The frame must be 8 data bits, no parity and one
  // stop bit, with the receiver on, modem control ignored, and no canonical input, echo, signals
  // or output processing.
  const std::vector<std::pair<int, speed_t>> bauds{{9600, B9600}, {19200, B19200}, {38400, B38400}};
  for (const auto& [baud, speed] : bauds) {
    auto port = OpenSlave(baud);
    ASSERT_NE(port, nullptr) << baud;
    const termios line = LineSettings();
    EXPECT_EQ(::cfgetospeed(&line), speed) << baud;
    EXPECT_EQ(::cfgetispeed(&line), speed) << baud;
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
  }
}

TEST_F(PtyLine, PseudoTerminalReportsModemLinesAsPresent) {
  auto port = OpenSlave();
  ASSERT_NE(port, nullptr);
  // A pseudo-terminal has no real modem lines, yet every call here must succeed, and Cts and
  // Carrier read as present.
  EXPECT_EQ(LineSettings().c_cflag & CRTSCTS, 0u);  // no handshake until asked for
  EXPECT_TRUE(port->SetFlow(true));
  EXPECT_EQ(LineSettings().c_cflag & CRTSCTS, static_cast<tcflag_t>(CRTSCTS));
  EXPECT_TRUE(port->SetFlow(false));
  EXPECT_EQ(LineSettings().c_cflag & CRTSCTS, 0u);
  EXPECT_TRUE(port->SetDtr(true));
  EXPECT_TRUE(port->SetDtr(false));
  EXPECT_TRUE(port->SetWriteTimeout(5000));
  EXPECT_TRUE(port->Cts());
  EXPECT_TRUE(port->Carrier());
}

// Three cases: nothing arrives, so the whole 150 ms passes; a byte arrives after 50 ms, so the
// wait ends early; a byte already waits, so there is no pause. The 3 s upper bounds only allow for
// scheduling.
TEST_F(PtyLine, WaitForInputReturnsWhenBytesArriveAndOtherwiseWaitsItsTime) {
  auto port = OpenSlave();
  ASSERT_NE(port, nullptr);
  auto start = Clock::now();
  port->WaitForInput(150);
  EXPECT_GE(MsSince(start), 145);  // nothing came: the whole pause
  EXPECT_LT(MsSince(start), 3000);

  // The far end writes from another thread while the main thread is blocked in WaitForInput.
  std::thread farEnd([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::uint8_t byte = 0x54;
    EXPECT_EQ(::write(master, &byte, 1), 1);
  });
  start = Clock::now();
  port->WaitForInput(10000);
  const long long waited = MsSince(start);
  farEnd.join();
  EXPECT_LT(waited, 3000);  // well before the 10 s bound
  EXPECT_EQ(port->BytesWaiting(), 1);

  start = Clock::now();
  port->WaitForInput(10000);  // a byte already waits: no pause at all
  EXPECT_LT(MsSince(start), 1000);
}

TEST_F(PtyLine, WriteStopsAtItsTimeOutWhenTheLineTakesNoMore) {
  auto port = OpenSlave();
  ASSERT_NE(port, nullptr);
  ASSERT_TRUE(port->SetWriteTimeout(200));
  // The far end never reads, so the line fills and the write ends with a part accepted.
  const std::vector<std::uint8_t> big(4 * 1024 * 1024, 0x55);
  auto start = Clock::now();
  const int accepted = port->Write(big.data(), static_cast<int>(big.size()));
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, static_cast<int>(big.size()));
  EXPECT_LT(MsSince(start), 3000);
  start = Clock::now();
  // The line is still full, so 100 bytes take nothing, and only after the full 200 ms time-out.
  EXPECT_EQ(port->Write(big.data(), 100), 0);  // still full: nothing within the time-out
  EXPECT_GE(MsSince(start), 195);
  EXPECT_LT(MsSince(start), 3000);
}

// A second open of a held device fails; releasing the first port frees it.
TEST_F(PtyLine, PortInUseRefusesASecondOpenUntilClosed) {
  auto first = OpenSlave();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OpenSlave(), nullptr);
  first.reset();
  EXPECT_NE(OpenSlave(), nullptr);
}

TEST_F(PtyLine, ComNumberIsOpenedThroughThePortMap) {
  // The map in the work directory sends COM7 to the slave, and an unmapped number opens nothing.
  std::ofstream(workDir / kPortMapFileName) << "COM7=" << slavePath << "\n";
  PosixSerialOpener opener(workDir);
  SerialOpenRequest request;
  request.port = 7;
  auto port = opener.Open(request);
  ASSERT_NE(port, nullptr);
  const std::uint8_t byte = 0xA5;
  EXPECT_EQ(port->Write(&byte, 1), 1);
  EXPECT_EQ(MasterRead(1), std::vector<std::uint8_t>{0xA5});
  request.port = 99;  // not in the map
  EXPECT_EQ(opener.Open(request), nullptr);
}

// The cause of a failed open is kept for the port message: the step's errno and the device.
TEST_F(PtyLine, AFailedOpenKeepsItsCause) {
  // One opener is reused, so LastOpenFault always reflects its latest open. A missing device gives
  // ENOENT, a success clears the error, and a device held by this opener's own earlier port gives
  // EWOULDBLOCK.
  PosixSerialOpener opener(workDir);
  SerialOpenRequest request;
  request.devicePath = "/dev/kelmos-no-such-device";
  EXPECT_EQ(opener.Open(request), nullptr);
  EXPECT_EQ(opener.LastOpenFault().error, ENOENT);
  EXPECT_EQ(opener.LastOpenFault().device, "/dev/kelmos-no-such-device");

  request.devicePath = slavePath;
  auto first = opener.Open(request);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(opener.LastOpenFault().error, 0) << "an open that succeeds clears the cause";
  EXPECT_EQ(opener.Open(request), nullptr);
  EXPECT_EQ(opener.LastOpenFault().error, EWOULDBLOCK) << "held by another open";
  EXPECT_EQ(opener.LastOpenFault().device, slavePath);
}

// Rates 4800, 115200 and 0, 7 data bits, a missing path and a plain file are all refused. None of
// these attempts may leave the slave held.
TEST_F(PtyLine, InvalidRequestsFailWithoutAPort) {
  const fs::path plainFile = workDir / "not-a-tty";
  std::ofstream(plainFile) << "x";
  struct Case {
    const char* what;
    std::string device;
    int baud;
    int dataBits;
  };
  const std::vector<Case> cases{
      {"baud 4800", slavePath, 4800, 8},
      {"baud 115200", slavePath, 115200, 8},
      {"baud 0", slavePath, 0, 8},
      {"7 data bits", slavePath, 19200, 7},
      {"missing device", "/dev/kelmos-no-such-device", 19200, 8},
      {"plain file", plainFile.string(), 19200, 8},
  };
  PosixSerialOpener opener(workDir);
  for (const Case& c : cases) {
    SerialOpenRequest request;
    request.devicePath = c.device;
    request.baud = c.baud;
    request.dataBits = c.dataBits;
    EXPECT_EQ(opener.Open(request), nullptr) << c.what;
  }
  // The failed opens left the device free.
  EXPECT_NE(OpenSlave(), nullptr);
}

}  // namespace
}  // namespace kelmos
