#pragma once
// The platform layer under the link: a serial port with the results the link relies on,
// and a TCP connection whose every wait is bounded by its caller. Real implementations:
// posix_serial.*, posix_tcp.*; tests use scripted fakes on a virtual clock.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kelmos {

// One open serial port. Every call returns at once except WaitForInput.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Flow control: true = RTS/CTS handshake, false = none. Returns success.
  virtual bool SetFlow(bool rtsCts) = 0;
  // Raises or drops DTR. Returns success (a line without modem lines counts as success).
  virtual bool SetDtr(bool on) = 0;
  // Time-out of one Write call in milliseconds. Returns success.
  virtual bool SetWriteTimeout(int ms) = 0;
  // Writes up to count bytes; returns the number accepted, negative on failure.
  virtual int Write(const std::uint8_t* data, int count) = 0;
  // Number of received bytes waiting to be read.
  virtual int BytesWaiting() = 0;
  // Reads up to count waiting bytes; returns the number read (0 when none wait).
  virtual int Read(std::uint8_t* data, int count) = 0;
  // True while CTS is on (always on for a line without modem lines).
  virtual bool Cts() = 0;
  // True while the carrier (DCD) is present (always for a line without modem lines).
  virtual bool Carrier() = 0;
  // Pauses up to ms milliseconds, returning as soon as received bytes are waiting.
  virtual void WaitForInput(std::uint32_t ms) = 0;
};

struct SerialOpenRequest {
  int port = 0;             // COM number (1 = COM1)
  std::string devicePath;   // when set, this device is opened instead of the port map's
  int baud = 19200;
  int dataBits = 8;
  int frameA = 1;
  int frameB = 1;
  int transmitBuffer = 16384;
  int receiveBuffer = 16384;
};

// Why the last open of a port failed, as far as the platform says: the errno value of the
// step that failed (EACCES for a device the user may not open) and the device's path.
struct SerialOpenFault {
  int error = 0;  // 0: unknown, or the last open succeeded
  std::string device;
};

class SerialOpener {
 public:
  virtual ~SerialOpener() = default;
  // Opens the port; null on failure (the serial library's negative handle).
  virtual std::unique_ptr<SerialPort> Open(const SerialOpenRequest& request) = 0;
  // Why the last Open returned null; nothing known by default.
  virtual SerialOpenFault LastOpenFault() const { return {}; }
};

// Result of one bounded receive on a TCP connection.
struct TcpReceiveResult {
  // Closed: the far end ended the connection, in order or by a reset.
  enum class Kind { Data, TimedOut, Closed, Error };
  Kind kind = Kind::TimedOut;
  int count = 0;            // bytes received for Data
  std::string errorText;    // for Error, and for Closed by a reset
};

// What SendSome returns when the far end has closed or reset the connection.
inline constexpr int kTcpSendPeerClosed = -2;

// One connected TCP stream. Every call waits at most the milliseconds it is given, so the
// link can wait in short slices; sends never raise SIGPIPE.
class TcpSocket {
 public:
  virtual ~TcpSocket() = default;
  // Sends what the connection takes of the count bytes, waiting at most waitMs for room when
  // it takes nothing at once. Returns the number of bytes taken (0 when none within waitMs),
  // kTcpSendPeerClosed when the far end has closed or reset the connection, another
  // negative number on any other failure (errorText says why).
  virtual int SendSome(const std::uint8_t* data, std::size_t count, int waitMs, std::string& errorText) = 0;
  // Waits at most waitMs for bytes, then reads up to max of them.
  virtual TcpReceiveResult Receive(std::uint8_t* data, std::size_t max, int waitMs) = 0;
};

// A connection on its way: the name look-up and the connect, looked at in short slices.
class TcpConnectAttempt {
 public:
  enum class State { Pending, Connected, Failed };
  virtual ~TcpConnectAttempt() = default;
  // Waits at most waitMs for the attempt to end; Pending while it goes on.
  virtual State Poll(int waitMs) = 0;
  // The connected socket, once Poll said Connected (null before and after).
  virtual std::unique_ptr<TcpSocket> TakeSocket() = 0;
};

// Makes the connections of one program (or test). It numbers them too: the number is the
// Handle of the link record.
class TcpConnector {
 public:
  virtual ~TcpConnector() = default;
  // Starts connecting to host:port; null when the target is invalid. Giving the attempt up
  // (destroying it) at any time is safe: a look-up still running ends on its own.
  virtual std::unique_ptr<TcpConnectAttempt> StartConnect(const std::string& host, int port) = 0;
  // The number of the next connection made through this connector: 1, 2, ...
  int NextConnectionNumber() { return ++connections_; }

 private:
  std::atomic<int> connections_{0};
};

}  // namespace kelmos
