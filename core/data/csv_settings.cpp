#include "data/csv_settings.h"

#include <exception>
#include <ios>

#include "base/file_replace.h"

namespace kelmos {

std::array<std::uint8_t, kCsvSettingsLength> CsvSettings::ToBytes() const {
  std::array<std::uint8_t, kCsvSettingsLength> record{};
  WriteU32LE(record, 0, static_cast<std::uint32_t>(CsvSeparators));
  WriteU32LE(record, 4, static_cast<std::uint32_t>(CsvDateFormat));
  return record;
}

CsvSettings CsvSettings::FromBytes(ByteView record) {
  CsvSettings settings;
  settings.CsvSeparators = static_cast<std::int32_t>(ReadU32LE(record, 0));
  settings.CsvDateFormat = static_cast<std::int32_t>(ReadU32LE(record, 4));
  return settings;
}

namespace {

void StoreCsvSettings(const Runtime& rt, const CsvSettings& settings, const std::filesystem::path& file) {
  const WorkingDirectoryLock lock(file.parent_path(), rt.clock);
  if (!WriteBytesAt(file, 0, settings.ToBytes())) {
    throw std::ios_base::failure("cannot write " + file.string());
  }
}

}  // namespace

void GetSetCSV(const Runtime& rt, CsvSettings& settings, int mode, const std::filesystem::path& dir) {
  try {
    const std::filesystem::path file = dir / kCsvSettingsFileName;
    if (mode != 0) {
      StoreCsvSettings(rt, settings, file);
      return;
    }
    const auto content = ReadWholeFile(file);
    if (!content && std::filesystem::exists(file)) throw std::ios_base::failure("cannot read " + file.string());
    if (content && content->size() >= kCsvSettingsLength) {
      settings = CsvSettings::FromBytes(*content);
      return;
    }
    settings = CsvSettings{};
    StoreCsvSettings(rt, settings, file);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "GetSetCSV");
  }
}

}  // namespace kelmos
