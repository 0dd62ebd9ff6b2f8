/*
 * Keeps the workstation settings: a fixed-size record of blank-padded Windows-1252 fields, plus a
 * card directory stored after the record in the file. A setter takes a UTF-8 text only when it
 * encodes exactly and fits its field, and the Store functions show a refusal when it does not.
 * GetSetArbeitsplatz either writes the settings file or reads it. It then resets the current modem
 * and station, shows the station label and, when a station is named, loads that station and its
 * modem from the record store by the raw field keys.
 */
#include "model/workstation.h"

#include <algorithm>
#include <exception>
#include <ios>

#include "base/message_box.h"
#include "base/cp1252.h"
#include "base/file_problems.h"
#include "base/file_replace.h"
#include "base/language.h"
#include "store/tsunami.h"

namespace kelmos {
namespace layout = workstation_layout;

namespace {

// True when a Windows-1252 field of width bytes holds utf8 whole and unchanged.
bool FitsField(std::string_view utf8, std::size_t width) {
  // Width counts encoded bytes: "Ä" is two bytes in UTF-8 but one here. A text with no exact
  // encoding is refused.
  const std::optional<Bytes> encoded = Utf8ToCp1252Exactly(utf8);
  return encoded && encoded->size() <= width;
}

// A view into the record's own bytes, padding included, that stays valid only while the record
// does.
std::string_view RawField(const WorkstationRecord& record, std::size_t at, std::size_t width) {
  return std::string_view(reinterpret_cast<const char*>(record.bytes.data()) + at, width);
}

}  // namespace

// Every byte starts blank, so unset text fields read as blanks; then the marker 1 and drive "C:"
// are set.
WorkstationRecord WorkstationRecord::Defaults() {
  WorkstationRecord record;
  std::fill(record.bytes.begin(), record.bytes.end(), std::uint8_t{' '});
  record.SetI32(layout::kMarker, 1);
  record.SetText(layout::kCardDrive, layout::kCardDriveWidth, "C:");
  return record;
}

std::string WorkstationRecord::CurrentStationName() const {
  return Text(layout::kStationName, layout::kStationNameWidth);
}
std::string WorkstationRecord::CurrentModemName() const { return Text(layout::kModemName, layout::kModemNameWidth); }
std::string WorkstationRecord::CsvFileName() const { return Text(layout::kCsvFileName, layout::kFileNameWidth); }
std::string WorkstationRecord::RewFileName() const { return Text(layout::kRewFileName, layout::kFileNameWidth); }
std::string WorkstationRecord::CardDrive() const { return Text(layout::kCardDrive, layout::kCardDriveWidth); }

// The full field width, blank padding included, is what the store lookups take as the key.
std::string_view WorkstationRecord::StationKey() const {
  return RawField(*this, layout::kStationName, layout::kStationNameWidth);
}
std::string_view WorkstationRecord::ModemKey() const {
  return RawField(*this, layout::kModemName, layout::kModemNameWidth);
}

// On refusal the field keeps its old bytes.
bool WorkstationRecord::SetWhole(std::size_t at, std::size_t width, std::string_view utf8) {
  if (!FitsField(utf8, width)) return false;
  SetText(at, width, utf8);
  return true;
}

bool WorkstationRecord::SetCurrentStationName(std::string_view utf8) {
  return SetWhole(layout::kStationName, layout::kStationNameWidth, utf8);
}
bool WorkstationRecord::SetCurrentModemName(std::string_view utf8) {
  return SetWhole(layout::kModemName, layout::kModemNameWidth, utf8);
}
bool WorkstationRecord::SetCsvFileName(std::string_view utf8) {
  return SetWhole(layout::kCsvFileName, layout::kFileNameWidth, utf8);
}
bool WorkstationRecord::SetRewFileName(std::string_view utf8) {
  return SetWhole(layout::kRewFileName, layout::kFileNameWidth, utf8);
}
bool WorkstationRecord::SetCardDrive(std::string_view utf8) {
  return SetWhole(layout::kCardDrive, layout::kCardDriveWidth, utf8);
}

bool WorkstationSettings::SetCardDirectory(std::string_view utf8) {
  // The directory is stored as raw bytes, with no conversion. A NUL is refused because reading
  // stops at the first zero byte.
  if (utf8.size() > layout::kCardDirectoryWidth || utf8.find('\0') != std::string_view::npos) return false;
  cardDirectory = std::string(utf8);
  return true;
}

// The zero fill up to kFileSize ends a directory shorter than its width when the file is read
// back.
Bytes WorkstationSettings::ToFileBytes() const {
  Bytes content(record.bytes.begin(), record.bytes.end());
  content.resize(layout::kFileSize, 0);
  std::copy(cardDirectory.begin(), cardDirectory.end(),
            content.begin() + static_cast<std::ptrdiff_t>(layout::kCardDirectory));
  return content;
}

// Content shorter than the record gives a default-constructed WorkstationSettings, not
// WorkstationRecord::Defaults().
WorkstationSettings WorkstationSettings::FromFileBytes(ByteView content) {
  WorkstationSettings settings;
  if (content.size() < layout::kSize) return settings;
  std::copy_n(content.begin(), layout::kSize, settings.record.bytes.begin());
  const ByteView rest = content.subspan(layout::kCardDirectory);
  // The directory ends at the first zero byte or after its width, whichever comes first.
  const ByteView directory = rest.first(std::min(rest.size(), layout::kCardDirectoryWidth));
  const auto end = std::find(directory.begin(), directory.end(), std::uint8_t{0});
  settings.cardDirectory.assign(directory.begin(), end);
  return settings;
}

namespace {

void ShowNameRefused(FrontEnd& ui, std::string_view what, std::size_t width, std::string_view utf8) {
  ShowStop(ui, std::string(what) + " kann nicht gespeichert werden: er ist länger als " + std::to_string(width) +
                   " Zeichen oder enthält Zeichen, die das Feld nicht aufnimmt.\r\n" + std::string(utf8) + "\r\n");
}

}  // namespace

bool StoreWorkstationFileName(FrontEnd& ui, WorkstationSettings& settings, WorkstationFile which,
                              std::string_view utf8) {
  WorkstationRecord& record = settings.record;
  // MeanValues sets the CSV name; any other value sets the Rew name.
  const bool stored = which == WorkstationFile::MeanValues ? record.SetCsvFileName(utf8) : record.SetRewFileName(utf8);
  if (!stored) ShowNameRefused(ui, "Der Dateiname", layout::kFileNameWidth, utf8);
  return stored;
}

bool StoreCardDirectory(FrontEnd& ui, WorkstationSettings& settings, std::string_view utf8) {
  const bool stored = settings.SetCardDirectory(utf8);
  if (!stored) ShowNameRefused(ui, "Der Verzeichnisname", layout::kCardDirectoryWidth, utf8);
  return stored;
}

namespace {

// Mode 1 writes under the directory lock, and a failure throws to the caller's catch; mode 0
// reads; any other mode touches nothing.
void ReadOrWriteFile(const Runtime& rt, const Language& language, WorkstationSettings& settings, int mode,
                     const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / kWorkstationFileName;
  if (mode == 1) {
    const WorkingDirectoryLock lock(dir, rt.clock);
    if (!WriteBytesAt(file, 0, settings.ToFileBytes())) throw std::ios_base::failure("cannot write " + file.string());
    return;
  }
  if (mode != 0) return;
  const auto content = ReadWholeFile(file);
  std::error_code error;
  // A missing file is silent. A file that exists but cannot be read, or whose existence cannot be
  // checked, is reported.
  if (!content && (std::filesystem::exists(file, error) || error)) {
    ShowFileProblem(rt, &language, FileProblem::Unreadable, file);
  } else if (content && content->size() < layout::kSize) {
    ShowFileProblem(rt, &language, FileProblem::Damaged, file);  // too short to hold a record
  }
  // Settings are replaced even after a reported problem; with no content this gives the
  // default-constructed settings.
  settings = WorkstationSettings::FromFileBytes(content.value_or(Bytes{}));
}

void ShowStationLabel(const Runtime& rt, const Language& language, const std::string& stationName) {
  if (stationName.empty()) {
    rt.ui.SetCurrentStationLabel(language.LangText("MLMAIN", "msgText_1", "Keine Station angewählt!"),
                                 kNoStationForeground, kNoStationBackground);
    return;
  }
  rt.ui.SetCurrentStationLabel(language.LangText("MLMAIN", "msgText_2", "Station:    ") + stationName,
                               kStationForeground, kStationBackground);
}

// The lookup status is not checked. The modem is looked up only when a modem name is set.
void LoadCurrentDefinitions(RecordStore& store, const WorkstationRecord& record, CurrentDefinitions& current) {
  int status = 0;
  TDS_Station(store, kOpGetEqual, current.station.bytes, record.StationKey(), status);
  if (record.CurrentModemName().empty()) return;
  TDS_Modem(store, kOpGetEqual, current.modem.bytes, record.ModemKey(), status);
}

}  // namespace

void GetSetArbeitsplatz(const Runtime& rt, RecordStore& store, const Language& language,
                        WorkstationSettings& settings, CurrentDefinitions& current, int mode,
                        const std::filesystem::path& dir) {
  constexpr const char* kProcedure = "GetSetArbeitsplatz";
  // Two separate try blocks, so a failed read or write still resets the current definitions and
  // updates the label.
  try {
    ReadOrWriteFile(rt, language, settings, mode, dir);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), kProcedure);
  }
  try {
    // Reset first, so without a station name the current station and modem stay at their initial
    // values.
    Init_Modem(current.modem);
    Init_Station(current.station, rt.clock);
    const std::string stationName = settings.record.CurrentStationName();
    ShowStationLabel(rt, language, stationName);
    if (stationName.empty()) return;
    LoadCurrentDefinitions(store, settings.record, current);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), kProcedure);
  }
}

}  // namespace kelmos
