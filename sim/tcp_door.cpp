/*
 * Opens a non-blocking listening socket on the loopback interface and accepts connections from it
 * without waiting. Failures during setup are thrown as std::system_error carrying errno.
 */
#include "tcp_door.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <system_error>

namespace kelmos::sim {

namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

TcpListener ListenOnLoopback(std::uint16_t port) {
  TcpListener listener;
  listener.fd.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.fd.Valid()) ThrowErrno("socket");
  const int on = 1;
  ::setsockopt(listener.fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = LoopbackAddress(port);
  if (::bind(listener.fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ThrowErrno("bind");
  if (::listen(listener.fd.Get(), 8) != 0) ThrowErrno("listen");
  socklen_t length = sizeof address;
  // Reads back the bound port, which is the kernel's choice when port was 0.
  if (::getsockname(listener.fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) ThrowErrno("getsockname");
  listener.port = ntohs(address.sin_port);
  return listener;
}

UniqueFd AcceptConnection(const TcpListener& listener) {
  // Because the listener is non-blocking, accept4 returns -1 when no connection waits, which gives
  // an invalid UniqueFd.
  UniqueFd connection(::accept4(listener.fd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (connection.Valid()) {
    const int on = 1;
    ::setsockopt(connection.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return connection;
}

}  // namespace kelmos::sim
