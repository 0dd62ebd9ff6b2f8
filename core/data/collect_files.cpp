/*
 * Keeps the disk bookkeeping of unattended collection: a lock per data directory, the naming of
 * months, and a per-station state file of key-value lines. ReadCollectState parses each line with
 * ReadStateLine and rejects the whole file on any unknown or malformed line. WriteCollectState
 * writes the same keys back and hands the text to ReplaceFile. RestoreCollectFiles cuts each
 * collected CSV file back to the length the state recorded for it, dropping bytes appended after
 * the state was last written.
 */
#include "data/collect_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/bytes.h"
#include "base/file_replace.h"
#include "base/ole_date.h"

namespace kelmos {
namespace fs = std::filesystem;

namespace {

// The first word of every state line is one of these keys, and the rest of the line is the key's
// value.
constexpr const char* kLastRecordKey = "last";
constexpr const char* kFileKey = "file";
constexpr const char* kDirKey = "dir";
constexpr const char* kEventMonthKey = "eventmonth";
constexpr const char* kLastEventKey = "event";
constexpr const char* kPendingStatusKey = "status";

// One line of the state file into state; false for a line that is not one of the state's.
bool ReadStateLine(const std::string& line, CollectState& state) {
  std::istringstream words(line);
  std::string key;
  words >> key;
  // A blank line is accepted and changes nothing.
  if (key.empty()) return true;
  if (key == kLastRecordKey) {
    double t = 0;
    if (!(words >> t)) return false;
    state.lastRecord = t;
  } else if (key == kFileKey) {
    std::uintmax_t length = 0;
    std::string name;
    // The name takes the rest of the line after the length, so it may contain spaces. A later line
    // for the same name overwrites the earlier length.
    if (!(words >> length) || !std::getline(words >> std::ws, name) || name.empty()) return false;
    state.files[name] = length;
  } else if (key == kDirKey) {
    // The directory takes the rest of the line, and an empty value is accepted.
    std::getline(words >> std::ws, state.dir);
  } else if (key == kEventMonthKey) {
    std::string month;
    words >> month;
    state.eventMonth = CollectMonthOfText(month);
    return state.eventMonth.has_value();
  } else if (key == kLastEventKey) {
    CollectEventPosition position;
    // A sameSecond count below 1 makes the whole line invalid.
    if (!(words >> position.time >> position.sameSecond) || position.sameSecond < 1) return false;
    state.lastEvent = position;
  } else if (key == kPendingStatusKey) {
    std::string hex;
    std::getline(words >> std::ws, hex);
    Bytes bytes;
    try {
      bytes = FromHex(hex);
    } catch (const std::invalid_argument&) {
      return false;
    }
    // The hex text must decode to exactly one status record.
    if (bytes.size() != StatusRecord::kSize) return false;
    state.pendingStatus = StatusRecord::Unpack(bytes);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool IsCollectedFileName(const std::string& name) {
  // The pattern matches names such as "2024-05.csv" or "2024-05-3.csv", and regex_match requires
  // the whole name to match.
  static const std::regex kName(R"(\d{4}-\d{2}(-\d+)?\.csv)");
  return std::regex_match(name, kName);
}

CollectLock::CollectLock(const fs::path& dataDir) {
  std::error_code error;
  fs::create_directories(dataDir / "collect", error);
  fd_ = ::open((dataDir / "collect" / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // With LOCK_NB, a lock held elsewhere makes flock fail at once. fd_ then becomes -1, the same as
  // when open fails. The lock lasts as long as fd_ stays open.
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

CollectLock::~CollectLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string CollectFolderName(std::string_view stationName) {
  std::string name = TrimBlanks(stationName);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // "A/B" becomes "A_B", and control characters are replaced the same way.
    if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  // A leading dot becomes an underscore, so "." and ".." cannot result, and an empty name becomes
  // "_".
  if (!name.empty() && name.front() == '.') name.front() = '_';
  return name.empty() ? "_" : name;
}

std::string CollectMonthText(int yearMonth) {
  char text[16];
  // 202405 gives "2024-05".
  std::snprintf(text, sizeof text, "%04d-%02d", yearMonth / 100, yearMonth % 100);
  return text;
}

std::optional<int> CollectMonthOfText(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  int value = 0;
  // "2024-05" reads the digits 2, 0, 2, 4, 0, 5 into 202405.
  for (const std::size_t at : {0U, 1U, 2U, 3U, 5U, 6U}) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    value = value * 10 + (text[at] - '0');
  }
  // Month 00 or 13 is rejected, while any four-digit year is accepted.
  if (value % 100 < 1 || value % 100 > 12) return std::nullopt;
  return value;
}

int NextCollectMonth(int yearMonth) {
  // 202412 gives 202501, and 202405 gives 202406.
  return yearMonth % 100 == 12 ? (yearMonth / 100 + 1) * 100 + 1 : yearMonth + 1;
}

int CollectMonthOfTime(double time) {
  const CalendarTime t = CalendarFromOle(time);
  return t.year * 100 + t.month;
}

std::string MeanLineMonth(double time) {
  CalendarTime t = CalendarFromOle(time);
  // A time at exactly midnight is moved half a day back. So 1 June 00:00:00 belongs to month
  // 2024-05.
  if (t.hour == 0 && t.minute == 0 && t.second == 0) t = CalendarFromOle(time - 0.5);
  return CollectMonthText(t.year * 100 + t.month);
}

fs::path CollectStateFile(const fs::path& dataDir, const std::string& folder) {
  return dataDir / "collect" / (folder + ".state");
}

std::optional<CollectState> ReadCollectState(const fs::path& file) {
  CollectState state;
  std::error_code error;
  // A missing file gives an empty state, while a file that cannot be opened gives nothing.
  if (!fs::exists(file, error)) return state;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  while (std::getline(in, line)) {
    // One bad line rejects the whole file.
    if (!ReadStateLine(line, state)) return std::nullopt;
  }
  return state;
}

bool WriteCollectState(const fs::path& file, const CollectState& state) {
  std::ostringstream out;
  // Seventeen significant digits let the time values be read back as the same doubles.
  out.precision(17);
  if (!state.dir.empty()) out << kDirKey << ' ' << state.dir << '\n';
  if (state.lastRecord) out << kLastRecordKey << ' ' << *state.lastRecord << '\n';
  for (const auto& [name, length] : state.files) out << kFileKey << ' ' << length << ' ' << name << '\n';
  if (state.eventMonth) out << kEventMonthKey << ' ' << CollectMonthText(*state.eventMonth) << '\n';
  if (state.lastEvent) out << kLastEventKey << ' ' << state.lastEvent->time << ' ' << state.lastEvent->sameSecond << '\n';
  if (state.pendingStatus) out << kPendingStatusKey << ' ' << HexString(state.pendingStatus->Pack()) << '\n';
  const std::string text = out.str();
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // An error while creating the directory is ignored here, so only the result of ReplaceFile
  // decides success.
  return ReplaceFile(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void RestoreCollectFiles(const fs::path& stationDir, const CollectState& state) {
  std::error_code error;
  if (!fs::exists(stationDir, error)) return;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stationDir, error)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), stationDir, error);
    // Only files with collected names are touched. Their key is the path relative to the station
    // folder, written with forward slashes.
    if (!IsCollectedFileName(relative.filename().string())) continue;
    const auto known = state.files.find(relative.generic_string());
    // Only a file longer than its recorded length is shortened. Unknown files and files at or
    // below their recorded length stay as they are.
    if (known != state.files.end() && entry.file_size() > known->second) fs::resize_file(entry.path(), known->second, error);
  }
}

}  // namespace kelmos
