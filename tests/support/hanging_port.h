#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace kelmos::test {

// A loopback port whose listening socket never accepts and whose backlog is full: a
// further connect to it hangs.
class HangingPort {
 public:
  HangingPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;  // NOLINT
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);  // NOLINT
    if (::listen(listener_, 0) != 0) return;
    for (int i = 0; i < 8 && port_ == 0; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      fillers_.push_back(fd);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);  // NOLINT
      pollfd entry{fd, POLLOUT, 0};
      if (::poll(&entry, 1, 300) == 0) port_ = ntohs(address.sin_port);  // this one hangs: the queue is full
    }
  }
  ~HangingPort() {
    for (const int fd : fillers_) ::close(fd);
    ::close(listener_);
  }
  HangingPort(const HangingPort&) = delete;
  HangingPort& operator=(const HangingPort&) = delete;
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace kelmos::test
