/*
 * Keeps the CSV format as an 8-byte little-endian record at the start of the settings file.
 * GetSetCSV either loads the record, writing the defaults when the file is missing or too short,
 * or stores the current settings. StoreCsvSettings writes under a working-directory lock and
 * reports any failure as false. Problems are shown through ShowFileProblem, and exceptions go to
 * the debug output under the name GetSetCSV.
 */
#include "data/csv_settings.h"

#include <exception>
#include <ios>

#include "base/file_problems.h"
#include "base/file_replace.h"

namespace kelmos {

std::array<std::uint8_t, kCsvSettingsLength> CsvSettings::ToBytes() const {
  std::array<std::uint8_t, kCsvSettingsLength> record{};
  // Bytes 0..3 hold CsvSeparators and bytes 4..7 hold CsvDateFormat; the cast keeps the bit
  // pattern, so -1 is stored as FF FF FF FF.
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

bool StoreCsvSettings(const Runtime& rt, const CsvSettings& settings, const std::filesystem::path& file) {
  try {
    // The lock is released when this scope ends, whether the write returns or throws.
    const WorkingDirectoryLock lock(file.parent_path(), rt.clock);
    // Writing at offset 0 replaces only the record and leaves any later bytes of the file as they
    // were.
    return WriteBytesAt(file, 0, settings.ToBytes());
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "GetSetCSV");
    return false;
  }
}

CsvSettingsOutcome LoadCsvSettings(const Runtime& rt, CsvSettings& settings, const std::filesystem::path& file,
                                   const Language* language) {
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  // The file is read only when it exists, so a missing file gives no content without showing a
  // problem box.
  const auto content = exists ? ReadWholeFile(file) : std::nullopt;
  if (exists && !content) {
    ShowFileProblem(rt, language, FileProblem::Unreadable, file);
    return CsvSettingsOutcome::Failed;
  }
  // A longer file is accepted, and only its first 8 bytes are used.
  if (content && content->size() >= kCsvSettingsLength) {
    settings = CsvSettings::FromBytes(*content);
    return CsvSettingsOutcome::Done;
  }
  settings = CsvSettings{};
  if (!StoreCsvSettings(rt, settings, file)) {
    ShowFileProblem(rt, language, FileProblem::Unwritable, file);
    return CsvSettingsOutcome::Failed;
  }
  // A missing file ends as Done with the defaults written and no box; a file that was too short
  // gets the Damaged box after its defaults are stored.
  if (!content) return CsvSettingsOutcome::Done;
  ShowFileProblem(rt, language, FileProblem::Damaged, file);
  return CsvSettingsOutcome::Damaged;
}

}  // namespace

CsvSettingsOutcome GetSetCSV(const Runtime& rt, CsvSettings& settings, int mode, const std::filesystem::path& dir,
                             const Language* language) {
  const std::filesystem::path file = dir / kCsvSettingsFileName;
  try {
    if (mode == 0) return LoadCsvSettings(rt, settings, file, language);
    if (StoreCsvSettings(rt, settings, file)) return CsvSettingsOutcome::Done;
    ShowFileProblem(rt, language, FileProblem::Unwritable, file);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "GetSetCSV");
  }
  return CsvSettingsOutcome::Failed;
}

}  // namespace kelmos
