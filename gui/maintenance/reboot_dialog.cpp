/*
 * Builds the reboot dialog from a fixed look and runs it modally through the shared command dialog
 * frame.
 */
#include "maintenance/command_dialog.h"
#include "maintenance/maintenance_dialogs.h"

namespace kelmos::gui {

int RunRebootDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  // The language section MLREBOOT differs from the form name MLRESTART; the background is pale
  // yellow.
  static const CommandDialogLook kLook{
      "MLRESTART", "MLREBOOT", "KELMOS Reboot",    "cmdReboot",           "Reboot",
      "cmdCancel", "Abbruch",  kRebootHelpContext, QColor(252, 254, 211), kelmos::MaintenanceCommand::Restart};
  CommandDialog dialog(parent, rt, app, kLook);
  return RunCommandDialog(dialog);
}

}  // namespace kelmos::gui
