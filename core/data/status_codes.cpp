/*
 * Turns logger readings into text and keeps the status file. Value_Format turns a measured value
 * into fixed-point text or the name of a special code. Error_Format and Status_Format name
 * critical errors and status bits. Status records are packed as little-endian fields and appended
 * to the status file under the working-directory lock. When the file is full, the next append
 * writes its newest records plus the new one to a scratch file, which replaces it by a rename.
 * Reading parses the whole records and ignores a partial one at the end.
 */
#include "data/status_codes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <ios>
#include <optional>
#include <system_error>

#include "base/file_problems.h"
#include "base/file_replace.h"
#include "base/half_even.h"
#include "base/language.h"

namespace kelmos {

namespace fs = std::filesystem;

namespace {

// ---- numbers as text ------------------------------------------------------------

struct SpecialValueName {
  int code;
  std::string_view text;
};

// Codes are compared after rounding to an integer; a code above the threshold that is not listed
// is shown as "? code ?".
constexpr std::array<SpecialValueName, 16> kSpecialValueNames{{
    {9999901, "Open-Ch"},    {9999902, "No-S-Da"},   {9999903, "Ov-Flow"},    {9999914, "Power_F"},
    {9999917, "TimeSet"},    {9999918, "Un-Flow"},   {9999919, "No-Value"},   {9999920, "mA-Switch"},
    {9999921, "Un-Range"},   {9999922, "Ov-Range"},  {9999923, "Ch-Off"},     {9999924, "No-M-Range"},
    {9999925, "Tx-Err-TB"},  {9999930, "DV-Sys-Err"}, {9999931, "FP-Err"},    {kPowerOnMarker, "Power_On"},
}};

// Beyond this a scaled value no longer fits the integer formatting below.
constexpr double kLargestScaled = 9.0e15;
constexpr int kMaxRoundingDecimals = 15;

// "#0", "#0.0", "#0.00" ...: at least one digit before the point, exactly `decimals` after
// it, "-" in front of a negative value. The value is rounded half to even first.
std::string FormatFixed(double value, int decimals) {
  // rounded is the value times 10^decimals as a whole number. Values too large for that go to
  // snprintf instead.
  const std::optional<double> rounded = ScaledHalfEven(value, decimals, kLargestScaled);
  if (!rounded) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
  }
  // Example: -3.14159 with 2 decimals gives -314. The magnitude splits into 3 and 14, giving
  // "-3.14". 0.05 gives 5, whose fraction is padded to "05", giving "0.05". A value rounding to 0
  // loses its minus sign.
  const auto whole = static_cast<long long>(*rounded);
  long long divisor = 1;
  for (int i = 0; i < decimals; ++i) divisor *= 10;
  const long long magnitude = whole < 0 ? -whole : whole;
  std::string text = whole < 0 ? "-" : "";
  text += std::to_string(magnitude / divisor);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % divisor);
    text += '.';
    text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

constexpr int kLargestMaskDecimals = 6;
constexpr int kFallbackMaskDecimals = 1;

// ---- critical errors ------------------------------------------------------------

struct ErrorText {
  int number;
  std::string_view german;
  std::string_view key;
};

// Looked up by number; a number not listed uses kUnknownError.
constexpr std::array<ErrorText, 11> kErrorTexts{{
    {0, "KELMOS antwortet nicht!", "KELMOS_Err_1"},
    {1, "KELMOS: Externes SRAM defekt!", "KELMOS_Err_2"},
    {2, "KELMOS: SubClock-System ausgefallen!", "KELMOS_Err_3"},
    {3, "KELMOS: RTC defekt!", "KELMOS_Err_4"},
    {4, "KELMOS: Erfassungsmodul 1 kann nicht konfiguriert werden!", "KELMOS_Err_5"},
    {5, "KELMOS: Erfassungsmodul 2 kann nicht konfiguriert werden!", "KELMOS_Err_6"},
    {6, "KELMOS: Konfiguration von Erfassungsmodul 1 kann nicht abgerufen werden!", "KELMOS_Err_7"},
    {7, "KELMOS: Konfiguration von Erfassungsmodul 2 kann nicht abgerufen werden!", "KELMOS_Err_8"},
    {8, "KELMOS: Die CF ist voll und kann nicht gelöscht werden!", "KELMOS_Err_9"},
    {15, "KELMOS  BUSY !!!", "KELMOS_Err_10"},
    {255, "KELMOS: Es liegt kein kritischer Fehler vor!", "KELMOS_Err_11"},
}};
constexpr ErrorText kUnknownError{-1, "KELMOS: ???", "KELMOS_Err_12"};

// ---- status word ----------------------------------------------------------------

constexpr std::array<std::string_view, 16> kStatusBitNames{
    "POWER_ON",
    "RESET_DV_CONFIGURATION",
    "RESTORE_EM_CONFIGURATION",
    "RTC_DATETIME_CHANGED",
    "MLB_CHECKSUM_ERROR",
    "MLB_MEMORY_DATATRANSFER_TIMEOUT",
    "MLB_MEMORY_DATATRANSFER_FAILED",
    "MLB_REALTIME_DATATRANSFER_FAILED",
    "SAVE_DATA_FAILED",
    "MEMORY_BUFFER_OVERFLOW",
    "RAIN_BUFFER_OVERFLOW",
    "CF_ILLEGAL_PUSH_PULL",
    "CF_NO_CARD",
    "CF_CLEAN_UP",
    "SRAM_FLASH_CONFIG_MISMATCH",
    "RTC_SOFTCLOCK_OUT_OF_SYNC",
};
// Bits 4..7 of a precipitation station.
constexpr std::size_t kFirstRainBit = 4;
// Replace the names of bits 4 to 7 when the station works in the rain operating mode.
constexpr std::array<std::string_view, 4> kRainBitNames{
    "STS_RAIN_ERR_MODEM", "STS_RAIN_NO_CONNECT", "STS_RAIN_NO_PC_ACK", "-----"};
constexpr std::string_view kStatusNameSeparator = "     ";
constexpr int kRainOperatingMode = 3;

// ---- status file ----------------------------------------------------------------

// An open file descriptor, closed when it goes.
class FileHandle {
 public:
  // O_CLOEXEC keeps the descriptor out of started programs; 0644 applies only when O_CREAT creates
  // the file.
  FileHandle(const fs::path& file, int flags) : fd_(::open(file.c_str(), flags | O_CLOEXEC, 0644)) {
    if (fd_ < 0) throw fs::filesystem_error("open", file, std::error_code(errno, std::generic_category()));
  }
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  std::size_t Length() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) throw std::ios_base::failure("fstat");
    return static_cast<std::size_t>(info.st_size);
  }
  // Loops until all bytes are written, retrying after an interrupted call. An error or a
  // zero-length write throws, so a returned write is complete.
  void WriteAt(std::size_t offset, ByteView bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::ios_base::failure("write");
      done += static_cast<std::size_t>(n);
    }
  }
  // A file that ends before offset + count throws, because pread then returns 0.
  Bytes ReadAt(std::size_t offset, std::size_t count) const {
    Bytes bytes(count);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::ios_base::failure("read");
      done += static_cast<std::size_t>(n);
    }
    return bytes;
  }
  void Sync() const {
    if (::fsync(fd_) != 0) throw std::ios_base::failure("fsync");
  }

 private:
  int fd_;
};

