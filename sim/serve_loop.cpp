/*
 * Runs the simulator's single-threaded ppoll loop over the TCP listener, the accepted client and
 * the pseudo-terminal master. Each pass builds the poll set and timeout from the queued replies,
 * waits, and feeds what arrived into each endpoint's LoggerChannel. The replies it produces are
 * queued with a due time of now plus the reply delay. Due replies are then written within the line
 * pace's allowance. The listener is polled only while no client is connected, and dropping the
 * client clears its queue and channel.
 */
#include "serve_loop.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace kelmos::sim {

namespace {

using std::chrono::steady_clock;

// POLLOUT is asked for only when a reply is due and the pace allows a byte; otherwise an
// always-writable descriptor would make ppoll return at once and the loop would spin.
short WantedEvents(bool replyDue) { return static_cast<short>(POLLIN | (replyDue ? POLLOUT : 0)); }

ssize_t WriteSome(int fd, bool isSocket, const std::uint8_t* data, std::size_t count) {
  return isSocket ? ::send(fd, data, count, MSG_NOSIGNAL) : ::write(fd, data, count);
}

}  // namespace

ServeLoop::ServeLoop(LoggerCore& logger, std::chrono::milliseconds replyDelay)
    : logger_(logger), replyDelay_(replyDelay), clientEnd_(logger), ptyEnd_(logger) {
  clientEnd_.isSocket = true;
}

void ServeLoop::AddPty(PtyLine line) {
  pty_ = std::move(line);
  ptyEnd_.fd = pty_->master.Get();
}

void ServeLoop::CollectPollFds(std::vector<pollfd>& fds, TimePoint now) const {
  fds.clear();
  if (listener_ && !client_.Valid()) fds.push_back({listener_->fd.Get(), POLLIN, 0});
  for (const Endpoint* end : {&clientEnd_, &ptyEnd_}) {
    if (end->fd < 0) continue;
    const bool due = !end->out.empty() && end->out.front().due <= now && end->pace.Allowance(now) > 0;
    fds.push_back({end->fd, WantedEvents(due), 0});
  }
}

int ServeLoop::TimeoutMs(TimePoint now) const {
  int timeout = -1;
  for (const Endpoint* end : {&clientEnd_, &ptyEnd_}) {
    if (end->fd < 0 || end->out.empty()) continue;
    // The wake-up is the later of the reply's due time and the pace's next byte time. Each wait is
    // capped at 60000 ms, and -1 (no queued reply ahead) lets ppoll wait for input alone.
    const TimePoint next = std::max(end->out.front().due, end->pace.NextByteAt(now));
    if (next <= now) continue;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    const int ms = static_cast<int>(std::min<long long>(wait, 60'000));
    timeout = timeout < 0 ? ms : std::min(timeout, ms);
  }
  return timeout;
}

void ServeLoop::Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask) {
  std::vector<pollfd> fds;
  while (!stop) {
    const TimePoint now = steady_clock::now();
    CollectPollFds(fds, now);
    const int timeoutMs = TimeoutMs(now);
    // For example 1500 ms gives {1 s, 500000000 ns}; -1 passes a null timeout instead.
    timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1'000'000L};
    const int ready = ::ppoll(fds.data(), fds.size(), timeoutMs < 0 ? nullptr : &timeout, &waitMask);
    if (ready < 0) continue;  // EINTR: look at the stop flag again
    HandleEvents(fds);
  }
}

void ServeLoop::HandleEvents(const std::vector<pollfd>& fds) {
  for (const pollfd& p : fds) {
    if (p.revents == 0) continue;
    if (listener_ && p.fd == listener_->fd.Get()) {
      AcceptClient();
    } else if (p.fd == clientEnd_.fd) {
      if (!ReadFrom(clientEnd_)) CloseClient();
    } else if (p.fd == ptyEnd_.fd) {
      ReadFrom(ptyEnd_);
    }
  }
  const TimePoint now = steady_clock::now();
  // Flushing comes before the close check because CloseDue needs an empty queue, so the fault-plan
  // close happens only after the last reply has been fully written.
  if (clientEnd_.fd >= 0 && (!FlushDue(clientEnd_, now) || CloseDue())) CloseClient();
  if (ptyEnd_.fd >= 0) FlushDue(ptyEnd_, now);
}

bool ServeLoop::CloseDue() const {
  const std::uint32_t closeAfter = logger_.Faults().closeAfter;
  return closeAfter != 0 && clientEnd_.out.empty() && clientEnd_.channel.Replies() >= closeAfter;
}

void ServeLoop::AcceptClient() {
  client_ = AcceptConnection(*listener_);
  clientEnd_.fd = client_.Get();
}

void ServeLoop::CloseClient() {
  client_.Reset();
  clientEnd_.fd = -1;
  clientEnd_.out.clear();
  clientEnd_.channel.Reset();
}

bool ServeLoop::ReadFrom(Endpoint& end) {
  std::array<std::uint8_t, 4096> chunk{};
  const ssize_t n = ::read(end.fd, chunk.data(), chunk.size());
  // A zero or failed read means a gone peer only on the socket; the pty endpoint is never closed,
  // since its slave descriptor is kept open.
  if (n == 0) return !end.isSocket;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || !end.isSocket;
  const TimePoint due = steady_clock::now() + replyDelay_;
  for (Bytes& reply : end.channel.Feed(ByteView(chunk.data(), static_cast<std::size_t>(n)))) {
    end.out.push_back(PendingReply{due, std::move(reply)});
  }
  return true;
}

bool ServeLoop::FlushDue(Endpoint& end, TimePoint now) {
  while (!end.out.empty() && end.out.front().due <= now) {
    PendingReply& head = end.out.front();
    // The pace's allowance limits each write, and Sent records what was written, so a slow line
    // gets a reply in pieces across several passes.
    const std::size_t allowed = std::min(head.bytes.size() - head.sent, end.pace.Allowance(now));
    if (allowed == 0) return true;  // the line is busy: poll wakes us when it is free
    const ssize_t n = WriteSome(end.fd, end.isSocket, head.bytes.data() + head.sent, allowed);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    end.pace.Sent(static_cast<std::size_t>(n), now);
    head.sent += static_cast<std::size_t>(n);
    if (head.sent < head.bytes.size()) return true;  // the rest when the fd is writable again
    end.out.pop_front();
  }
  return true;
}

}  // namespace kelmos::sim
