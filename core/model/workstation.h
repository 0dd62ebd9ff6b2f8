#pragma once
// The workstation settings: current station and modem, card reader, and the file names of
// the two downloads. KELMOS.WRK in the working directory holds the 590-byte record as
// record 1, followed by the card reader's directory (bytes 590..1613, UTF-8, NUL padded),
// since on Linux a card reader is a mounted directory, not a drive letter.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/front_end.h"
#include "base/runtime.h"
#include "model/modem_record.h"
#include "model/record_bytes.h"
#include "model/station_record.h"

namespace kelmos {

class Language;
struct RecordStore;

inline constexpr const char* kWorkstationFileName = "KELMOS.WRK";

namespace workstation_layout {
inline constexpr std::size_t kMarker = 0;
inline constexpr std::size_t kStationName = 4, kStationNameWidth = 32;
inline constexpr std::size_t kModemName = 36, kModemNameWidth = 40;
inline constexpr std::size_t kCsvFileName = 76, kFileNameWidth = 256;
inline constexpr std::size_t kRewFileName = 332;
inline constexpr std::size_t kCardDrive = 588, kCardDriveWidth = 2;
inline constexpr std::size_t kSize = 590;
inline constexpr std::size_t kCardDirectory = 590, kCardDirectoryWidth = 1024;
inline constexpr std::size_t kFileSize = 1614;
}  // namespace workstation_layout

// The 590-byte record. Texts are Windows-1252, blank padded; the getters give them
// trimmed in UTF-8. A setter refuses (returns false, changes nothing) a text that its
// field cannot hold whole: longer than the field, or with a character outside the code page.
struct WorkstationRecord : FixedRecord<workstation_layout::kSize> {
  // The defaults when the file holds no record: marker 1, blank texts, drive "C:".
  static WorkstationRecord Defaults();

  std::int32_t Marker() const { return I32(workstation_layout::kMarker); }
  std::string CurrentStationName() const;
  std::string CurrentModemName() const;
  std::string CsvFileName() const;
  std::string RewFileName() const;
  std::string CardDrive() const;
  // The station and modem name fields as stored: the record-store keys.
  std::string_view StationKey() const;
  std::string_view ModemKey() const;

  bool SetCurrentStationName(std::string_view utf8);
  bool SetCurrentModemName(std::string_view utf8);
  bool SetCsvFileName(std::string_view utf8);
  bool SetRewFileName(std::string_view utf8);
  bool SetCardDrive(std::string_view utf8);

 private:
  bool SetWhole(std::size_t at, std::size_t width, std::string_view utf8);
};

// Everything KELMOS.WRK holds.
struct WorkstationSettings {
  WorkstationRecord record = WorkstationRecord::Defaults();
  std::string cardDirectory;  // UTF-8; empty when none was chosen

  // Refuses a directory longer than its 1024 bytes or containing a NUL byte.
  bool SetCardDirectory(std::string_view utf8);

  // The 1614 bytes of the file; and back from a file's contents (a file shorter than the
  // record gives the defaults; a missing or short card directory part gives none).
  Bytes ToFileBytes() const;
  static WorkstationSettings FromFileBytes(ByteView content);
};

// Which file name of the record a form stores.
enum class WorkstationFile { MeanValues, PrecipitationEvents };

// Stores a file name chosen in a file dialog. A name that the 256-byte field cannot hold
// is refused with a message (stop icon) and nothing is changed; result false.
bool StoreWorkstationFileName(FrontEnd& ui, WorkstationSettings& settings, WorkstationFile which,
                              std::string_view utf8);
// The same for the card reader's directory (1024 bytes).
bool StoreCardDirectory(FrontEnd& ui, WorkstationSettings& settings, std::string_view utf8);

// The current definitions that the workstation settings select.
struct CurrentDefinitions {
  StationRecord station;
  ModemRecord modem;
};

// Label texts and colours of the main window's current-station label.
inline constexpr Rgb kNoStationForeground{255, 255, 0};
inline constexpr Rgb kNoStationBackground{128, 0, 0};
inline constexpr Rgb kStationForeground{0, 0, 0};
inline constexpr Rgb kStationBackground{212, 208, 200};

// Mode 0 reads KELMOS.WRK of dir (a file shorter than the record gives the defaults and
// nothing is written), mode 1 writes it. Then: the current station and modem back to their
// defaults, the label set, and the current station (and, with a station set, the modem)
// loaded from the record store. A fault writes the run-time error line and the procedure
// goes on with its next step.
void GetSetArbeitsplatz(const Runtime& rt, RecordStore& store, const Language& language,
                        WorkstationSettings& settings, CurrentDefinitions& current, int mode,
                        const std::filesystem::path& dir = ".");

}  // namespace kelmos
