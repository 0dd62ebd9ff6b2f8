/*
 * Runs the maintenance group's commands from parsed options. RunMaintenanceCommandLine checks the
 * words and dispatches to helpers that open a CliSession, find a link and run a dialog or logger
 * command. The dialog-based helpers wrap the session's front end in a RecordingFrontEnd, so the
 * messages shown during the run can be read back afterwards to tell a link failure from a refusal.
 * Each helper turns its outcome into one exit code, tested in the order done, cancelled, no link,
 * refused. identity set builds and checks its whole form before any session is opened.
 */
#include "maintenance_cmd.h"

#include <cstdio>
#include <optional>

#include "commands/clock_commands.h"
#include "commands/config_commands.h"
#include "commands/critical_error.h"
#include "data/critical_check.h"
#include "data/status_codes.h"
#include "date_text.h"
#include "exit_codes.h"
#include "logger_session.h"
#include "recording_front_end.h"
#include "session.h"
#include "shell/maintenance.h"
#include "station_link.h"

namespace kelmos::cli {

namespace {


// count includes the command word itself, so 1 means the word alone; the message names that word,
// e.g. "reboot takes no operands".
void RequireNoOperands(std::span<const std::string> words, std::size_t count) {
  if (words.size() != count) throw UsageError(words[0] + " takes no operands");
}

// reboot, factory-reset, clear-card: the dialog's run on the current station and modem.
int RunDialogCommand(CliRuntime& runtime, const CliOptions& options, MaintenanceCommand command) {
  RefuseLinkOptions(options, options.words[0].c_str());
  CliSession session(runtime, options);
  // Either failure, opening the session or selecting the station and modem definitions, leads to
  // the exit that NoLinkExit chooses, and the dialog is never run.
  if (!session.Open() || !session.SelectLinkDefinitions()) return NoLinkExit(session, options);
  // The wrapper lets the messages the dialog shows be checked after the run; rt is a runtime built
  // from the session's one with this front end in place.
  RecordingFrontEnd ui(session.rt().ui);
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  const MaintenanceOutcome outcome = RunMaintenanceCommand(rt, session.app().language, session.app().current, command);
  // Only a result of 1 counts as done. Cancellation is tested before the port error, so a cancel
  // during the dialog exits as cancelled and not as a link failure. Any other failure is a
  // refusal.
  if (outcome.result == 1) return kExitDone;
  if (CancelSignalled()) return kExitCancelled;
  if (ui.ShowedStartingWith(ComPortErrorText(session.app().language))) return kExitNoLink;
  return kExitRefused;
}

// Runs a logger command on the link of the call (station or link options).
int RunOnCallLink(CliRuntime& runtime, const CliOptions& options, const LoggerCommand& command) {
  CliSession session(runtime, options);
  // LinkOf gives an empty value when neither the current station nor the link options yield a
  // link; the command then never reaches the logger.
  const auto cs = LinkOf(session, options, false);
  if (!cs) return NoLinkExit(session, options);
  return RunOnLogger(runtime, *cs, command, session.MessageLanguage());
}

// Runs the identity dialog's fetch or send on the link of the call (station or link
// options); its messages reach standard error through the front end.
template <typename Action>
int RunIdentity(CliRuntime& runtime, const CliOptions& options, IdentityForm& form, Action action) {
  CliSession session(runtime, options);
  // The link is stored in the form before the action runs, because the fetch and send lambdas are
  // handed this same form by reference.
  form.link = LinkOf(session, options, false);
  if (!form.link) return NoLinkExit(session, options);
  RecordingFrontEnd ui(session.rt().ui);
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  // Same exit mapping as RunDialogCommand: result 1 is done, then cancel, then a shown port error,
  // else refused.
  if (action(rt, session.app().language).result == 1) return kExitDone;
  if (CancelSignalled()) return kExitCancelled;
  if (ui.ShowedStartingWith(ComPortErrorText(session.app().language))) return kExitNoLink;
  return kExitRefused;
}

// dateFields are kept in the dialog's order day, month, year, hour, minute, second. This rebuilds
// them in the order of the --date operand, so fields DD, MM, YYYY, hh, mm, ss become "YYYY-MM-DD
// hh:mm:ss", joined as they stand without padding.
std::string CommissionedText(const IdentityForm& form) {
  const auto& f = form.dateFields;  // day, month, year, hour, minute, second
  const auto at = [&f](IdentityField field) { return f[static_cast<std::size_t>(field)]; };
  return at(IdentityField::Year) + "-" + at(IdentityField::Month) + "-" + at(IdentityField::Day) + " " +
         at(IdentityField::Hour) + ":" + at(IdentityField::Minute) + ":" + at(IdentityField::Second);
}

int IdentityGet(CliRuntime& runtime, const CliOptions& options) {
  IdentityForm form;
  const int exit = RunIdentity(runtime, options, form, [&form](const Runtime& rt, const Language& language) {
    return MLIDENTITAET_FetchIdentity(rt, language, form);
  });
  // Nothing is printed unless the fetch was done, so a failed call leaves standard output empty.
  if (exit != kExitDone) return exit;
  // form.article is an index into kIdentityArticleNumbers; an index outside the table prints an
  // empty article instead of reading past the table.
  const bool known = form.article >= 0 && form.article < static_cast<int>(kIdentityArticleNumbers.size());
  PrintLine("Article: " + (known ? std::string(kIdentityArticleNumbers[static_cast<std::size_t>(form.article)]) : ""));
  PrintLine("Serial: " + TrimBlanks(form.serialNumber));
  PrintLine("Commissioned: " + CommissionedText(form));
  PrintLine("Comment: " + TrimBlanks(form.comment));
  return kExitDone;
}

// A text of the identity record, trimmed; refused when a character has no Windows-1252
// form or the field cannot hold it.
std::string IdentityText(const std::string& option, const std::string& given, std::size_t most) {
  // Trimming comes first, so surrounding blanks neither count toward most nor reach the form; the
  // trimmed text is what is returned.
  std::string text = TrimBlanks(given);
  const IdentityTextFault fault = CheckIdentityText(text, most);
  if (fault == IdentityTextFault::NoWindows1252Form)
    throw UsageError(option + ": '" + text + "' has a character without a Windows-1252 form");
  if (fault == IdentityTextFault::TooLong)
    throw UsageError(option + ": at most " + std::to_string(most) + " characters");
  return text;
}

// The identity form of `identity set`, checked as the dialog checks it.
IdentityForm IdentityFormOf(const CliOptions& options, double& commissioned) {
  // The three required options are checked together, before the article lookup, so a call missing
  // any of them gets the full usage line.
  if (!options.article || !options.identitySerial || !options.identityDate)
    throw UsageError("identity set needs --article A --serial S --date 'YYYY-MM-DD HH:MM:SS'");
  IdentityForm form;
  // -1 marks no match; the loop stores the index of the matching table entry, the same index
  // IdentityGet maps back to text.
  form.article = -1;
  for (std::size_t i = 0; i < kIdentityArticleNumbers.size(); ++i)
    if (*options.article == kIdentityArticleNumbers[i]) form.article = static_cast<int>(i);
  if (form.article < 0)
    throw UsageError("--article: expected 00.48213.100000, 00.48213.500000 or 00.48213.600000");
  form.serialNumber = IdentityText("--serial", *options.identitySerial, kIdentitySerialLength);
  // --comment is optional: a missing one becomes an empty text that still passes through the same
  // check.
  form.comment = IdentityText("--comment", options.comment.value_or(""), kIdentityCommentLength);
  const std::string& text = *options.identityDate;
  // Only the shape is checked here: exactly 19 characters with the separators at fixed places. The
  // digit fields are judged by CheckIdentityDate below.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    throw UsageError("--date: expected 'YYYY-MM-DD HH:MM:SS', got '" + text + "'");
  // Day, month, year, hour, minute, second, as the dialog's six fields.
  form.dateFields = {text.substr(8, 2), text.substr(5, 2), text.substr(0, 4),
                     text.substr(11, 2), text.substr(14, 2), text.substr(17, 2)};
  // Any field other than None means the six fields do not form a valid date and time; on success
  // commissioned receives the value derived from them.
  if (CheckIdentityDate(form.dateFields, commissioned) != IdentityField::None)
    throw UsageError("--date: no such date and time: '" + text + "'");
  return form;
}

int IdentitySet(CliRuntime& runtime, const CliOptions& options) {
  // Master mode is checked before the options, so without --master no other identity error is
  // reported.
  if (!options.master) throw UsageError("identity set needs master mode (--master)");
  double commissioned = 0;
  IdentityForm form = IdentityFormOf(options, commissioned);
  return RunIdentity(runtime, options, form, [&form](const Runtime& rt, const Language& language) {
    return MLIDENTITAET_SendIdentity(rt, language, form);
  });
}

// Prints the text of the logger's critical error; done only when it reports none.
int CriticalError(CliRuntime& runtime, const CliOptions& options, const Language& language) {
  // The lambda prints the error text for every number, including the no-error case, and its return
  // value is the command's success: true only for kNoCriticalError.
  const LoggerCommand command{"MLCRITICALERROR",
                              [&language](const Runtime& rt, CommSettings& cs) {
                                const int number = ML_Get_Critical_Error(rt, cs);
                                PrintLine(Error_Format(number, language));
                                return number == kNoCriticalError;
                              },
                              ""};
  return RunOnCallLink(runtime, options, command);
}

}  // namespace

int RunMaintenanceCommandLine(CliRuntime& runtime, const CliOptions& options) {
  const auto words = std::span<const std::string>(options.words);
  const std::string& w = words[0];
  if (w == "identity") {
    // identity needs exactly one operand, get or set; any other count or word is wrong usage.
    if (words.size() != 2 || (words[1] != "get" && words[1] != "set"))
      throw UsageError("identity: expected 'get' or 'set'");
    const Language language = CallLanguage(options, runtime.rt().debug);
    return words[1] == "get" ? IdentityGet(runtime, options) : IdentitySet(runtime, options);
  }
  // Every other maintenance command takes the command word alone.
  RequireNoOperands(words, 1);
  if (w == "critical-error") {
    const Language language = CallLanguage(options, runtime.rt().debug);
    return CriticalError(runtime, options, language);
  }
  if (w == "reboot") return RunDialogCommand(runtime, options, MaintenanceCommand::Restart);
  if (w == "factory-reset") return RunDialogCommand(runtime, options, MaintenanceCommand::FactoryReset);
  // Every word not matched above runs the clear-card command.
  return RunDialogCommand(runtime, options, MaintenanceCommand::ClearCard);
}

}  // namespace kelmos::cli
