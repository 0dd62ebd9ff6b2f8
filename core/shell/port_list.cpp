/*
 * Builds the COM port table from the devices the system reports and the lasting COM-number map.
 * BuildPortList enumerates through libserialport, loads the map, lets ComposePortList merge the
 * two and saves the map only when new devices received numbers. Because PortList keeps entry i at
 * list position i, ListTexts and PositionOfNumber convert between dialog positions and table
 * entries.
 */
#include "shell/port_list.h"

#include <libserialport.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "base/bytes.h"

namespace kelmos {
namespace fs = std::filesystem;

std::vector<std::string> PortList::ListTexts() const {
  std::vector<std::string> texts;
  // Entries 0 to PortCount inclusive: PortCount + 1 texts, with the TCP entry first.
  for (int i = 0; i <= PortCount; ++i) texts.push_back(TrimBlanks(PortTable[static_cast<std::size_t>(i)].text));
  return texts;
}

int PortList::PositionOfNumber(int number) const {
  // The first entry with that number wins; number 0 finds the TCP entry.
  for (int i = 0; i <= PortCount; ++i) {
    if (PortTable[static_cast<std::size_t>(i)].number == number) return i;
  }
  return -1;
}

namespace {

// The libserialport getters can return null when a value is unknown; that becomes an empty text.
std::string TextOrEmpty(const char* text) { return text == nullptr ? std::string() : std::string(text); }

std::string FriendlyName(const sp_port* port) {
  const std::string product = TrimBlanks(TextOrEmpty(sp_get_port_usb_product(port)));
  const std::string maker = TrimBlanks(TextOrEmpty(sp_get_port_usb_manufacturer(port)));
  // Manufacturer and product joined by a blank; without a USB product the driver description is
  // used, which may also be empty.
  if (!product.empty()) return maker.empty() ? product : maker + " " + product;
  return TrimBlanks(TextOrEmpty(sp_get_port_description(port)));
}

// The same device under two names (a /dev/serial/by-id/ link and its target) is one.
std::string Resolved(const std::string& device) {
  std::error_code error;
  // On error, such as an unreadable link, the path is compared as written.
  const fs::path resolved = fs::weakly_canonical(device, error);
  return error ? device : resolved.string();
}

int NextFreeNumber(const PortMap& map) {
  // The lowest unused number from 1 up, so gaps are filled: with {1, 2, 4} in use the result is 3.
  int number = 1;
  while (map.count(number) != 0) ++number;
  return number;
}

// The COM number of a reported device, added to the map when it has none yet.
int NumberOfDevice(PortMap& map, const std::string& device, bool& mapChanged) {
  const std::string resolved = Resolved(device);
  // The map is scanned in key order, so when two entries resolve to the same device the lower
  // number is used; each entry is resolved anew on every call.
  for (const auto& [number, mapped] : map) {
    if (mapped == device || Resolved(mapped) == resolved) return number;
  }
  const int number = NextFreeNumber(map);
  // The device is stored under the name it was reported with, not its resolved target.
  map.emplace(number, device);
  mapChanged = true;
  return number;
}

// Cuts text to at most count characters without splitting a UTF-8 sequence, then pads
// it with blanks to count characters.
std::string FixedWidth(const std::string& text, std::size_t count) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length; continuation or malformed bytes count as one
    // character each. The width is counted in characters, so a result may hold more than count
    // bytes.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    if (characters == count) break;
    out += text.substr(i, length);
    ++characters;
    i += length;
  }
  // characters never exceeds count, so the padding length cannot wrap around.
  out.append(count - characters, ' ');
  return out;
}

// "COMn  " + the name before any "(COM", 40 characters.
std::string PortText(int number, const std::string& name) {
  // Without "(COM" the whole name is kept; for number 3 and "USB Serial (COM3)" the text is "COM3
  // USB Serial " padded to 40 characters.
  const std::string part = name.substr(0, name.find("(COM"));
  return FixedWidth("COM" + std::to_string(number) + "  " + part, kPortTextWidth);
}

}  // namespace

PortList ComposePortList(PortListInput& input, bool& mapChanged) {
  // Cleared first, so only devices added by this call set it.
  mapChanged = false;
  std::vector<PortEntry> found;  // A of the merge: the reported devices
  for (const auto& port : input.detected) {
    const int number = NumberOfDevice(input.map, port.device, mapChanged);
    const std::string name = TrimBlanks(port.description);
    // A device without a description is listed under its own path.
    found.push_back({number, port.device, name.empty() ? port.device : name});
  }
  for (const auto& [number, device] : input.map) {  // B: the map's own entries
    const int n = number;
    const bool listed = std::any_of(found.begin(), found.end(), [n](const PortEntry& e) { return e.number == n; });
    // An empty deviceExists counts every map device as present; map entries whose numbers are
    // already listed are skipped.
    if (listed || (input.deviceExists && !input.deviceExists(device))) continue;
    found.push_back({number, device, device});
  }
  // Stable, so two reported devices that share a number keep their reported order.
  std::stable_sort(found.begin(), found.end(),
                   [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });

  PortList list;
  list.PortTable[0] = {0, "", FixedWidth(kTcpPortText, kPortTextWidth)};
  std::size_t used = 0;
  for (const auto& entry : found) {
    // At most 256 ports fit after the TCP entry; entries past PortCount keep number 999.
    if (used + 1 >= kPortTableSize) break;  // the table holds 256 ports; more are not listed
    list.PortTable[++used] = {entry.number, entry.device, PortText(entry.number, entry.text)};
  }
  list.PortCount = static_cast<int>(used);
  return list;
}

std::vector<DetectedPort> EnumerateSerialPorts() {
  std::vector<DetectedPort> ports;
  sp_port** raw = nullptr;
  if (sp_list_ports(&raw) != SP_OK || raw == nullptr) return ports;
  // The list from sp_list_ports is freed by sp_free_port_list on every return path.
  const std::unique_ptr<sp_port*, void (*)(sp_port**)> owned(raw, sp_free_port_list);
  for (sp_port** it = raw; *it != nullptr; ++it) {
    const std::string name = TextOrEmpty(sp_get_port_name(*it));
    if (!name.empty()) ports.push_back({name, FriendlyName(*it)});
  }
  return ports;
}

PortList BuildPortList(const fs::path& dir) {
  PortListInput input;
  input.detected = EnumerateSerialPorts();
  input.map = LoadPortMap(dir);
  input.deviceExists = [](const std::string& device) {
    std::error_code error;
    // The error_code form returns false instead of throwing when the check fails, so such a device
    // counts as absent.
    return fs::exists(device, error);
  };
  bool mapChanged = false;
  PortList list = ComposePortList(input, mapChanged);
  if (mapChanged) SavePortMap(dir, input.map);
  return list;
}

}  // namespace kelmos
