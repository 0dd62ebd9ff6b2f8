#pragma once
// The serial port on POSIX termios and the modem-control ioctls. A pseudo-terminal has no
// modem lines; there DTR counts as set, CTS as on and the carrier as present, so the same
// open sequence works on the simulator's line as on a real port.
#include <filesystem>
#include <functional>
#include <memory>

#include "base/file_problems.h"

#include "link/posix_io.h"
#include "link/transport.h"

namespace kelmos {

class PosixSerialPort final : public SerialPort {
 public:
  explicit PosixSerialPort(UniqueFd fd) : fd_(std::move(fd)) {}

  bool SetFlow(bool rtsCts) override;
  bool SetDtr(bool on) override;
  bool SetWriteTimeout(int ms) override;
  int Write(const std::uint8_t* data, int count) override;
  int BytesWaiting() override;
  int Read(std::uint8_t* data, int count) override;
  bool Cts() override;
  bool Carrier() override;
  void WaitForInput(std::uint32_t ms) override;

 private:
  // State of one modem-status line; true on a line without modem lines.
  bool ModemLine(int bit);

  UniqueFd fd_;
  int writeTimeoutMs_ = 5000;
};

// Opens request.devicePath, or the device that the port map of workDir gives the COM
// number request.port. Null on every failure, including a port another program holds.
// A port map that is damaged or cannot be read is told to onMapProblem (with the file).
class PosixSerialOpener final : public SerialOpener {
 public:
  using MapProblemSink = std::function<void(FileProblem, const std::filesystem::path&)>;
  explicit PosixSerialOpener(std::filesystem::path workDir, MapProblemSink onMapProblem = {})
      : workDir_(std::move(workDir)), onMapProblem_(std::move(onMapProblem)) {}
  std::unique_ptr<SerialPort> Open(const SerialOpenRequest& request) override;
  SerialOpenFault LastOpenFault() const override { return lastFault_; }

 private:
  std::unique_ptr<SerialPort> OpenDevice(const SerialOpenRequest& request);
  std::string DeviceFor(const SerialOpenRequest& request) const;

  std::filesystem::path workDir_;
  MapProblemSink onMapProblem_;
  SerialOpenFault lastFault_;
};

}  // namespace kelmos
