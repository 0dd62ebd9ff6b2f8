#pragma once
// The three logger transfers of the station window: "CFG senden" writes the station's
// configuration into the logger (only the records that differ, then the card command and
// a restart), "ID ?" asks the attached logger who it is. Both run the same frame: open
// the link, check the logger, the commands, close the link; every message, question and
// progress value goes through the front end and the station window.
#include <filesystem>
#include <functional>
#include <string>

#include "base/runtime.h"
#include "link/comm_settings.h"
#include "model/cfg_records.h"
#include "model/modem_record.h"
#include "model/sensor_cache.h"
#include "model/station_record.h"

namespace kelmos {

class Language;

// What a transfer needs of the station window. The desktop program implements it with
// its form; the command line with the current station and no controls.
class StationWindow {
 public:
  virtual ~StationWindow() = default;
  // Set while a command of the window runs; a transfer finding it set does nothing.
  bool busy = false;

  // True while a new station is being entered (its name not yet saved).
  virtual bool NewMode() const { return false; }
  // The trimmed name shown in the station list; empty when none is chosen.
  virtual std::string ListName() const = 0;
  // Reads the pages into the record (Read_Data_MLStation); the name is left alone.
  virtual void ReadStation(StationRecord& station) = 0;
  // Stores the record under its name (Save_Data_MLStation).
  virtual void SaveStation(const StationRecord& station) = 0;
  // Puts a record into the pages (Show_Data_MLStation).
  virtual void ShowStation(StationRecord& /*station*/) {}
  // Locks the pages of a write-protected station.
  virtual void LockPages() {}

  // The transfer's controls: buttons hidden and the progress bar shown at 0 with the
  // given maximum; the bar's value; buttons back and the bar hidden.
  virtual void TransferStarted(int /*progressMaximum*/) {}
  virtual void TransferProgress(int /*value*/) {}
  virtual void TransferEnded() {}
};

// Checks the freshly opened logger before its first command: 1 when it reports no
// critical error, 0 after the logger's error has been shown.
using LoggerCheck = std::function<int(const Runtime&, CommSettings&)>;

struct TransferContext {
  const Runtime& rt;
  const Language& language;
  const SensorCache& sensors;
  StationRecord& currentStation;
  const ModemRecord& currentModem;
  // The logger check of the dialogs; empty: wake the logger and require the
  // critical-error query to answer "no error", without a message.
  LoggerCheck checkLogger;
  // Receives "Station.DAT" from the configuration builder.
  std::filesystem::path workDir = ".";
};

// How a transfer ended, for the command line's exit code.
enum class TransferOutcome {
  NotStarted,   // busy, new mode, no name, a refused question or station number 0
  PortFailed,   // the link could not be opened
  Failed,       // a logger command failed or the logger reported an error
  Done,
};

// Pauses of the send workflow.
inline constexpr std::uint32_t kRecordPauseMs = 1000;
inline constexpr std::uint32_t kCloseDelayMs = 2000;

// "CFG senden".
TransferOutcome SendConfiguration(TransferContext& context, StationWindow& window);
// What "ID ?" found: the logger's station number and name (UTF-8).
struct LoggerIdentification {
  int stationNumber = 0;
  std::string stationName;
};

// "ID ?": shows the number and name of whatever logger answers; changes no record. When
// found is given, it receives them too (for front ends that print rather than show).
TransferOutcome IdentifyLogger(TransferContext& context, StationWindow& window,
                               LoggerIdentification* found = nullptr);

}  // namespace kelmos
