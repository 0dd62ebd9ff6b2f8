#pragma once
// The logger's three kinds of condition as text: special measured values, critical error
// numbers and the status word of a mean-value record; and the status file SC.DAT in which
// the status words of downloaded records are kept.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/runtime.h"

namespace kelmos {

class Language;

// A measured value above this (strictly) is a code for the channel's condition.
inline constexpr double kSpecialValueThreshold = 9999900.0;
inline constexpr int kPowerOnMarker = 9999951;

// A value as text: a special code by its name ("? code ?" for a code without one, special
// = 1), else the value rounded to decimals (half to even) with that many digits after the
// point; 0..6 decimals have a mask of their own, any other number shows one decimal.
std::string Value_Format(float value, int decimals, int& special);

// The text of a critical error number: German built in, otherwise FELDINIT KELMOS_Err_n.
std::string Error_Format(int number, const Language& language);

// The names of the set bits of a status word, bit 0 first, each followed by five blanks;
// bits 4 to 7 have other names when the rain flag is set.
std::string Status_Format(std::uint16_t statusWord, std::uint8_t rainFlag);

// Rain flag of a station: 1 in operating mode 3, else 0.
std::uint8_t RainFlagOfOperatingMode(int operatingMode);

// One record of SC.DAT, 14 bytes, little-endian, no padding.
struct StatusRecord {
  static constexpr std::size_t kSize = 14;
  double time = 0;                  // end of the mean-value interval, OLE date
  std::uint16_t stationNumber = 0;
  std::uint16_t statusWord = 0;
  std::uint8_t rainFlag = 0;
  std::uint8_t firstOfDownload = 0;  // 1 for the first status record of a download

  Bytes Pack() const;
  static StatusRecord Unpack(ByteView bytes);  // bytes: at least 14
  bool operator==(const StatusRecord&) const = default;
};

inline constexpr std::string_view kStatusFileName = "SC.DAT";
inline constexpr std::string_view kStatusScratchFileName = "SC.XXX";
inline constexpr std::size_t kStatusFileMaxRecords = 10000;
// When full, records 5000..10000 are kept and the new one follows them.
inline constexpr std::size_t kStatusFileFirstKept = 5000;

// The status record of a mean-value record; counter counts the records of one download (the
// caller starts it at 0; the first one is marked) and is increased.
StatusRecord StatusRecordOf(std::uint16_t statusWord, double time, std::uint16_t stationNumber, int& counter,
                            int rainFlag);
// Appends the record to workDir/SC.DAT as ML_Store_Status does.
bool AppendStatusRecord(const Runtime& rt, const std::filesystem::path& workDir, const StatusRecord& record);

// Appends a status record to workDir/SC.DAT; counter counts the records of one download
// (the caller starts it at 0) and is increased; the record takes the rain flag's low byte. A full file is shortened to its newest
// 5001 records plus the new one. A file fault is written to the debug output and the
// procedure goes on with its next step; the result is false then, so a download can say
// that the status file could not be written.
bool ML_Store_Status(const Runtime& rt, const std::filesystem::path& workDir, std::uint16_t statusWord,
                     double time, std::uint16_t stationNumber, int& counter, int rainFlag);

// False when workDir holds an SC.DAT that cannot be read (a directory in its place, no
// permission); a missing file is an empty one.
bool StatusFileReadable(const std::filesystem::path& workDir);
// The message that names an SC.DAT that cannot be read; nothing when it can be read or is
// missing. German without a language.
std::optional<std::string> StatusFileProblemText(const Language* language, const std::filesystem::path& workDir);

// The whole records of SC.DAT in order; empty when the file is missing. A partial record
// at the end is left out.
std::vector<StatusRecord> ReadStatusFile(const std::filesystem::path& workDir);

}  // namespace kelmos
