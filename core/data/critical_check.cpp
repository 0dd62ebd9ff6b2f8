/*
 * Serves the critical-error check and query and the status-code list. The check and the query wake
 * the logger, ask for its critical error and turn the number into text, and the query adds
 * colours. The list reads the status file, keeps one station's records and writes each one as a
 * line of fixed columns. Each entry point catches every exception, logs it to the debug output and
 * returns its failure value; the query and the list clear FileBusy on the way out.
 */
#include "data/critical_check.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "base/message_box.h"
#include "base/ole_date.h"
#include "commands/clock_commands.h"
#include "commands/critical_error.h"
#include "data/date_mask.h"
#include "data/status_codes.h"
#include "link/link.h"
#include "model/station_link.h"
#include "model/modem_record.h"
#include "model/station_record.h"
#include "base/language.h"

namespace kelmos {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSeparatorWidth = 96;

// "  DD.MM.YYYY   HH:NN" with midnight written as 24:00 of the day before, as the status
// list shows the end of an averaging interval. A time that is no date (a damaged status
// file) keeps the width but shows no digits.
std::string StatusListTime(double date) {
  if (!IsCalendarDate(date)) return "  --.--.----   --:--";
  return FormatDateMask24(date, "  DD.MM.YYYY   HH:NN");
}

// CR LF, a line of 96 dashes, then an empty line, so every download's block stands apart in the
// list.
std::string DownloadSeparator() {
  return "\r\n" + std::string(kSeparatorWidth, '-') + "\r\n\r\n";
}

}  // namespace

int ML_Check_KELMOS_MsgBox(const Runtime& rt, CommSettings& cs, const Language& language) {
  try {
    ML_WakeUp(rt, cs);
    const int error = ML_Get_Critical_Error(rt, cs);
    // Any number other than kNoCriticalError shows the stop box, including the one a logger gives
    // that does not answer.
    if (error == kNoCriticalError) return 1;
    ShowStop(rt.ui, Error_Format(error, language) + "\r\n");
    return 0;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Check_KELMOS_MsgBox");
    return 0;
  }
}

CriticalErrorLine QueryCriticalError(const Runtime& rt, const Language& language, const StationRecord& station,
                                     const ModemRecord& modem) {
  CriticalErrorLine line;
  try {
    StationLink link(rt, station, modem);
    // A port that does not open, or a cancel while it opens, leaves the default line with
    // linkOpened false and asks the logger nothing.
    if (link.OpenOrReport(language) == LinkOpenResult::Open && !link.Cancelled()) {
      line.linkOpened = true;
      ML_WakeUp(rt, link.cs());
      line.number = ML_Get_Critical_Error(rt, link.cs());
      line.text = Error_Format(line.number, language);
      const bool healthy = line.number == kNoCriticalError;
      line.foreground = healthy ? kNoCriticalErrorForeground : kCriticalErrorForeground;
      line.background = healthy ? kNoCriticalErrorBackground : kCriticalErrorBackground;
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "MLCRITICALERROR");
  }
  // Cleared on every way out, including after an exception.
  rt.flags.FileBusy = false;
  return line;
}

std::string StatusCodeLine(std::uint16_t stationNumber, double time, std::uint16_t statusWord,
                           std::uint8_t rainFlag) {
  char number[16];
  // Zero-padded to four digits: station 7 gives "0007"; a number above 9999 keeps all its digits.
  std::snprintf(number, sizeof number, "%04u", static_cast<unsigned>(stationNumber));
  return number + StatusListTime(time) + "    " + Status_Format(statusWord, rainFlag) + "\r\n";
}

std::optional<std::string> StatusCodeListText(const Runtime& rt, const fs::path& workDir,
                                              std::uint16_t stationNumber) {
  rt.flags.FileBusy = true;
  std::string text;
  try {
    for (const StatusRecord& record : ReadStatusFile(workDir)) {
      if (record.stationNumber != stationNumber) continue;
      // firstOfDownload marks the first record that a download added, so the records of each
      // download follow one separator.
      if (record.firstOfDownload == 1) text += DownloadSeparator();
      text += StatusCodeLine(record.stationNumber, record.time, record.statusWord, record.rainFlag);
      // Events are pumped after each line so that a cancel can arrive while a long file is listed;
      // the request is cleared so that it does not also cancel the next command.
      rt.ui.PumpEvents();
      if (rt.Cancelled()) {
        rt.flags.FileBusy = false;
        rt.flags.CancelRequested = false;
        return std::nullopt;
      }
    }
  } catch (...) {
    // A failed read keeps the lines built so far, so a shortened list is returned and not an empty
    // one.
    rt.debug.RuntimeError(std::current_exception(), "MLSTATUSCODE");
  }
  rt.flags.FileBusy = false;
  return text;
}

int MLSTATUSCODE_CMDCLEAR(const Runtime& rt, const fs::path& workDir) {
  try {
    MessageRequest question;
    question.text = "Wollen Sie wirklich den Statusfile löschen?\r\n";
    question.icon = MsgIcon::Question;
    question.buttons = MsgButtons::YesNo;
    question.defaultAnswer = MsgAnswer::No;  // deleting is never the default
    // Any answer but Yes leaves the file in place and gives 0.
    if (rt.ui.ShowMessage(question) != MsgAnswer::Yes) return 0;
    std::error_code ignored;  // an absent status file is as good as a deleted one
    fs::remove(workDir / kStatusFileName, ignored);
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "MLSTATUSCODE_CMDCLEAR");
    return 0;
  }
}

}  // namespace kelmos
