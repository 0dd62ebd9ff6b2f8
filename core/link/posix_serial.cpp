/*
 * Opens and drives a serial line through termios. An open first checks the framing, then resolves
 * the device: either the explicit path or a COM number looked up in the port map, whose problems
 * go to the sink. It then opens the device non-blocking, takes an exclusive advisory lock and
 * configures a raw 8N1 line. The port writes against one deadline per call, reads without ever
 * blocking, and treats a line with no modem control as having DTR set, CTS on and carrier present.
 */
#include "link/posix_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <thread>

#include "link/port_map.h"

namespace kelmos {
namespace {

// Only these three rates are known; any other baud makes OpenDevice return null before the device
// is touched.
std::optional<speed_t> SpeedFor(int baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return std::nullopt;
  }
}

// A pseudo-terminal (or any line without modem control) answers the modem ioctls so.
bool LacksModemLines(int errorNumber) { return errorNumber == ENOTTY || errorNumber == EINVAL; }

// Raw line, 8 data bits, no parity, one stop bit, receiver on, modem status ignored for
// open and close. Flow control starts off; SetFlow chooses it.
bool ConfigureLine(int fd, speed_t speed) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  // With VMIN and VTIME both 0 a read returns at once with whatever has arrived, which Read and
  // WaitForInput depend on.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) return false;
  return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

std::string PosixSerialOpener::DeviceFor(const SerialOpenRequest& request) const {
  if (!request.devicePath.empty()) return request.devicePath;
  // Without a path, a port of 0 or below gives an empty device, which OpenDevice turns into a null
  // port.
  if (request.port <= 0) return {};
  std::optional<FileProblem> problem;
  // The map is loaded anew on every open, so hand edits and newly present by-id devices are seen
  // without a restart.
  const PortMap map = LoadPortMap(workDir_, &problem);
  if (problem && onMapProblem_) onMapProblem_(*problem, workDir_ / kPortMapFileName);
  return DeviceForPort(map, request.port);
}

std::unique_ptr<SerialPort> PosixSerialOpener::Open(const SerialOpenRequest& request) {
  // Cleared first so LastOpenFault describes only this attempt; failures before the device is
  // opened (bad framing, unmapped port) leave it empty.
  lastFault_ = {};
  try {
    return OpenDevice(request);
  } catch (...) {
    return nullptr;  // a failed open is a null port, whatever the cause
  }
}

std::unique_ptr<SerialPort> PosixSerialOpener::OpenDevice(const SerialOpenRequest& request) {
  const auto speed = SpeedFor(request.baud);
  // The framing values 1, 1 select no parity and one stop bit; nothing else is known.
  if (!speed || request.dataBits != 8 || request.frameA != 1 || request.frameB != 1) return nullptr;
  const std::string device = DeviceFor(request);
  if (device.empty()) return nullptr;
  // Reads errno at the moment of the call, so it must run straight after the failing system call.
  // The UniqueFd closes any opened descriptor on each early return.
  const auto failed = [&] {
    lastFault_ = {errno, device};
    return nullptr;
  };
  // O_NONBLOCK keeps the open from waiting for carrier; O_NOCTTY keeps the line from becoming the
  // process's controlling terminal.
  UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return failed();
  // Non-blocking: a port locked by another process fails at once, and its errno lands in
  // lastFault_.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return failed();
  if (!ConfigureLine(fd.Get(), *speed)) return failed();
  return std::make_unique<PosixSerialPort>(std::move(fd));
}

bool PosixSerialPort::SetFlow(bool rtsCts) {
  termios settings{};
  if (::tcgetattr(fd_.Get(), &settings) != 0) return false;
  if (rtsCts) {
    settings.c_cflag |= CRTSCTS;
  } else {
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  }
  return ::tcsetattr(fd_.Get(), TCSANOW, &settings) == 0;
}

bool PosixSerialPort::SetDtr(bool on) {
  const int bits = TIOCM_DTR;
  // TIOCMBIS raises the DTR bit and TIOCMBIC drops it; other modem bits are untouched.
  if (::ioctl(fd_.Get(), on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
  return LacksModemLines(errno);
}

bool PosixSerialPort::SetWriteTimeout(int ms) {
  if (ms < 0) return false;
  writeTimeoutMs_ = ms;
  return true;
}

int PosixSerialPort::Write(const std::uint8_t* data, int count) {
  if (count <= 0) return 0;
  const auto total = static_cast<std::size_t>(count);
  // One deadline covers the whole call, not each chunk. With a time-out of 0 a full output buffer
  // ends the call after a single pass.
  const Deadline deadline(writeTimeoutMs_);
  std::size_t done = 0;
  while (done < total) {
    const ssize_t written = ::write(fd_.Get(), data + done, total - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // A hard error after partial progress reports the bytes already sent, so -1 means nothing went
    // out.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      return done > 0 ? static_cast<int>(done) : -1;
    }
    const int events = PollUntil(fd_.Get(), POLLOUT, deadline);
    // On time-out the count so far is returned, which may be fewer than count.
    if (events <= 0 || (events & POLLOUT) == 0) break;  // time-out, hang-up or failure
  }
  return static_cast<int>(done);
}

int PosixSerialPort::BytesWaiting() {
  int waiting = 0;
  // A failed query reads as nothing waiting.
  if (::ioctl(fd_.Get(), FIONREAD, &waiting) != 0) return 0;
  return waiting;
}

int PosixSerialPort::Read(std::uint8_t* data, int count) {
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), data, static_cast<std::size_t>(count));
    if (got >= 0) return static_cast<int>(got);
    // An empty non-blocking line (EAGAIN) returns 0, the same as a read of nothing.
    if (errno != EINTR) return 0;  // nothing waiting, or a line that went away
  }
}

bool PosixSerialPort::ModemLine(int bit) {
  int lines = 0;
  if (::ioctl(fd_.Get(), TIOCMGET, &lines) == 0) return (lines & bit) != 0;
  return LacksModemLines(errno);
}

bool PosixSerialPort::Cts() { return ModemLine(TIOCM_CTS); }

bool PosixSerialPort::Carrier() { return ModemLine(TIOCM_CAR); }

void PosixSerialPort::WaitForInput(std::uint32_t ms) {
  // Clamped so the cast to int cannot overflow: a wait of 0xFFFFFFFF ms becomes INT32_MAX.
  const Deadline deadline(static_cast<int>(std::min<std::uint32_t>(ms, INT32_MAX)));
  while (BytesWaiting() == 0 && !deadline.Passed()) {
    const int events = PollUntil(fd_.Get(), POLLIN, deadline);
    // Input counts only when FIONREAD confirms bytes; POLLIN alone could be an end-of-file report.
    if (events > 0 && (events & POLLIN) != 0 && BytesWaiting() > 0) return;
    if (events != 0) {
      // A hung-up or failed line reports at once and forever: sleep out the pause
      // instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(deadline.RemainingMs()));
      return;
    }
  }
}

}  // namespace kelmos
