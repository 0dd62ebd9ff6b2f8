#pragma once
// The list of the PC's communication ports that the station editor and the modem
// initialisation dialog offer: entry 0 the TCP link through a serial port server, then
// every serial port by its COM number, in numeric order.
//
// The ports come from two sources, merged by COM number: the serial devices that the
// system reports (with a friendly name where it has one), and the COM-number map
// KELMOS.PORTS of the working directory, which gives every device its lasting number and
// may name devices the system does not report (a simulator's pseudo-terminal).
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "link/port_map.h"

namespace kelmos {

inline constexpr int kEmptyPortNumber = 999;
inline constexpr std::size_t kPortTableSize = 257;  // entries 0..256
inline constexpr std::size_t kPortTextWidth = 40;
inline constexpr const char* kTcpPortText = "TCP/IP Communication via Port Server";

struct PortEntry {
  int number = kEmptyPortNumber;  // COM number; 0 the TCP entry; 999 an empty entry
  std::string device;             // device path; empty for the TCP entry
  std::string text;               // 40 characters, blank padded
};

struct PortList {
  std::array<PortEntry, kPortTableSize> PortTable;
  int PortCount = 0;  // index of the last used entry; 0 when only the TCP entry exists

  // The texts of entries 0..PortCount, trimmed, as the dialogs list them.
  std::vector<std::string> ListTexts() const;
  // List position of a COM number; -1 when it is not in the list.
  int PositionOfNumber(int number) const;
};

// A serial device as the system reports it.
struct DetectedPort {
  std::string device;       // "/dev/ttyUSB0"
  std::string description;  // friendly name; may be empty
};

// The serial devices the system reports (libserialport), with the USB manufacturer and
// product as friendly name, or the driver's description where there is no USB product.
std::vector<DetectedPort> EnumerateSerialPorts();

// Builds the list from the reported devices and the COM-number map. A reported device
// missing from the map gets the next free number there (the caller stores the map when
// mapChanged is set); a map entry whose device is not reported is listed under its device
// path when deviceExists says it is present.
struct PortListInput {
  std::vector<DetectedPort> detected;
  PortMap map;
  std::function<bool(const std::string& device)> deviceExists;  // empty: every device is present
};
PortList ComposePortList(PortListInput& input, bool& mapChanged);

// The full discovery for the working directory dir: enumerate, load and extend
// KELMOS.PORTS, compose, store the map when a device was added.
PortList BuildPortList(const std::filesystem::path& dir = ".");

}  // namespace kelmos
