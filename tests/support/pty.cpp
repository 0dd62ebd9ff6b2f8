/*
 * Opens the PC end of a test link, a raw pseudo-terminal or a loopback TCP socket, and moves bytes
 * over it against deadlines. Both openers return an invalid descriptor on any failure, closing
 * what they had opened. WriteAll and ReadUntil share RemainingMs and WaitFor, so each poll waits
 * only as long as the deadline still allows.
 */
#include "support/pty.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

namespace kelmos::test {

namespace {

using SteadyClock = std::chrono::steady_clock;

int RemainingMs(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

sim::UniqueFd OpenRawTerminal(const std::string& path) {
  // O_NONBLOCK makes read and write return EAGAIN instead of blocking, so the poll-based time-outs
  // hold; O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
  sim::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return fd;
  termios settings{};
  if (::tcgetattr(fd.Get(), &settings) != 0) return sim::UniqueFd();
  ::cfmakeraw(&settings);
  if (::tcsetattr(fd.Get(), TCSANOW, &settings) != 0) return sim::UniqueFd();
  return fd;
}

sim::UniqueFd ConnectLoopback(std::uint16_t port) {
  sim::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return fd;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return sim::UniqueFd();
  return fd;
}

bool WriteAll(int fd, ByteView bytes, int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; on a terminal send
    // fails with ENOTSOCK and plain write is used instead.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    const ssize_t written = n < 0 && errno == ENOTSOCK ? ::write(fd, bytes.data() + done, bytes.size() - done) : n;
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (RemainingMs(deadline) == 0) return false;
    // The poll result is not checked: the loop retries the write and ends on the deadline.
    WaitFor(fd, POLLOUT, RemainingMs(deadline));
  }
  return true;
}

Bytes ReadUntil(int fd, int timeoutMs, const std::function<bool(const Bytes&)>& complete) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  Bytes received;
  std::array<std::uint8_t, 4096> chunk{};
  while (!complete(received) && RemainingMs(deadline) > 0) {
    // A poll time-out loops back so complete and the deadline are checked again.
    if (!WaitFor(fd, POLLIN, RemainingMs(deadline))) continue;
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n > 0) received.insert(received.end(), chunk.begin(), chunk.begin() + n);
    // read returns 0 when the other end has closed; a failed read (such as EAGAIN) just loops.
    if (n == 0) break;
  }
  return received;
}

}  // namespace kelmos::test
