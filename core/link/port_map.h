#pragma once
// The map of COM numbers to serial devices, kept in KELMOS.PORTS of the working directory
// so a device keeps its number across runs. Lines read "COMn=DEVICE"; blank lines and
// lines starting with ';' or '#' are comments. The file may be edited by hand.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_problems.h"

namespace kelmos {

using PortMap = std::map<int, std::string>;  // COM number -> device path

inline constexpr const char* kPortMapFileName = "KELMOS.PORTS";

// The serial devices present on this machine.
struct SerialDevices {
  std::vector<int> ttyS;             // n of every /dev/ttyS<n>
  std::vector<std::string> byId;     // every /dev/serial/by-id/ path
};

// Lists the devices under devRoot ("/dev" on a real machine).
SerialDevices ScanSerialDevices(const std::filesystem::path& devRoot = "/dev");

// Reads the map's text; malformed lines are skipped (counted in badLines when given), the
// first line for a number wins.
PortMap ParsePortMap(std::string_view text, int* badLines = nullptr);
std::string FormatPortMap(const PortMap& map);

// A fresh map: /dev/ttyS<n> is COM<n+1>.
PortMap SeedPortMap(const SerialDevices& present);
// Gives every by-id device not yet in the map the next free number; existing entries keep
// theirs. Returns true when something was added.
bool AddNewDevices(PortMap& map, const SerialDevices& present);

// Reads KELMOS.PORTS of dir, seeding it when missing and adding new by-id devices; the
// file is rewritten when it changed. A directory that cannot be written still yields the map.
// A file with malformed lines (problem: Damaged) or one that cannot be read (Unreadable)
// yields what could be read and is never rewritten, so a hand edit can be mended.
PortMap LoadPortMap(const std::filesystem::path& dir, const SerialDevices& present,
                    std::optional<FileProblem>* problem = nullptr);
PortMap LoadPortMap(const std::filesystem::path& dir, std::optional<FileProblem>* problem = nullptr);

// Writes the map through a temporary file renamed over the old one. Returns success.
bool SavePortMap(const std::filesystem::path& dir, const PortMap& map);

// The device of COM number n; empty when the number is not mapped.
std::string DeviceForPort(const PortMap& map, int n);

}  // namespace kelmos