// The directory is synced so that the rename is on the disk. A directory that cannot be opened is
// silently skipped.
void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Replaces a full status file by its records 5000..10000 and the new record. The new file
// is written and flushed as SC.XXX and then renamed over SC.DAT, so a crash at any moment
// leaves either the old file or the new one whole (deleting SC.DAT before the rename
// would leave no status file at all for a moment).
void ShortenStatusFile(const fs::path& workDir, const FileHandle& statusFile, ByteView record) {
  // Records are counted from 1, so record kStatusFileFirstKept starts at offset
  // (kStatusFileFirstKept - 1) * kSize.
  const std::size_t keptRecords = kStatusFileMaxRecords - kStatusFileFirstKept + 1;  // 5001
  Bytes content = statusFile.ReadAt((kStatusFileFirstKept - 1) * StatusRecord::kSize,
                                    keptRecords * StatusRecord::kSize);
  content.insert(content.end(), record.begin(), record.end());
  const fs::path scratch = workDir / kStatusScratchFileName;
  {
    const FileHandle scratchFile(scratch, O_WRONLY | O_CREAT | O_TRUNC);
    scratchFile.WriteAt(0, content);
    scratchFile.Sync();
  }
  // The scratch file is synced and closed before the rename, so SC.DAT only ever names a whole
  // file.
  fs::rename(scratch, workDir / kStatusFileName);
  SyncDirectory(workDir);
}

}  // namespace

// special tells the caller whether the text is a code name (1) or a number (0).
std::string Value_Format(float value, int decimals, int& special) {
  const double v = value;
  if (v > kSpecialValueThreshold) {
    special = 1;
    const double code = RoundHalfEven(v, 0, kLargestScaled);
    for (const SpecialValueName& name : kSpecialValueNames) {
      if (code == name.code) return std::string(name.text);
    }
    return "? " + FormatFixed(code, 0) + " ?";
  }
  special = 0;
  // Example: decimals 8 and 1.23456789 skip the own mask. The value is first rounded to 8
  // decimals, then shown with one, giving "1.2". Negative decimals skip the first rounding.
  if (decimals >= 0 && decimals <= kLargestMaskDecimals) return FormatFixed(v, decimals);
  // No mask of its own: rounded to the asked decimals first, then shown with one.
  const double rounded = decimals > 0 && decimals <= kMaxRoundingDecimals ? RoundHalfEven(v, decimals, kLargestScaled) : v;
  return FormatFixed(rounded, kFallbackMaskDecimals);
}

// The last table entry with the number wins. The German text is the default when the language has
// no caption for the key.
std::string Error_Format(int number, const Language& language) {
  const ErrorText* entry = &kUnknownError;
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) entry = &e;
  }
  return language.Caption("FELDINIT", entry->key, entry->german);
}

