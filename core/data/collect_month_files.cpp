#include "data/collect_month_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "base/cp1252.h"

namespace kelmos {
namespace fs = std::filesystem;

namespace {

// The second line of a month file (its column header), CR LF included; empty when it has none.
Bytes SecondLine(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || !std::getline(in, line)) return {};
  line += '\n';
  return Bytes(line.begin(), line.end());
}

void AppendSynced(const fs::path& file, const Bytes& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw CollectFileFault("cannot open " + file.string());
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) throw CollectFileFault("cannot write " + file.string());
}

}  // namespace

Bytes CollectCsvBytes(const std::string& utf8) {
  Bytes bytes = Utf8ToCp1252(utf8);
  bytes.push_back('\r');
  bytes.push_back('\n');
  return bytes;
}

void SaveCollectState(const fs::path& stateFile, const CollectState& state) {
  if (!WriteCollectState(stateFile, state)) throw CollectFileFault("cannot write " + stateFile.string());
}

CollectMonthFiles::CollectMonthFiles(const fs::path& stationDir, std::string subfolder, const fs::path& stateFile,
                                     CollectState& state, Bytes stationLine, Bytes header)
    : dir_(subfolder.empty() ? stationDir : stationDir / subfolder),
      prefix_(subfolder.empty() ? "" : subfolder + "/"),
      stateFile_(stateFile),
      state_(state),
      stationLine_(std::move(stationLine)),
      header_(std::move(header)) {}

void CollectMonthFiles::Append(const std::string& month, const std::string& line,
                               const std::function<void(CollectState&)>& advance) {
  const std::string name = FileOfMonth(month);
  if (!state_.files.contains(prefix_ + name)) Adopt(name);
  std::uintmax_t& length = state_.files[prefix_ + name];
  Bytes bytes = length == 0 ? stationLine_ : Bytes{};
  if (length == 0) bytes.insert(bytes.end(), header_.begin(), header_.end());
  const Bytes record = CollectCsvBytes(line);
  bytes.insert(bytes.end(), record.begin(), record.end());
  AppendSynced(dir_ / name, bytes);
  length += bytes.size();
  advance(state_);
  SaveCollectState(stateFile_, state_);
}

// Records a new month file in the state before it is created, so a run after a crash knows
// the file as its own; a file of that name that the collection did not write is never
// written into.
void CollectMonthFiles::Adopt(const std::string& name) {
  std::error_code error;
  if (fs::exists(dir_ / name, error) || error)
    throw CollectFileFault((dir_ / name).string() + " exists and was not written by the collection");
  fs::create_directories(dir_, error);
  state_.files[prefix_ + name] = 0;
  SaveCollectState(stateFile_, state_);
}

// "<month>.csv", or "<month>-N.csv" from the first one whose header is this one's (or new).
std::string CollectMonthFiles::FileOfMonth(const std::string& month) {
  if (month == month_) return file_;
  month_ = month;
  for (int n = 1;; ++n) {
    file_ = month + (n == 1 ? "" : "-" + std::to_string(n)) + ".csv";
    const auto known = state_.files.find(prefix_ + file_);
    if (known == state_.files.end() || known->second == 0 || SecondLine(dir_ / file_) == header_) return file_;
  }
}

}  // namespace kelmos
