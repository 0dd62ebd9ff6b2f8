/*
 * Runs "card read": it checks the words, opens the session and picks the card directory from DIR
 * or the stored workstation setting, otherwise refusing with a list of mounted removable media. It
 * stops early when MissingCardText reports something for that directory. Otherwise the reader
 * ML_Lese_CF runs with a DownloadFrontEnd wrapped around the session's front end and with
 * CliCardView, which answers the reader's save and erase questions from the options. Afterwards
 * the progress line is ended, the counts are reported, and the exit code comes from the result
 * unless a signal cancelled the run.
 */
#include "card_cmd.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "data/card_reader.h"
#include "shell/card_directories.h"
#include "download_file.h"
#include "download_front_end.h"
#include "exit_codes.h"
#include "session.h"
#include "station_link.h"

namespace kelmos::cli {

namespace {

// Thrown for any word count other than two or three, or when the second word is not "read".
constexpr const char* kUsage = "card: usage: card read [DIR] [--mean-out FILE] [--rain-out FILE] [--erase|--keep]";

// The window on the command line: the message field feeds the progress line (a record's
// time counts one record), the save dialogs take --mean-out / --rain-out or the stored
// name, the erase question takes --erase / --keep or is asked as every question is.
class CliCardView final : public CardReaderView {
 public:
  // Keeps references only; both the front end and the options are locals of RunCardRead, which
  // outlive the view.
  CliCardView(DownloadFrontEnd& ui, const CliOptions& options) : ui_(ui), options_(options) {}

  // The reader's message text goes to the download front end's status line.
  void MessageField(const std::string& text) override { ui_.StatusLine(text, {}, {}); }
  // The first choice is the option that matches the file kind: --mean-out for mean values,
  // --rain-out for any other kind. Next comes the proposed name, if it has a non-blank character;
  // last comes DefaultDownloadFile. For example, mean values with no --mean-out and a proposed
  // name of only blanks give the default name.
  std::optional<std::string> ChooseFile(FrontEnd&, WorkstationFile which, const FileRequest& request) override {
    const std::optional<std::string>& given =
        which == WorkstationFile::MeanValues ? options_.meanOut : options_.rainOut;
    if (given) return given;
    if (!TrimBlanks(request.proposedName).empty()) return request.proposedName;
    return std::string(DefaultDownloadFile(which));
  }
  MsgAnswer AskErase(FrontEnd& ui, const MessageRequest& question) override {
    // Without --erase or --keep the question goes to the front end passed in, like any other
    // question; with one, the progress line is ended and the option answers Yes or No without
    // asking.
    if (!options_.eraseCard) return ui.ShowMessage(question);
    ui_.EndProgress();
    return *options_.eraseCard ? MsgAnswer::Yes : MsgAnswer::No;
  }

 private:
  DownloadFrontEnd& ui_;
  const CliOptions& options_;
};

// What the reading did, on standard output; its last message on standard error.
void Report(const CardReadResult& r, CliSession& session, const DownloadFrontEnd& ui) {
  // Record counts are printed only for a valid read with records of that kind, while the
  // skipped-record lines are printed whatever the validity.
  const WorkstationRecord& record = session.app().workstation.record;
  const auto records = [](long count) { return " (" + std::to_string(count) + " records)"; };
  if (r.valid && r.meanRecords > 0) PrintLine("mean values: " + record.CsvFileName() + records(r.meanRecords));
  if (r.valid && r.eventRecords > 0) PrintLine("events: " + record.RewFileName() + records(r.eventRecords));
  if (r.badRecords > 0) PrintLine("check byte errors: " + std::to_string(r.badRecords) + " records skipped");
  if (r.badTimes > 0) PrintLine("invalid time stamps: " + std::to_string(r.badTimes) + " records skipped");
  if (r.erased) PrintLine("card erased");
  if (!ui.lastStatus().empty()) WriteMessage(ui.lastStatus());
}

// DIR, else the workstation's card directory. Without either the mounted removable media
// are offered in the message.
std::string CardDirectoryOf(const CliOptions& options, const WorkstationSettings& workstation) {
  // The words are "card", "read", DIR, so DIR is present exactly when there are three words.
  if (options.words.size() == 3) return options.words[2];
  if (!workstation.cardDirectory.empty()) return workstation.cardDirectory;
  std::string message = "card read: no DIR given and no card directory stored ('kelmos use STATION --card-dir DIR')";
  const std::vector<std::string> mounted = CardMountPoints();
  // Both ways end in a UsageError; the mounted points, when there are any, are appended one per
  // indented line.
  if (mounted.empty()) throw UsageError(message + "; no removable medium is mounted");
  message += "; mounted removable media:";
  for (const std::string& point : mounted) message += "\n  " + point;
  throw UsageError(message);
}

int ExitOf(const CardReadResult& r) {
  // A signal-driven cancel takes precedence over the outcome the read reported itself.
  return CancelSignalled() ? kExitCancelled : ExitOfDownload(CardReadEnd(r));
}

}  // namespace

int RunCardRead(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() < 2 || options.words.size() > 3 || options.words[1] != "read") throw UsageError(kUsage);
  RefuseLinkOptions(options, "card read");
  CliSession session(runtime, options);
  // A session that does not open refuses the command before any card directory is looked at.
  if (!session.Open()) return kExitRefused;
  AppState& app = session.app();
  // The directory is made absolute against the current directory, and that absolute path is what
  // both the missing-card check and the reader receive.
  const std::string cardDirectory = std::filesystem::absolute(CardDirectoryOf(options, app.workstation)).string();
  const std::string missing = MissingCardText(app.language, cardDirectory);
  // A non-empty text means the card is not usable there; it is reported and nothing is read.
  if (!missing.empty()) {
    WriteMessage(missing);
    return kExitRefused;
  }
  DownloadFrontEnd ui(session.rt().ui);
  // The reader runs on this runtime, which WithFrontEnd builds from the session's runtime and ui.
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  CliCardView view(ui, options);
  CardReadContext context{rt,   app.language, session.store(), app.workstation, app.current, app.csv,
                          std::filesystem::current_path(), view, cardDirectory};
  const CardReadResult result = ML_Lese_CF(context);
  // The progress line is ended before Report writes its lines to standard output.
  ui.EndProgress();
  Report(result, session, ui);
  return ExitOf(result);
}

}  // namespace kelmos::cli
