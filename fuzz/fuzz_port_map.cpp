// The port map KELMOS.PORTS with arbitrary contents, read by LoadPortMap in a scratch
// working directory. Without devices on the machine the map is the file's own lines and
// the file stays as it was; every entry is a positive number and a trimmed, non-empty
// device of one line, and the written form reads back to the same map. With two devices
// present, the one the file does not name yet gets the lowest free number, the file is
// rewritten, and a second load finds nothing to add.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "harness_support.h"
#include "link/port_map.h"

namespace {

using kelmos::PortMap;
using kelmos::fuzz::Require;

const kelmos::fuzz::ScratchDir& Scratch() {
  static const kelmos::fuzz::ScratchDir dir("port-map");
  return dir;
}

bool Trimmed(std::string_view text) {
  return !text.empty() && std::isspace(static_cast<unsigned char>(text.front())) == 0 &&
         std::isspace(static_cast<unsigned char>(text.back())) == 0;
}

void CheckEntries(const PortMap& map, std::string_view file) {
  for (const auto& [number, device] : map) {
    Require(number > 0, "COM numbers are positive");
    Require(Trimmed(device) && device.find('\n') == std::string::npos, "a device is one trimmed line");
    Require(file.find(device) != std::string_view::npos, "a device comes from the file");
    Require(kelmos::DeviceForPort(map, number) == device, "the number finds its device");
  }
  Require(kelmos::ParsePortMap(kelmos::FormatPortMap(map)) == map, "the written map reads back");
}

int LowestFreeNumber(const PortMap& map) {
  int number = 1;
  while (map.count(number) != 0) ++number;
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(data, data + size);
  const auto file = Scratch().File(kelmos::kPortMapFileName);
  kelmos::fuzz::WriteFile(file, data, size);

  std::optional<kelmos::FileProblem> problem;
  const PortMap read = kelmos::LoadPortMap(Scratch().path(), kelmos::SerialDevices{}, &problem);
  Require(read == kelmos::ParsePortMap(text), "the map is the file's lines");
  Require(kelmos::fuzz::ReadFile(file) == text, "without new devices the file is left alone");
  CheckEntries(read, text);

  const std::string added = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
  const std::string known = read.empty() ? std::string("/dev/ttyUSB7") : read.begin()->second;
  const kelmos::SerialDevices present{{0, 1}, {added, known}};
  bool isNew = true;
  for (const auto& entry : read) isNew = isNew && entry.second != added;
  const PortMap grown = kelmos::LoadPortMap(Scratch().path(), present);
  PortMap expected = read;
  if (isNew) expected.emplace(LowestFreeNumber(read), added);
  if (read.empty()) expected.emplace(LowestFreeNumber(expected), known);
  Require(grown == expected, "a new device gets the lowest free number, known ones keep theirs");
  if (problem) {
    // A damaged file is never rewritten, so a hand edit can be mended.
    Require(kelmos::fuzz::ReadFile(file) == text, "a damaged file is left alone");
    return 0;
  }
  Require(kelmos::ParsePortMap(kelmos::fuzz::ReadFile(file)) == grown, "the grown map is written");
  const std::string written = kelmos::fuzz::ReadFile(file);
  Require(kelmos::LoadPortMap(Scratch().path(), present) == grown, "a second load adds nothing");
  Require(kelmos::fuzz::ReadFile(file) == written, "a second load leaves the file alone");
  return 0;
}
