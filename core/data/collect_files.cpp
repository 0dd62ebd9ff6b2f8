#include "data/collect_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/bytes.h"
#include "base/file_replace.h"
#include "base/ole_date.h"

namespace kelmos {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLastRecordKey = "last";
constexpr const char* kFileKey = "file";
constexpr const char* kDirKey = "dir";

}  // namespace

bool IsCollectedFileName(const std::string& name) {
  static const std::regex kName(R"(\d{4}-\d{2}(-\d+)?\.csv)");
  return std::regex_match(name, kName);
}

CollectLock::CollectLock(const fs::path& dataDir) {
  std::error_code error;
  fs::create_directories(dataDir / "collect", error);
  fd_ = ::open((dataDir / "collect" / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
    if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (!name.empty() && name.front() == '.') name.front() = '_';
  return name.empty() ? "_" : name;
}

std::string MeanLineMonth(double time) {
  CalendarTime t = CalendarFromOle(time);
  if (t.hour == 0 && t.minute == 0 && t.second == 0) t = CalendarFromOle(time - 0.5);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", t.year, t.month);
  return text;
}

fs::path CollectStateFile(const fs::path& dataDir, const std::string& folder) {
  return dataDir / "collect" / (folder + ".state");
}

std::optional<CollectState> ReadCollectState(const fs::path& file) {
  CollectState state;
  std::error_code error;
  if (!fs::exists(file, error)) return state;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == kLastRecordKey) {
      double t = 0;
      if (!(words >> t)) return std::nullopt;
      state.lastRecord = t;
    } else if (key == kFileKey) {
      std::uintmax_t length = 0;
      std::string name;
      if (!(words >> length) || !std::getline(words >> std::ws, name) || name.empty()) return std::nullopt;
      state.files[name] = length;
    } else if (key == kDirKey) {
      std::getline(words >> std::ws, state.dir);
    } else if (!key.empty()) {
      return std::nullopt;
    }
  }
  return state;
}

bool WriteCollectState(const fs::path& file, const CollectState& state) {
  std::ostringstream out;
  out.precision(17);
  if (!state.dir.empty()) out << kDirKey << ' ' << state.dir << '\n';
  if (state.lastRecord) out << kLastRecordKey << ' ' << *state.lastRecord << '\n';
  for (const auto& [name, length] : state.files) out << kFileKey << ' ' << length << ' ' << name << '\n';
  const std::string text = out.str();
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  return ReplaceFile(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void RestoreCollectFiles(const fs::path& stationDir, const CollectState& state) {
  std::error_code error;
  if (!fs::exists(stationDir, error)) return;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stationDir, error)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), stationDir, error);
    if (!IsCollectedFileName(relative.filename().string())) continue;
    const auto known = state.files.find(relative.generic_string());
    if (known != state.files.end() && entry.file_size() > known->second) fs::resize_file(entry.path(), known->second, error);
  }
}

}  // namespace kelmos
