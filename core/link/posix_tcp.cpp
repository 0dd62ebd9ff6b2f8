#include "link/posix_tcp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelmos {
namespace {

std::string TrimHost(const std::string& host) {
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t first = 0;
  std::size_t last = host.size();
  while (first < last && isSpace(host[first])) ++first;
  while (last > first && isSpace(host[last - 1])) --last;
  return host.substr(first, last - first);
}

// The name look-up of one attempt. The attempt and the look-up's thread share it, so an
// attempt given up while the look-up runs leaves the thread to finish and the list to be
// freed by whichever of the two lets go last.
struct Lookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  int status = EAI_FAIL;
  addrinfo* head = nullptr;

  Lookup() = default;
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;
  ~Lookup() {
    if (head != nullptr) ::freeaddrinfo(head);
  }
};

addrinfo Hints(int extraFlags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | extraFlags;
  return hints;
}

// A numeric address is resolved at once; a name on a thread of its own.
std::shared_ptr<Lookup> StartLookup(const std::string& name, const std::string& service) {
  auto lookup = std::make_shared<Lookup>();
  const addrinfo numeric = Hints(AI_NUMERICHOST);
  lookup->status = ::getaddrinfo(name.c_str(), service.c_str(), &numeric, &lookup->head);
  if (lookup->status != EAI_NONAME) {
    lookup->done = true;
    return lookup;
  }
  std::thread([lookup, name, service] {
    const addrinfo hints = Hints(0);
    addrinfo* head = nullptr;
    const int status = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &head);
    const std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->head = head;
    lookup->status = status;
    lookup->done = true;
    lookup->finished.notify_all();
  }).detach();
  return lookup;
}

int SocketError(int fd) {
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

// Looks the name up, then tries its addresses one after the other with non-blocking
// connects; every step waits at most the slice it is given.
class PosixConnectAttempt final : public TcpConnectAttempt {
 public:
  explicit PosixConnectAttempt(std::shared_ptr<Lookup> lookup) : lookup_(std::move(lookup)) {}

  State Poll(int waitMs) override {
    const Deadline deadline(waitMs);
    if (state_ == State::Pending && next_ == nullptr && !fd_.Valid()) TakeLookup(deadline);
    while (state_ == State::Pending && (next_ != nullptr || fd_.Valid())) {
      if (!fd_.Valid() && !ConnectNext()) continue;
      if (state_ != State::Pending) break;
      const int events = PollUntil(fd_.Get(), POLLOUT, deadline);
      if (events == 0) break;  // still connecting
      if (events < 0 || SocketError(fd_.Get()) != 0) {
        fd_.Reset();  // this address failed: on to the next
        continue;
      }
      Connected();
    }
    if (state_ == State::Pending && lookedUp_ && next_ == nullptr && !fd_.Valid()) state_ = State::Failed;
    return state_;
  }

  std::unique_ptr<TcpSocket> TakeSocket() override {
    if (state_ != State::Connected || !fd_.Valid()) return nullptr;
    return std::make_unique<PosixTcpSocket>(std::move(fd_));
  }

 private:
  // Waits for the look-up until the deadline; takes its list once it is there.
  void TakeLookup(const Deadline& deadline) {
    if (lookedUp_) return;
    std::unique_lock<std::mutex> lock(lookup_->mutex);
    lookup_->finished.wait_for(lock, std::chrono::milliseconds(deadline.RemainingMs()),
                               [this] { return lookup_->done; });
    if (!lookup_->done) return;
    lookedUp_ = true;
    if (lookup_->status != 0) {
      state_ = State::Failed;
      return;
    }
    next_ = lookup_->head;
  }

  // Starts a connect to the next address. False when that address failed at once.
  bool ConnectNext() {
    const addrinfo& address = *next_;
    next_ = next_->ai_next;
    fd_ = UniqueFd(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol));
    if (!fd_.Valid()) return false;
    if (::connect(fd_.Get(), address.ai_addr, address.ai_addrlen) == 0) {
      Connected();
      return true;
    }
    if (errno == EINPROGRESS || errno == EINTR) return true;
    fd_.Reset();
    return false;
  }

  void Connected() {
    const int on = 1;
    ::setsockopt(fd_.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    state_ = State::Connected;
  }

  std::shared_ptr<Lookup> lookup_;
  bool lookedUp_ = false;
  const addrinfo* next_ = nullptr;
  UniqueFd fd_;
  State state_ = State::Pending;
};

}  // namespace

std::unique_ptr<TcpConnectAttempt> PosixTcpConnector::StartConnect(const std::string& host, int port) {
  try {
    const std::string name = TrimHost(host);
    if (name.empty() || port <= 0 || port > 65535) return nullptr;
    return std::make_unique<PosixConnectAttempt>(StartLookup(name, std::to_string(port)));
  } catch (...) {
    return nullptr;  // no thread for the look-up: the connect fails
  }
}

int PosixTcpSocket::SendSome(const std::uint8_t* data, std::size_t count, int waitMs, std::string& errorText) {
  if (count == 0) return 0;
  const Deadline deadline(waitMs);
  for (;;) {
    const ssize_t sent = ::send(fd_.Get(), data, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) return static_cast<int>(std::min<ssize_t>(sent, INT_MAX));
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      errorText = ErrorText(errno);
      return errno == EPIPE || errno == ECONNRESET ? kTcpSendPeerClosed : -1;
    }
    if (deadline.Passed()) return 0;
    const int events = PollUntil(fd_.Get(), POLLOUT, deadline);
    if (events < 0) {
      errorText = ErrorText(errno);
      return -1;
    }
    if (events == 0) return 0;
    // Writable or failed: the next send tells which.
  }
}

TcpReceiveResult PosixTcpSocket::Receive(std::uint8_t* data, std::size_t max, int waitMs) {
  TcpReceiveResult result;
  if (max == 0) {
    result.kind = TcpReceiveResult::Kind::Data;
    return result;
  }
  const Deadline deadline(waitMs);
  for (;;) {
    const int events = PollUntil(fd_.Get(), POLLIN, deadline);
    if (events == 0) return result;  // TimedOut
    if (events < 0) {
      result.kind = TcpReceiveResult::Kind::Error;
      result.errorText = ErrorText(errno);
      return result;
    }
    const ssize_t got = ::recv(fd_.Get(), data, max, MSG_DONTWAIT);
    if (got > 0) {
      result.kind = TcpReceiveResult::Kind::Data;
      result.count = static_cast<int>(got);
      return result;
    }
    if (got == 0) {
      result.kind = TcpReceiveResult::Kind::Closed;
      return result;
    }
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;  // spurious wake-up
    result.kind = errno == ECONNRESET ? TcpReceiveResult::Kind::Closed : TcpReceiveResult::Kind::Error;
    result.errorText = ErrorText(errno);
    return result;
  }
}

}  // namespace kelmos
