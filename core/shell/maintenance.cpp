/*
 * Runs the four maintenance commands (set clock, restart, factory reset, card erase) on the logger
 * of the current station. DialogOf picks the command's texts. RunMaintenanceCommand asks the
 * confirmation when the dialog has one, opens a StationLink and hands the open link to
 * RunOnOpenLink. RunOnOpenLink checks or wakes the logger, lets SendCommand turn the logger's
 * acknowledgement of 1 into a result, and shows the success or failure box. Any exception is
 * logged under the dialog's procedure name. ClockDialogValue joins the two pickers of the clock
 * dialog.
 */
#include "shell/maintenance.h"

#include <cmath>
#include <exception>
#include <string_view>

#include "commands/clock_commands.h"
#include "commands/config_commands.h"
#include "base/message_box.h"
#include "data/critical_check.h"
#include "link/link.h"
#include "model/station_link.h"

namespace kelmos {

namespace {

// One message of a dialog: its key in the dialog's language section and its German text
// (lines separated by CR LF, without the final one).
struct DialogText {
  std::string_view key;
  std::string_view german;
};

struct CommandDialog {
  std::string_view procedure;  // for the run-time error line
  std::string_view section;    // the dialog's language section
  DialogText confirmation;     // empty key: the dialog asks nothing
  DialogText success;
  DialogText failure;
};

// The four dialogs are function-local statics, built on the first call, so the returned reference
// stays valid for the program's life.
const CommandDialog& DialogOf(MaintenanceCommand command) {
  static const CommandDialog kClock{
      "MLCLOCK_CMDSET_CLOCK_BN_CLICKED", "MLCLOCK", {},
      {"msgText_1", "Die Echtzeituhr des KELMOS wurde erfolgreich eingestellt!"},
      {"msgText_2", "Die Echtzeituhr des KELMOS konnte nicht eingestellt werden!"}};
  static const CommandDialog kRestart{
      "MLRESTART_CMDREBOOT_BN_CLICKED", "MLREBOOT", {},
      {"msgText_1", "KELMOS wurde neu gestartet!"},
      {"msgText_2", "Der Neustart von KELMOS schlug fehl!"}};
  static const CommandDialog kReset{
      "MLRESET_CMDRESET_BN_CLICKED", "MLRESET",
      {"msgText_1",
       "Wollen Sie KELMOS wirklich auf die Werkseinstellungen zurücksetzen?\r\n"
       "Alle Daten auf der CF werden gelöscht!"},
      {"msgText_2", "KELMOS wurde auf die Werkseinstellungen zurückgesetzt!"},
      {"msgText_3", "KELMOS konnte nicht auf die Werkseinstellungen zurückgesetzt werden!"}};
  static const CommandDialog kClearCard{
      "MLCLEARCF_CMDCLEAR_CF_BN_CLICKED", "MLCLEARCF",
      {"msgText_1",
       "Die Compact Flash Card wird formatiert.\r\n"
       "Alle Daten auf der CF werden gelöscht.\r\n"
       "Wollen Sie die KELMOS CF wirklich löschen?"},
      {"msgText_2", "Die CF von KELMOS wurde gelöscht!"},
      {"msgText_3", "Die CF von KELMOS konnte nicht gelöscht werden!"}};
  switch (command) {
    case MaintenanceCommand::SetClock: return kClock;
    case MaintenanceCommand::Restart: return kRestart;
    case MaintenanceCommand::FactoryReset: return kReset;
    case MaintenanceCommand::ClearCard: return kClearCard;
  }
  // An enum value outside the four cases gets the restart texts.
  return kRestart;
}

std::string TextOf(const Language& language, const CommandDialog& dialog, const DialogText& text) {
  return language.Message(dialog.section, text.key, text.german);
}

// Yes/No with the question icon, No preselected; true for Yes.
bool Confirmed(const Runtime& rt, const Language& language, const CommandDialog& dialog) {
  MessageRequest question;
  question.text = TextOf(language, dialog, dialog.confirmation);
  question.icon = MsgIcon::Question;
  question.buttons = MsgButtons::YesNo;
  question.defaultAnswer = MsgAnswer::No;
  return rt.ui.ShowMessage(question) == MsgAnswer::Yes;
}

// The command itself. The factory reset counts as done when the reset was acknowledged
// and the restart after it too; a failed restart there says nothing.
enum class CommandResult { Done, Failed, FailedSilently };

// Each ML_ call reports an acknowledged command with 1; any other value counts as a failure.
CommandResult SendCommand(const Runtime& rt, CommSettings& cs, MaintenanceCommand command, double clockDate) {
  switch (command) {
    case MaintenanceCommand::SetClock:
      return ML_SetClock(rt, cs, clockDate) == 1 ? CommandResult::Done : CommandResult::Failed;
    case MaintenanceCommand::Restart:
      return ML_Restart(rt, cs) == 1 ? CommandResult::Done : CommandResult::Failed;
    case MaintenanceCommand::ClearCard:
      return ML_Clear_CF(rt, cs) == 1 ? CommandResult::Done : CommandResult::Failed;
    case MaintenanceCommand::FactoryReset:
      if (ML_Reset(rt, cs) != 1) return CommandResult::Failed;
      // The pause is kFactoryResetRestartPauseMs, 1500 ms, and is taken only after the reset was
      // acknowledged.
      ComSleepMS(rt, cs, kFactoryResetRestartPauseMs);
      return ML_Restart(rt, cs) == 1 ? CommandResult::Done : CommandResult::FailedSilently;
  }
  return CommandResult::Failed;
}

// Returns 1 only for Done. A logger that is not ready returns 0 without a further box, because
// LoggerReady has already shown its message.
int RunOnOpenLink(const Runtime& rt, const Language& language, const CommandDialog& dialog, CommSettings& cs,
                  MaintenanceCommand command, double clockDate) {
  if (command == MaintenanceCommand::FactoryReset) {
    ML_WakeUp(rt, cs);  // a reset must reach a logger that reports itself broken too
  } else if (!LoggerReady(rt, language, cs)) {
    return 0;
  }
  // Done shows the success text, Failed the failure text, and FailedSilently shows nothing, so a
  // factory reset whose restart failed ends with result 0 and no box.
  switch (SendCommand(rt, cs, command, clockDate)) {
    case CommandResult::Done:
      ShowInformation(rt.ui, TextOf(language, dialog, dialog.success));
      return 1;
    case CommandResult::Failed:
      ShowStop(rt.ui, TextOf(language, dialog, dialog.failure));
      return 0;
    case CommandResult::FailedSilently:
      return 0;
  }
  return 0;
}

}  // namespace

// closeDialog becomes true as soon as no confirmation is needed or it was answered Yes. It
// therefore stays true when the link fails, is cancelled or throws, and only a No answer keeps the
// dialog open.
MaintenanceOutcome RunMaintenanceCommand(const Runtime& rt, const Language& language,
                                         const CurrentDefinitions& current, MaintenanceCommand command,
                                         double clockDate) {
  MaintenanceOutcome outcome;
  const CommandDialog& dialog = DialogOf(command);
  try {
    if (!dialog.confirmation.key.empty() && !Confirmed(rt, language, dialog)) return outcome;
    outcome.closeDialog = true;
    StationLink link(rt, current.station, current.modem);
    // A link that did not open, or was cancelled, leaves result at 0.
    if (link.OpenOrReport(language) != LinkOpenResult::Open || link.Cancelled()) return outcome;
    outcome.result = RunOnOpenLink(rt, language, dialog, link.cs(), command, clockDate);
  } catch (...) {
    // The outcome keeps whatever was set before the throw, so closeDialog may already be true.
    rt.debug.RuntimeError(std::current_exception(), dialog.procedure);
  }
  return outcome;
}

double ClockDialogValue(double datePicker, double timePicker) {
  return std::floor(datePicker) + (timePicker - std::floor(timePicker));
}

}  // namespace kelmos
