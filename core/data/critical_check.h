#pragma once
// The critical-error check that dialogs run before their first command, the critical
// error query of MLCRITICALERROR and the status list of MLSTATUSCODE.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/front_end.h"
#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

class Language;
struct StationRecord;
struct ModemRecord;

// Wakes the logger and asks for its critical error: 1 when there is none; otherwise the
// error's text is shown (stop icon) and the result is 0. A logger that does not answer
// shows the text of error 0.
int ML_Check_KELMOS_MsgBox(const Runtime& rt, CommSettings& cs, const Language& language);
// True when the woken logger reports no critical error (ML_Check_KELMOS_MsgBox gave 1).
inline bool LoggerReady(const Runtime& rt, const Language& language, CommSettings& cs) {
  return ML_Check_KELMOS_MsgBox(rt, cs, language) == 1;
}

// What the critical error dialog shows in its message line.
struct CriticalErrorLine {
  bool linkOpened = false;  // false: the port message was shown and no query made
  int number = 0;           // 255 none, 0 no answer, else the logger's error
  std::string text;
  Rgb foreground;
  Rgb background;
};

inline constexpr Rgb kNoCriticalErrorForeground{0, 0, 0};
inline constexpr Rgb kNoCriticalErrorBackground{128, 255, 128};
inline constexpr Rgb kCriticalErrorForeground{255, 255, 0};
inline constexpr Rgb kCriticalErrorBackground{128, 0, 0};

// The query of MLCRITICALERROR on the current station and modem: opens the link, wakes
// the logger, asks for its critical error and closes the link. No identity check.
CriticalErrorLine QueryCriticalError(const Runtime& rt, const Language& language, const StationRecord& station,
                                     const ModemRecord& modem);

// The text of MLSTATUSCODE: every status record of SC.DAT of the given station, a dashed
// separator before the first record of each download. Nothing when the user cancelled
// (CancelRequested, which is then cleared). Sets FileBusy while it reads.
std::optional<std::string> StatusCodeListText(const Runtime& rt, const std::filesystem::path& workDir,
                                              std::uint16_t stationNumber);

// One line of the status list: "0001  DD.MM.YYYY   HH:NN    " + the status bit names + CR LF.
std::string StatusCodeLine(std::uint16_t stationNumber, double time, std::uint16_t statusWord,
                           std::uint8_t rainFlag);

// "Statusfile löschen": asks, and on Yes deletes SC.DAT. 1 when deleted (the dialog then
// empties its text), 0 when the user said No.
int MLSTATUSCODE_CMDCLEAR(const Runtime& rt, const std::filesystem::path& workDir);

}  // namespace kelmos
