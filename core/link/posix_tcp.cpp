#include "link/posix_tcp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>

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

// Owns the list getaddrinfo returns.
struct AddressList {
  addrinfo* head = nullptr;
  AddressList() = default;
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  ~AddressList() {
    if (head != nullptr) ::freeaddrinfo(head);
  }
};

int SocketError(int fd) {
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

// A non-blocking socket connected to one address before the deadline, or an empty one.
UniqueFd ConnectOne(const addrinfo& address, const Deadline& deadline) {
  UniqueFd fd(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                       address.ai_protocol));
  if (!fd.Valid()) return {};
  if (::connect(fd.Get(), address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return {};
    const int events = PollUntil(fd.Get(), POLLOUT, deadline);
    if (events <= 0 || SocketError(fd.Get()) != 0) return {};
  }
  const int on = 1;
  ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace

std::unique_ptr<TcpSocket> PosixTcpConnector::Connect(const std::string& host, int port, int timeoutMs) {
  try {
    return ConnectTo(host, port, timeoutMs);
  } catch (...) {
    return nullptr;  // a failed connect is a null socket, whatever the cause
  }
}

std::unique_ptr<TcpSocket> PosixTcpConnector::ConnectTo(const std::string& host, int port, int timeoutMs) const {
  const std::string name = TrimHost(host);
  if (name.empty() || port <= 0 || port > 65535) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  AddressList addresses;
  if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &addresses.head) != 0) return nullptr;
  const Deadline deadline(timeoutMs);
  for (const addrinfo* address = addresses.head; address != nullptr; address = address->ai_next) {
    if (deadline.Passed()) break;
    UniqueFd fd = ConnectOne(*address, deadline);
    if (fd.Valid()) return std::make_unique<PosixTcpSocket>(std::move(fd));
  }
  return nullptr;
}

bool PosixTcpSocket::Send(const std::uint8_t* data, std::size_t count, int timeoutMs, std::string& errorText) {
  const Deadline deadline(timeoutMs);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t sent = ::send(fd_.Get(), data + done, count - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      errorText = ErrorText(errno);
      return false;
    }
    const int events = PollUntil(fd_.Get(), POLLOUT, deadline);
    if (events < 0) {
      errorText = ErrorText(errno);
      return false;
    }
    if (events == 0) {
      errorText = ErrorText(ETIMEDOUT);
      return false;
    }
    // Writable or failed: the next send tells which.
  }
  return true;
}

TcpReceiveResult PosixTcpSocket::Receive(std::uint8_t* data, std::size_t max, int timeoutMs) {
  TcpReceiveResult result;
  if (max == 0) {
    result.kind = TcpReceiveResult::Kind::Data;
    return result;
  }
  const Deadline deadline(timeoutMs);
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
    result.kind = TcpReceiveResult::Kind::Error;
    result.errorText = ErrorText(errno);
    return result;
  }
}

}  // namespace kelmos
