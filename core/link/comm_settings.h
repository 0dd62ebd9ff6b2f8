#pragma once
// The link record of one exchange. Owned by the procedure that runs the exchange and
// passed by reference to every link operation. Copies share the open port (the modem
// dialogue works on a copy with its own time-out).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "link/transport.h"

namespace kelmos {

struct CommSettings {
  int Handle = 0;          // the open link: the port number, or the TCP connection number
  int Port = 0;            // PC serial port number (1 = COM1); 0 = TCP via port server
  int Baud = 19200;        // 9600, 19200 or 38400
  int DataBits = 8;
  int FrameA = 1;
  int FrameB = 1;
  int Handshake = 0;       // 0 none, 1 RTS/CTS
  int TimeoutSeconds = 10; // write, CTS wait and reply wait
  int IsModem = 0;
  int IsGsm = 0;
  std::array<std::string, 5> ModemInit{};  // text 32 each
  std::string DialPrefix;                  // text 32
  std::string Phone;                       // text 24
  int CommandPause = 0;    // seconds after each modem initialisation command
  int MaxConnectTime = 0;  // seconds to wait for the modem's result after dialling
  int DialPause = 0;       // seconds between dial attempts
  int MaxRedial = 0;       // repeated dial attempts
  int StationAddress = 0;  // SNAP address of the logger; 0 accepts any sender
  int MaxErrors = 3;       // a failed command is repeated this often
  int WakeUp = 0;          // non-zero: wake the logger before commands
  std::string HostName;    // text 56
  int HostPort = 0;

  // Our own: a device path that overrides the COM-number map for Port > 0
  // (the command line's --serial /dev/...).
  std::string DevicePath;

  // The open transport behind Handle (one of the two, while open).
  std::shared_ptr<SerialPort> serial;
  std::shared_ptr<TcpSocket> tcp;
};

}  // namespace kelmos
