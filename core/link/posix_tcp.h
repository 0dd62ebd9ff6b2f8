#pragma once
// The TCP link to a serial port server on POSIX sockets. Every wait is bounded with poll;
// sends never raise SIGPIPE.
#include <memory>
#include <string>

#include "link/posix_io.h"
#include "link/transport.h"

namespace kelmos {

class PosixTcpSocket final : public TcpSocket {
 public:
  explicit PosixTcpSocket(UniqueFd fd) : fd_(std::move(fd)) {}
  bool Send(const std::uint8_t* data, std::size_t count, int timeoutMs, std::string& errorText) override;
  TcpReceiveResult Receive(std::uint8_t* data, std::size_t max, int timeoutMs) override;

 private:
  UniqueFd fd_;
};

class PosixTcpConnector final : public TcpConnector {
 public:
  // Resolves the trimmed host and connects to the first address that answers within
  // timeoutMs. Null on failure.
  std::unique_ptr<TcpSocket> Connect(const std::string& host, int port, int timeoutMs) override;

 private:
  std::unique_ptr<TcpSocket> ConnectTo(const std::string& host, int port, int timeoutMs) const;
};

}  // namespace kelmos
