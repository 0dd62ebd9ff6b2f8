#pragma once
// The mean-value download of MLMITTELWERT: the period check of "Abruf", the common opening
// step of every logger download (Do_Get_Station: link, logger check, identity check) and
// the download into the CSV file (Do_MittelWert). Messages, the status line and the result
// line go through the front end.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/front_end.h"
#include "base/runtime.h"
#include "data/csv_settings.h"
#include "data/download_end.h"

namespace kelmos {

class Language;
class StationLink;
struct CommSettings;
struct RecordStore;
struct StationRecord;
struct ModemRecord;

inline constexpr std::int64_t kMaxMeanRecords = 65534;  // what a spreadsheet takes

inline constexpr Rgb kStatusLineForeground{0, 0, 0};
inline constexpr Rgb kStatusLineBackground{252, 254, 211};  // light yellow
inline constexpr Rgb kFailureForeground{255, 255, 0};
inline constexpr Rgb kFailureBackground{128, 0, 0};
inline constexpr Rgb kAllReadForeground{0, 0, 0};
inline constexpr Rgb kAllReadBackground{128, 255, 128};

// End and error codes of a mean-value download; 4 also when a record passes the period.
inline constexpr int kMeanAllRead = 4;

// Interval minutes of a MeanInterval code 0..7; throws std::out_of_range for others.
int MeanIntervalMinutes(int code);

// A time of the period: the date of the date picker and the time of day of the time
// picker, seconds removed.
double MeanPeriodTime(double datePicker, double timePicker);
// The estimated number of records of a period: INT(minutes / interval + 1).
std::int64_t EstimatedMeanRecords(double start, double end, int intervalMinutes);

// What a download needs besides its link.
struct MeanDownloadContext {
  const Runtime& rt;
  const Language& language;
  RecordStore& store;             // the sensor definitions, for the decimals
  const StationRecord& station;   // the current station
  const ModemRecord& modem;       // the current modem
  CsvSettings csv;
  std::filesystem::path csvFile;  // CsvFileName of the workstation
  std::filesystem::path workDir;  // where SC.DAT lies
  double start = 0;               // period as read from the pickers (MeanPeriodTime)
  double end = 0;
};

// How the start button's run ended.
enum class MeanStartOutcome {
  Refused,       // start after end (focus to the start date), period too long, or busy
  PortFailed,    // the link would not open: the window closes
  Cancelled,     // the user cancelled while the link was opening
  LoggerFailed,  // critical error, no answer or another station
  FileBusy,      // another download writes the chosen file: nothing was requested
  Downloaded,    // the download ran (its end is in the status line)
};

// How a mean-value download ended.
struct MeanDownloadResult {
  int error = 0;            // the logger's end or error code, 4 when the period was passed
  bool cancelled = false;   // the user cancelled
  bool fileFault = false;   // the CSV file could not be created or written
  long records = 0;         // the records written to the file
};

// "Abruf": empties the status and result lines, checks the period, then (unless a download
// runs) asks for the file with chooseFile - which returns the chosen name, or nothing on
// Cancel, and stores it - and downloads into context.csvFile. How the download ended goes
// to *result when given.
MeanStartOutcome MLMITTELWERT_CMDSTART_BN_CLICKED(MeanDownloadContext& context,
                                                  const std::function<std::optional<std::string>()>& chooseFile,
                                                  MeanDownloadResult* result = nullptr);

// How a run of "Abruf" ended, for exit codes and colours.
DownloadEnd MeanDownloadEnd(MeanStartOutcome outcome, const MeanDownloadResult& result);

// The opening step of every logger download: opens the link of the current station and
// modem, checks the logger and that it is the current station, runs the download on the
// open link and closes it again.
enum class GetStationOutcome { PortFailed, Cancelled, LoggerFailed, NoAnswer, OtherStation, Ran };
using LoggerDownload = std::function<void(StationLink&)>;
GetStationOutcome Do_Get_Station(const Runtime& rt, const Language& language, const StationRecord& station,
                                 const ModemRecord& modem, const LoggerDownload& download);

// The download proper on an open link: writes the file, the status and the result line.
MeanDownloadResult Do_MittelWert(MeanDownloadContext& context, CommSettings& cs);

// The result line of a download: the elapsed time as " HH:NN:SS   " (modulo a day), then
// the record count with one leading blank and " Records".
std::string DownloadResultText(std::int64_t elapsedSeconds, long records);

// The final status line text of an end code, empty for a code that leaves the line alone.
std::string MeanEndText(int error, const Language& language);

// The message shown when another download (another window or program) writes the chosen
// CSV file: the download is refused before the logger is called.
std::string FileBusyText(const Language& language, const std::filesystem::path& file);

}  // namespace kelmos