// Each set bit adds its name and a separator, including after the last name. Example: word 0x0011
// with the rain flag gives "POWER_ON     STS_RAIN_ERR_MODEM     ".
std::string Status_Format(std::uint16_t statusWord, std::uint8_t rainFlag) {
  std::string text;
  for (std::size_t bit = 0; bit < kStatusBitNames.size(); ++bit) {
    if ((statusWord & (1U << bit)) == 0) continue;
    const bool rainName = rainFlag != 0 && bit >= kFirstRainBit && bit < kFirstRainBit + kRainBitNames.size();
    text += rainName ? kRainBitNames[bit - kFirstRainBit] : kStatusBitNames[bit];
    text += kStatusNameSeparator;
  }
  return text;
}

std::uint8_t RainFlagOfOperatingMode(int operatingMode) {
  return operatingMode == kRainOperatingMode ? 1 : 0;
}

// Time at offset 0, station at 8, word at 10, flags at 12 and 13; bytes after them stay zero.
Bytes StatusRecord::Pack() const {
  Bytes bytes(kSize, 0);
  WriteF64LE(bytes, 0, time);
  WriteU16LE(bytes, 8, stationNumber);
  WriteU16LE(bytes, 10, statusWord);
  bytes[12] = rainFlag;
  bytes[13] = firstOfDownload;
  return bytes;
}

StatusRecord StatusRecord::Unpack(ByteView bytes) {
  StatusRecord r;
  r.time = ReadF64LE(bytes, 0);
  r.stationNumber = ReadU16LE(bytes, 8);
  r.statusWord = ReadU16LE(bytes, 10);
  r.rainFlag = bytes[12];
  r.firstOfDownload = bytes[13];
  return r;
}

// Only the first record for a counter starting at 0 is marked as the first of a download. The
// counter is then raised so the caller's later records are not.
StatusRecord StatusRecordOf(std::uint16_t statusWord, double time, std::uint16_t stationNumber, int& counter,
                            int rainFlag) {
  StatusRecord r;
  r.time = time;
  r.stationNumber = stationNumber;
  r.statusWord = statusWord;
  // Only the low byte of rainFlag is stored.
  r.rainFlag = static_cast<std::uint8_t>(rainFlag & 0xFF);
  r.firstOfDownload = counter == 0 ? 1 : 0;
  ++counter;
  return r;
}

// Every fault, from the lock to the file writes, is logged and returns false instead of throwing.
bool AppendStatusRecord(const Runtime& rt, const fs::path& workDir, const StatusRecord& r) {
  try {
    const Bytes record = r.Pack();
    // Shared with other programs in the same working directory: one writer at a time.
    const WorkingDirectoryLock lock(workDir, rt.clock);
    const FileHandle statusFile(workDir / kStatusFileName, O_RDWR | O_CREAT);
    // A partial record at the end is overwritten by the next whole one.
    const std::size_t next = statusFile.Length() / StatusRecord::kSize + 1;
    // Example: three whole records plus a partial one give next = 4. The write at offset 3 * kSize
    // then overwrites the partial record.
    if (next <= kStatusFileMaxRecords) {
      statusFile.WriteAt((next - 1) * StatusRecord::kSize, record);
      // On the disk before the caller goes on: the collection's position moves past the
      // record's entry only after this returns. Status entries are rare; the sync costs little.
      statusFile.Sync();
    } else {
      // Reached when the file already holds kStatusFileMaxRecords records.
      ShortenStatusFile(workDir, statusFile, record);
    }
    return true;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Store_Status");
    return false;
  }
}

bool ML_Store_Status(const Runtime& rt, const fs::path& workDir, std::uint16_t statusWord, double time,
                     std::uint16_t stationNumber, int& counter, int rainFlag) {
  return AppendStatusRecord(rt, workDir, StatusRecordOf(statusWord, time, stationNumber, counter, rainFlag));
}

bool StatusFileReadable(const fs::path& workDir) {
  const fs::path file = workDir / kStatusFileName;
  std::error_code error;
  // A status file that does not exist counts as readable. One that exists must be readable as a
  // whole.
  return (!fs::exists(file, error) && !error) || ReadWholeFile(file).has_value();
}

std::optional<std::string> StatusFileProblemText(const Language* language, const fs::path& workDir) {
  // Empty when the file is readable; otherwise the unreadable-file text for the status file's
  // path.
  if (StatusFileReadable(workDir)) return std::nullopt;
  return FileProblemText(language, FileProblem::Unreadable, workDir / kStatusFileName);
}

std::vector<StatusRecord> ReadStatusFile(const fs::path& workDir) {
  std::vector<StatusRecord> records;
  const std::optional<Bytes> content = ReadWholeFile(workDir / kStatusFileName);
  // A missing or unreadable file gives no records.
  if (!content) return records;
  const ByteView bytes(*content);
  // A partial record at the end is not read.
  for (std::size_t at = 0; at + StatusRecord::kSize <= bytes.size(); at += StatusRecord::kSize) {
    records.push_back(StatusRecord::Unpack(bytes.subspan(at, StatusRecord::kSize)));
  }
  return records;
}

}  // namespace kelmos
