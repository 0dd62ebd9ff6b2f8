/*
 * Builds the factory-reset dialog from a fixed look and runs it modally through the shared command
 * dialog frame.
 */
#include "maintenance/command_dialog.h"
#include "maintenance/maintenance_dialogs.h"

namespace kelmos::gui {

int RunFactoryResetDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  // Static, so the look outlives the dialog that refers to it; the background is red.
  static const CommandDialogLook kLook{
      "MLRESET",   "MLRESET", "KELMOS Factory Reset",   "cmdReset",          "Reset",
      "cmdCancel", "Abbruch", kFactoryResetHelpContext, QColor(194, 48, 78), kelmos::MaintenanceCommand::FactoryReset};
  CommandDialog dialog(parent, rt, app, kLook);
  return RunCommandDialog(dialog);
}

}  // namespace kelmos::gui
