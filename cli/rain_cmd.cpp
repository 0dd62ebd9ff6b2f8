#include "rain_cmd.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "base/bytes.h"
#include "data/mean_download.h"
#include "data/rain_download.h"
#include "exit_codes.h"
#include "recording_front_end.h"
#include "session.h"
#include "shell/language.h"
#include "shell/workstation.h"
#include "station_link.h"

namespace kelmos::cli {

namespace {

// "YYYY-MM" as the window's list text "MM.YYYY".
std::string MonthListText(const std::string& option, const std::string& text) {
  const std::string listText = text.size() == 7 && text[4] == '-' ? text.substr(5, 2) + "." + text.substr(0, 4) : "";
  if (!RainMonthOfText(listText)) throw UsageError(option + ": expected YYYY-MM, got '" + text + "'");
  return listText;
}

// The download's front end: messages and the per-month card messages on standard error,
// a progress line (bytes, then events, and the elapsed time) on a terminal.
class RainFrontEnd final : public FrontEnd {
 public:
  explicit RainFrontEnd(FrontEnd& inner)
      : messages_(inner), drawing_(::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1),
        started_(std::chrono::steady_clock::now()) {}
  ~RainFrontEnd() override { EndProgress(); }

  void PumpEvents() override { messages_.PumpEvents(); }
  void ModemStatusOpen() override { messages_.ModemStatusOpen(); }
  void ModemStatusText(const std::string& text) override { messages_.ModemStatusText(text); }
  void ModemStatusClose() override { messages_.ModemStatusClose(); }
  MsgAnswer ShowMessage(const MessageRequest& request) override {
    EndProgress();
    return messages_.ShowMessage(request);
  }
  void StatusLine(const std::string& text, Rgb /*foreground*/, Rgb background) override {
    lastStatus_ = text;
    if (background == kFailureBackground && text != lastShown_) {
      EndProgress();
      WriteMessage(text);
      lastShown_ = text;
      return;
    }
    if (text.empty()) return;
    const bool bytes = text.size() > 5 && text.compare(text.size() - 5, 5, " Byte") == 0;
    progress_ = bytes ? TrimBlanks(text) : std::to_string(++events_) + " events";
    Draw();
  }
  void ResultText(const std::string& text) override { result_ = text; }

  void EndProgress() {
    if (!drawn_) return;
    std::fputs("\n", stderr);
    drawn_ = false;
  }
  const std::string& lastStatus() const { return lastStatus_; }
  const std::string& result() const { return result_; }

 private:
  void Draw() {
    if (!drawing_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
    lastDraw_ = now;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started_).count();
    std::fprintf(stderr, "\r%s  %02lld:%02lld:%02lld   ", progress_.c_str(), seconds / 3600, seconds / 60 % 60,
                 seconds % 60);
    std::fflush(stderr);
    drawn_ = true;
  }

  RecordingFrontEnd messages_;
  bool drawing_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDraw_;
  long events_ = 0;
  std::string progress_;
  std::string lastStatus_;
  std::string lastShown_;
  std::string result_;
};

constexpr const char* kDefaultRainFile = "REW.CSV";

// The workstation's event file: -o stores a new one; an empty one becomes REW.CSV, as the
// card reading names it.
bool ChooseRainFile(CliSession& session, const CliOptions& options) {
  AppState& app = session.app();
  const std::string name = options.output.value_or(TrimBlanks(app.workstation.record.RewFileName()));
  if (!options.output && !name.empty()) return true;
  WorkstationSettings settings = app.workstation;
  if (!StoreWorkstationFileName(session.rt().ui, settings, WorkstationFile::PrecipitationEvents,
                                name.empty() ? kDefaultRainFile : name))
    return false;
  app.workstation = settings;
  GetSetArbeitsplatz(session.rt(), session.store(), app.language, app.workstation, app.current, 1);
  return true;
}

// 0 only for a download that ran through: no card state of the logger (other than a
// month without a file), no month whose size or blocks failed, the CSV file written.
int ExitOfDownload(RainStartOutcome outcome, const RainDownloadResult& result) {
  if (CancelSignalled() || result.cancelled) return kExitCancelled;
  switch (outcome) {
    case RainStartOutcome::PortFailed: return kExitNoLink;
    case RainStartOutcome::EndBeforeStart:
    case RainStartOutcome::Busy: return kExitUsage;
    case RainStartOutcome::LoggerFailed: return kExitRefused;
    case RainStartOutcome::Downloaded: break;
  }
  for (const std::int32_t state : result.refusals) {
    if (state != -3) return kExitRefused;
  }
  if (result.failedMonths != 0) return kExitRefused;
  if (!result.months.empty() && !result.csvWritten) return kExitRefused;
  return kExitDone;
}

}  // namespace

bool IsRainCommand(std::span<const std::string> words) { return !words.empty() && words[0] == "rain"; }

int RunRain(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 1 || !options.from || !options.to)
    throw UsageError("rain: usage: rain --from YYYY-MM --to YYYY-MM [-o FILE]");
  RefuseLinkOptions(options, "rain");
  const std::string start = MonthListText("--from", *options.from);
  const std::string end = MonthListText("--to", *options.to);
  const int first = *RainMonthOfText(start);
  const int last = *RainMonthOfText(end);
  if (last < first) throw UsageError("rain: --to lies before --from");
  if ((last / 100 - first / 100) * 12 + last % 100 - first % 100 >= kRainMonthCount)
    throw UsageError("rain: at most 12 months in one download");

  CliSession session(runtime, options);
  if (!session.Open() || !ChooseRainFile(session, options) || !session.SelectLinkDefinitions())
    return NoLinkExit(session, options);
  AppState& app = session.app();
  RainFrontEnd ui(session.rt().ui);
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  RainDownloadContext context{rt, app.language, app.current.station, app.current.modem, app.csv,
                              app.workstation.record.RewFileName(), std::filesystem::current_path(), start, end,
                              {}};
  RainDownloadResult result;
  const RainStartOutcome outcome = MLREW_CMDSTART_BN_CLICKED(context, nullptr, &result);
  ui.EndProgress();
  const int exitCode = ExitOfDownload(outcome, result);
  if (!ui.result().empty()) {
    if (ui.lastStatus() != ui.result()) WriteMessage(ui.lastStatus());
    std::printf("%s\n", TrimBlanks(ui.result()).c_str());
    std::fflush(stdout);
  }
  return exitCode;
}

}  // namespace kelmos::cli
