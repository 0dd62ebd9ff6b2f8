/*
 * Opens the maintenance command dialog set up for the ClearCard command ("Clear CF") on a reddish
 * background. Returns 1 when the dialog ends accepted, otherwise 0.
 */
#include "maintenance/command_dialog.h"
#include "maintenance/maintenance_dialogs.h"

namespace kelmos::gui {

int RunClearCardDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  static const CommandDialogLook kLook{
      "MLCLEARCF", "MLCLEARCF", "KELMOS Clear CF",     "cmdClear_CF",       "Clear CF",
      "cmdCancel", "Abbruch",   kClearCardHelpContext, QColor(194, 48, 78), kelmos::MaintenanceCommand::ClearCard};
  CommandDialog dialog(parent, rt, app, kLook);
  return RunCommandDialog(dialog);
}

}  // namespace kelmos::gui
