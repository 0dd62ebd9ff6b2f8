#pragma once
// The precipitation-event download of MLREW: the month lists, the start button and
// Do_REW, which fetches the monthly event files of a range of months into temporary
// YYYYMM.REW files of the working directory, converts them into one CSV file and deletes
// them. Messages, the status line and the result line go through the front end.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime.h"
#include "data/csv_settings.h"
#include "data/download_end.h"

namespace kelmos {

class Language;
class StationLink;
struct StationRecord;
struct ModemRecord;

inline constexpr int kRainMonthCount = 12;  // the lists and one download hold at most 12 months

// The texts of both month lists: the last twelve months as "MM.YYYY", the month of today first.
std::vector<std::string> RainMonthList(double today);
// A list text as year * 100 + month (characters 4 to 7, then 1 and 2); nothing when the
// text is not "MM.YYYY" with a month from 1 to 12.
std::optional<int> RainMonthOfText(const std::string& text);

// The save dialog of the window, proposing the workstation's RewFileName.
FileRequest RainFileRequest(const std::string& proposed);

// What a download needs besides its link.
struct RainDownloadContext {
  const Runtime& rt;
  const Language& language;
  const StationRecord& station;   // the current station
  const ModemRecord& modem;       // the current modem
  CsvSettings csv;
  std::filesystem::path csvFile;  // RewFileName of the workstation
  std::filesystem::path workDir;  // where the temporary .REW files lie
  std::string startMonth;         // the list texts, "MM.YYYY"
  std::string endMonth;
  std::function<void(const std::string&)> fileNameLine;  // the window's "Datenablage" line, if any
};

// A month that delivered data: its temporary file and the size the logger announced.
struct RainMonthFile {
  std::string name;
  std::int32_t size = 0;
};

// How an event download ended.
struct RainDownloadResult {
  bool cancelled = false;
  long records = 0;                    // events written to the CSV file
  std::vector<RainMonthFile> months;   // the months that delivered data
  std::vector<std::int32_t> refusals;  // the card states (-1, -2, -3) the logger answered
  int failedMonths = 0;                // months whose size or a block did not arrive
  bool csvWritten = false;             // the CSV file was written (the .REW files then deleted)
};

// How the start button's run ended.
enum class RainStartOutcome {
  EndBeforeStart,  // the focus goes to the start list, nothing is requested
  Busy,            // a download runs already
  PortFailed,      // the link would not open: the window closes
  Cancelled,       // the user cancelled while the link was opening
  LoggerFailed,    // critical error, no answer or another station
  FileBusy,        // another download writes the chosen file: nothing was requested
  Downloaded,      // the download ran (its end is in the status line)
};

// "Abruf": checks the months, empties the lines, asks for the file with chooseFile (the
// chosen name, stored by the caller, or nothing on Cancel: the former name is kept) and
// downloads. result, when given, receives what Do_REW reported.
RainStartOutcome MLREW_CMDSTART_BN_CLICKED(RainDownloadContext& context,
                                           const std::function<std::optional<std::string>()>& chooseFile,
                                           RainDownloadResult* result = nullptr);

// The download proper on an open link; closes the link when the transfer is over.
RainDownloadResult Do_REW(RainDownloadContext& context, StationLink& link);

// How a run of the start button ended, for exit codes and colours. A month the logger has
// no file for (card state -3) is no failure.
DownloadEnd RainDownloadEnd(RainStartOutcome outcome, const RainDownloadResult& result);

}  // namespace kelmos
