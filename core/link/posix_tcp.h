#pragma once
// The TCP link to a serial port server on POSIX sockets. Every wait is a poll bounded by
// the caller's slice; sends never raise SIGPIPE.
#include <memory>
#include <string>

#include "link/posix_io.h"
#include "link/transport.h"

namespace kelmos {

class PosixTcpSocket final : public TcpSocket {
 public:
  explicit PosixTcpSocket(UniqueFd fd) : fd_(std::move(fd)) {}
  int SendSome(const std::uint8_t* data, std::size_t count, int waitMs, std::string& errorText) override;
  TcpReceiveResult Receive(std::uint8_t* data, std::size_t max, int waitMs) override;

 private:
  UniqueFd fd_;
};

class PosixTcpConnector final : public TcpConnector {
 public:
  // Resolves the trimmed host (a name on a thread of its own, so the caller never blocks)
  // and connects to the first of its addresses that answers. Null for an empty host or a
  // port outside 1..65535.
  std::unique_ptr<TcpConnectAttempt> StartConnect(const std::string& host, int port) override;
};

}  // namespace kelmos
