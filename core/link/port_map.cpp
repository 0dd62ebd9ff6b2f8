/*
 * Keeps a map from COM numbers to serial device paths in a text file, so that a device keeps its
 * number from one run to the next. ScanSerialDevices collects ttyS numbers and serial/by-id paths
 * under a device root. When no file exists, the map is seeded with COM n+1 for each ttyS n; every
 * load then gives each by-id path not yet mapped the lowest free number. The file is parsed line
 * by line with bad lines counted, and is rewritten through a temporary file and rename only when
 * it was just created or gained entries and had no problem.
 */
#include "link/port_map.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/file_replace.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Returns a view into the same text, without copying.
std::string_view TrimSpace(std::string_view text) {
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithComIgnoringCase(std::string_view text) {
  if (text.size() < 3) return false;
  return std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
         std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(text[2])) == 'M';
}

// "COMn" -> n; 0 when the key is not a COM name with a positive number.
int ComNumber(std::string_view key) {
  if (!StartsWithComIgnoringCase(key)) return 0;
  const std::string_view digits = TrimSpace(key.substr(3));
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || end != digits.data() + digits.size() || number <= 0) return 0;
  return number;
}

// Number of a "ttyS<n>" entry name; -1 for any other name.
int TtySNumber(const std::string& name) {
  // "ttyS0" gives 0; "ttyS", "ttyS1a" and "ttySUSB0" give -1.
  if (name.rfind("ttyS", 0) != 0 || name.size() == 4) return -1;
  int number = 0;
  const char* first = name.data() + 4;
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, number);
  return (error == std::errc{} && end == last) ? number : -1;
}

// Lowest number from 1 up not yet used, so gaps are filled: numbers 1, 2 and 4 give 3.
int NextFreeNumber(const PortMap& map) {
  int number = 1;
  while (map.count(number) != 0) ++number;
  return number;
}

bool Contains(const PortMap& map, const std::string& device) {
  // Exact string comparison against every mapped device.
  return std::any_of(map.begin(), map.end(), [&](const auto& entry) { return entry.second == device; });
}

// Paths of the entries of a directory; none when it cannot be read.
std::vector<fs::path> Entries(const fs::path& dir) {
  std::vector<fs::path> paths;
  std::error_code error;
  // An error ends the listing, so the paths read before it are still returned.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    paths.push_back(it->path());
  }
  return paths;
}

}  // namespace

SerialDevices ScanSerialDevices(const fs::path& devRoot) {
  SerialDevices found;
  for (const auto& path : Entries(devRoot)) {
    const int n = TtySNumber(path.filename().string());
    if (n >= 0) found.ttyS.push_back(n);
  }
  for (const auto& path : Entries(devRoot / "serial" / "by-id")) found.byId.push_back(path.string());
  // Sorting makes AddNewDevices hand out numbers in path order rather than directory order.
  std::sort(found.ttyS.begin(), found.ttyS.end());
  std::sort(found.byId.begin(), found.byId.end());
  return found;
}

PortMap ParsePortMap(std::string_view text, int* badLines) {
  PortMap map;
  int bad = 0;
  std::istringstream lines{std::string(text)};
  std::string raw;
  while (std::getline(lines, raw)) {
    const std::string_view line = TrimSpace(raw);
    // Lines starting with ';' or '#' are comments; TrimSpace also removes a CR left by getline.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    const auto equals = line.find('=');
    const int number = equals == std::string_view::npos ? 0 : ComNumber(TrimSpace(line.substr(0, equals)));
    const std::string_view device = equals == std::string_view::npos ? "" : TrimSpace(line.substr(equals + 1));
    // A line is bad without "=", without a valid COM name, with an empty device or with a NUL; bad
    // lines are counted, not kept.
    if (number == 0 || device.empty() || device.find('\0') != std::string_view::npos) {
      ++bad;
      continue;
    }
    // emplace keeps the first entry when a number repeats.
    map.emplace(number, std::string(device));
  }
  if (badLines != nullptr) *badLines = bad;
  return map;
}

std::string FormatPortMap(const PortMap& map) {
  // The header line starts with ';', so ParsePortMap skips it when the file is read back.
  std::string text = "; COM number = serial device; a device keeps its number\n";
  for (const auto& [number, device] : map) {
    text += "COM" + std::to_string(number) + "=" + device + "\n";
  }
  return text;
}

PortMap SeedPortMap(const SerialDevices& present) {
  PortMap map;
  // ttyS n becomes COM n+1: ttyS0 is COM1.
  for (const int n : present.ttyS) map.emplace(n + 1, "/dev/ttyS" + std::to_string(n));
  return map;
}

bool AddNewDevices(PortMap& map, const SerialDevices& present) {
  bool added = false;
  // Only by-id paths are added here; ttyS devices enter the map only through seeding.
  for (const auto& device : present.byId) {
    if (Contains(map, device)) continue;
    map.emplace(NextFreeNumber(map), device);
    added = true;
  }
  return added;
}

PortMap LoadPortMap(const fs::path& dir, const SerialDevices& present, std::optional<FileProblem>* problem) {
  const fs::path file = dir / kPortMapFileName;
  std::optional<FileProblem> found;
  std::error_code error;
  // An error from exists counts as existing, so an uncertain check never reseeds; reading then
  // decides and may report Unreadable.
  const bool existed = fs::exists(file, error) || error;
  PortMap map;
  if (!existed) {
    map = SeedPortMap(present);
  } else if (const std::optional<Bytes> content = ReadWholeFile(file)) {
    int badLines = 0;
    map = ParsePortMap(std::string_view(reinterpret_cast<const char*>(content->data()), content->size()), &badLines);
    // A damaged file's good lines are still used.
    if (badLines > 0) found = FileProblem::Damaged;
  } else {
    found = FileProblem::Unreadable;
  }
  const bool added = AddNewDevices(map, present);
  // A damaged or unreadable file is never overwritten, even when new devices were added in memory.
  if (!found && (!existed || added)) SavePortMap(dir, map);
  if (problem != nullptr) *problem = found;
  return map;
}

PortMap LoadPortMap(const fs::path& dir, std::optional<FileProblem>* problem) {
  return LoadPortMap(dir, ScanSerialDevices(), problem);
}

bool SavePortMap(const fs::path& dir, const PortMap& map) {
  const fs::path file = dir / kPortMapFileName;
  fs::path temporary = file;
  // The temporary name carries the process id and sits beside the target for the rename.
  temporary += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << FormatPortMap(map);
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  // The rename replaces the old file in one step; on failure the temporary file is removed and the
  // old file stays.
  fs::rename(temporary, file, error);
  if (!error) return true;
  std::error_code ignored;
  fs::remove(temporary, ignored);
  return false;
}

std::string DeviceForPort(const PortMap& map, int n) {
  const auto found = map.find(n);
  // A number without an entry gives an empty string.
  return found == map.end() ? std::string() : found->second;
}

}  // namespace kelmos
