// The settings files of the working directory with arbitrary contents: KELMOS_CSV.CFG
// (GetSetCSV), KELMOS.WRK (GetSetArbeitsplatz) and KELMOS.LNG (GetSetLanguage), each read
// from the input, then written and read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp1252.h"
#include "harness_support.h"
#include "local_store.h"
#include "no_disk_sync.h"
#include "data/csv_settings.h"
#include "base/language.h"
#include "model/workstation.h"

namespace {

using kelmos::fuzz::Require;
namespace layout = kelmos::workstation_layout;

// Remembers the main window's station label.
class LabelFrontEnd final : public kelmos::FrontEnd {
 public:
  // This keeps only the last label text and ignores both colours, so the workstation check can
  // compare it after the read.
  void SetCurrentStationLabel(const std::string& text, kelmos::Rgb, kelmos::Rgb) override { label = text; }
  std::string label;
};

// The runtime reuses the silent parts but swaps in LabelFrontEnd. Members are built in declaration
// order, so base and ui must come before rt, and rt and storeDir before local. Only work holds the
// files under test.
struct Harness {
  kelmos::fuzz::SilentRuntime base;
  LabelFrontEnd ui;
  kelmos::Runtime rt{base.clock, ui, base.flags, base.debug, base.serial, base.tcp};
  kelmos::fuzz::ScratchDir work{"settings"};
  kelmos::fuzz::ScratchDir storeDir{"settings-store"};
  kelmos::fuzz::ScratchDir languageDir{"settings-lang"};
  kelmos::fuzz::LocalStore local{rt, storeDir.path()};

  // This creates an empty FRANCAIS.INI once, so a French choice has a language file to resolve to.
  Harness() {
    const std::uint8_t empty[1] = {0};
    kelmos::fuzz::WriteFile(languageDir.File("FRANCAIS.INI"), empty, 0);
  }
  // A fresh working directory for the next input.
  void ClearWork() const {
    work.Clear([](const std::string&) { return false; });
  }
};

// One harness exists per process and is shared by every input.
Harness& H() {
  static Harness harness;
  return harness;
}

std::string Bytes(const std::uint8_t* data, std::size_t size) { return std::string(data, data + size); }

// The record is two little-endian 32-bit values: separators at byte 0 and date format at byte 4.
// Both fields start at 7, so a read that leaves either one unset is caught.
void CsvSettingsFile(const std::uint8_t* data, std::size_t size) {
  Harness& h = H();
  const auto file = h.work.File(kelmos::kCsvSettingsFileName);
  kelmos::fuzz::WriteFile(file, data, size);
  kelmos::CsvSettings settings{7, 7};
  kelmos::GetSetCSV(h.rt, settings, 0, h.work.path());
  // With at least 8 bytes the values come from the file and the file is untouched. A 3-byte file
  // instead reads as 0/0 and is replaced by 8 NUL bytes.
  if (size >= 8) {
    Require(settings.CsvSeparators == static_cast<std::int32_t>(kelmos::fuzz::LeU32(data)), "separators read");
    Require(settings.CsvDateFormat == static_cast<std::int32_t>(kelmos::fuzz::LeU32(data + 4)), "date format read");
    Require(kelmos::fuzz::ReadFile(file) == Bytes(data, size), "a read leaves the file alone");
  } else {
    Require(settings.CsvSeparators == 0 && settings.CsvDateFormat == 0, "a short file gives 0/0");
    Require(kelmos::fuzz::ReadFile(file) == std::string(8, '\0'), "the defaults are written");
  }
  // Date format 0 gives DD.MM.YYYY, and any other value gives MM/DD/YYYY.
  Require(settings.DateMask() == (settings.CsvDateFormat == 0 ? "DD.MM.YYYY" : "MM/DD/YYYY"), "date mask");
  // Store other values and read them back; bytes after the record stay.
  const kelmos::CsvSettings stored{settings.CsvDateFormat, ~settings.CsvSeparators};
  kelmos::CsvSettings copy = stored;
  kelmos::GetSetCSV(h.rt, copy, 1, h.work.path());
  kelmos::CsvSettings reread;
  kelmos::GetSetCSV(h.rt, reread, 0, h.work.path());
  Require(reread.CsvSeparators == stored.CsvSeparators && reread.CsvDateFormat == stored.CsvDateFormat,
          "stored settings read back");
  const std::string after = kelmos::fuzz::ReadFile(file);
  // A write replaces only the first 8 bytes, so a longer file keeps its length and its tail.
  Require(after.size() == std::max<std::size_t>(size, 8), "the file keeps its length");
  if (size > 8) Require(after.substr(8) == Bytes(data + 8, size - 8), "bytes after the record are kept");
}

// The station name field trimmed of blanks and NUL bytes, in UTF-8.
std::string StationName(const std::uint8_t* record) {
  // This trims both ends of the field and returns an empty string when it holds only blanks and
  // NULs.
  std::size_t first = layout::kStationName, end = layout::kStationName + layout::kStationNameWidth;
  while (first < end && (record[first] == ' ' || record[first] == 0)) ++first;
  while (end > first && (record[end - 1] == ' ' || record[end - 1] == 0)) --end;
  return kelmos::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(record) + first, end - first));
}

