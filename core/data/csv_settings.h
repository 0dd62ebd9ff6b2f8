#pragma once
// The CSV format of every file the downloads write: the decimal and field separators and
// the date mask, kept in KELMOS_CSV.CFG of the working directory as one 8-byte record.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/bytes.h"
#include "base/language.h"
#include "base/runtime.h"

namespace kelmos {

inline constexpr const char* kCsvSettingsFileName = "KELMOS_CSV.CFG";
inline constexpr std::size_t kCsvSettingsLength = 8;

struct CsvSettings {
  // 0: decimal point and comma between fields; any other value: decimal comma and
  // semicolon between fields (the dialog writes 1).
  std::int32_t CsvSeparators = 0;
  // 0: "DD.MM.YYYY"; any other value: "MM/DD/YYYY" (the dialog writes 1).
  std::int32_t CsvDateFormat = 0;

  char DecimalSeparator() const { return CsvSeparators == 0 ? '.' : ','; }
  char FieldSeparator() const { return CsvSeparators == 0 ? ',' : ';'; }
  std::string DateMask() const { return CsvDateFormat == 0 ? "DD.MM.YYYY" : "MM/DD/YYYY"; }
  // The time of day is written the same way in every format.
  static std::string TimeMask() { return "HH:NN:SS"; }

  std::array<std::uint8_t, kCsvSettingsLength> ToBytes() const;
  // Reads the first 8 bytes of record; record must hold at least 8.
  static CsvSettings FromBytes(ByteView record);
};

enum class CsvSettingsOutcome {
  Done,     // read or stored
  Damaged,  // the file was shorter than one record: the defaults apply and are written
  Failed,   // the file could not be read or written (a directory, no permission, a full disk)
};

// Mode 0 loads the settings from KELMOS_CSV.CFG of dir (a missing file gives the defaults
// 0/0, which are then written); any other mode stores them. Bytes after the first record
// are kept. A damaged file and a failure are shown in a stop box naming the file (in the
// language given, else in German); on a failure the settings stay as they were.
CsvSettingsOutcome GetSetCSV(const Runtime& rt, CsvSettings& settings, int mode,
                             const std::filesystem::path& dir = ".", const Language* language = nullptr);

}  // namespace kelmos