void WorkstationFile(const std::uint8_t* data, std::size_t size) {
  Harness& h = H();
  const kelmos::Language german(h.work.path(), {});
  kelmos::fuzz::WriteFile(h.work.File(kelmos::kWorkstationFileName), data, size);
  kelmos::WorkstationSettings settings;
  kelmos::CurrentDefinitions current;
  h.ui.label.clear();
  kelmos::GetSetArbeitsplatz(h.rt, h.local.store(), german, settings, current, 0, h.work.path());

  const kelmos::WorkstationRecord defaults = kelmos::WorkstationRecord::Defaults();
  // A file shorter than a whole record yields the default record; otherwise the record is the
  // first layout::kSize bytes of the file.
  const std::uint8_t* record = size >= layout::kSize ? data : defaults.bytes.data();
  Require(std::equal(settings.record.bytes.begin(), settings.record.bytes.end(), record), "record read whole");
  std::string directory;
  if (size > layout::kCardDirectory) {
    const std::size_t width = std::min(size - layout::kCardDirectory, layout::kCardDirectoryWidth);
    directory = Bytes(data + layout::kCardDirectory, width);
    directory = directory.substr(0, directory.find('\0'));
  }
  if (size < layout::kSize) directory.clear();
  Require(settings.cardDirectory == directory, "card directory read up to its NUL");
  const std::string name = StationName(record);
  // An empty name gives the fixed text; otherwise the name follows "Station:" and four blanks.
  Require(h.ui.label == (name.empty() ? "Keine Station angewählt!" : "Station:    " + name), "station label");

  // Write it back and read it again: the same settings; the file is written in place, so
  // it holds at least record and card directory and keeps whatever followed them.
  kelmos::GetSetArbeitsplatz(h.rt, h.local.store(), german, settings, current, 1, h.work.path());
  const std::string written = kelmos::fuzz::ReadFile(h.work.File(kelmos::kWorkstationFileName));
  // The write covers record and card directory in place, so the file grows to layout::kFileSize if
  // it was shorter.
  Require(written.size() == std::max(size, layout::kFileSize), "the file holds record and card directory");
  if (size > layout::kFileSize) {
    Require(written.substr(layout::kFileSize) == Bytes(data + layout::kFileSize, size - layout::kFileSize),
            "bytes after the card directory are kept");
  }
  kelmos::WorkstationSettings again;
  kelmos::GetSetArbeitsplatz(h.rt, h.local.store(), german, again, current, 0, h.work.path());
  Require(again.record.bytes == settings.record.bytes && again.cardDirectory == settings.cardDirectory,
          "written settings read back");
}

// Only blanks are trimmed, not NULs, and only ASCII letters are uppercased. An all-blank record
// gives an empty string.
std::string UpperTrimmed(std::string_view record) {
  const auto first = record.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string name(record.substr(first, record.find_last_not_of(' ') - first + 1));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

void LanguageChoiceFile(const std::uint8_t* data, std::size_t size) {
  Harness& h = H();
  kelmos::fuzz::WriteFile(h.work.File(kelmos::kLanguageChoiceFile), data, size);
  kelmos::Language language(h.work.path(), h.languageDir.path());
  const int result = language.GetSetLanguage(0, h.base.debug);
  // Below the record length nothing is chosen, and result 0 means the language must still be asked
  // for.
  if (size < kelmos::kLanguageRecordLength) {
    Require(result == 0 && language.Current().empty(), "a short choice file asks for the language");
    return;
  }
  // The comparison ignores case and surrounding blanks, so "  francais " selects FRANCAIS.
  const std::string name = UpperTrimmed(std::string_view(reinterpret_cast<const char*>(data), 32));
  if (name == "DEUTSCH" || name == "FRANCAIS") {
    Require(result == 1 && language.Current() == name, "a known language is chosen");
    Require(language.IsGerman() == (name == "DEUTSCH"), "German has no file");
    Require(language.IsGerman() || language.LanguageFile() == h.languageDir.File("FRANCAIS.INI"),
            "the language file is found");
  } else {
    // Any other name returns 0 but still sets DEUTSCH, and that is the name written below.
    Require(result == 0 && language.Current() == "DEUTSCH", "anything else falls back to German");
  }
  Require(language.GetSetLanguage(1, h.base.debug) == 1, "the choice is written");
  const std::string written = kelmos::fuzz::ReadFile(h.work.File(kelmos::kLanguageChoiceFile));
  // The name is padded with blanks to 32 bytes, for example "DEUTSCH" followed by 25 blanks.
  Require(written == (language.Current() + std::string(32 - language.Current().size(), ' ')),
          "the choice is one blank-padded record");
  kelmos::Language again(h.work.path(), h.languageDir.path());
  // Even after a fallback the written DEUTSCH is a known name, so a fresh reader returns 1.
  Require(again.GetSetLanguage(0, h.base.debug) == 1 && again.Current() == language.Current(),
          "the written choice reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Clearing first keeps files from the previous input out. The three checks each write their own
  // file from the same bytes.
  H().ClearWork();
  CsvSettingsFile(data, size);
  WorkstationFile(data, size);
  LanguageChoiceFile(data, size);
  return 0;
}
