/*
 * Connects every main-menu item to what it runs. Most items call a form function with the main
 * window as parent and the application's runtime and state; the workstation item also gets control
 * of the link trace, and master mode, language, exit and help call the application's own commands.
 * The help item gets a command only when a contents function was given. Application::Start calls
 * this once, after the session opened and before the master items are set.
 */
#include "shell/commands.h"

#include "editors/sensor_window.h"
#include "editors/station_window.h"
#include "exchange/export_dialog.h"
#include "exchange/import_dialog.h"
#include "maintenance/maintenance_dialogs.h"
#include "measure/instant_window.h"
#include "measure/mean_window.h"
#include "measure/rain_window.h"
#include "modem/modem_dialog.h"
#include "readout/readout_windows.h"
#include "shell/application.h"
#include "shell/csv_dialog.h"
#include "shell/info_dialog.h"
#include "shell/menu_table.h"
#include "shell/workstation_dialog.h"
#include "viewer/csv_viewer_window.h"

namespace kelmos::gui {

namespace {

using FormRunner = int (*)(QWidget*, const Runtime&, AppState&);

void SetForm(Application& application, int id, FormRunner run) {
  // The command keeps a reference to the application, which owns the window and so outlives every
  // menu action; the form's return value is ignored.
  application.window().SetCommand(id, [&application, run] {
    run(&application.window(), application.rt(), application.state());
  });
}

}  // namespace

void RegisterCommands(Application& application) {
  MainWindow& window = application.window();
  window.SetCommand(menu_id::kWorkstation, [&application] {
    GuiRuntime& runtime = application.runtime();
    // Both functions refer to the application's runtime, so the dialog reads and changes the live
    // trace state rather than a copy.
    const LinkTraceControl trace{[&runtime] { return runtime.LinkTraceOn(); },
                                 [&runtime](bool on) { return runtime.SetLinkTrace(on); }};
    RunWorkstationDialog(&application.window(), application.rt(), application.state(), trace);
  });
  SetForm(application, menu_id::kStationConfig, RunStationWindow);
  SetForm(application, menu_id::kCsvFormat, RunCsvDialog);
  SetForm(application, menu_id::kInfo, RunInfoDialog);
  SetForm(application, menu_id::kModem, RunModemDialog);
  SetForm(application, menu_id::kClock, RunClockDialog);
  SetForm(application, menu_id::kReboot, RunRebootDialog);
  SetForm(application, menu_id::kFactoryReset, RunFactoryResetDialog);
  SetForm(application, menu_id::kClearCard, RunClearCardDialog);
  // The master-only items get their commands even while hidden, so MasterModeOn finds HasCommand
  // true and enables them.
  SetForm(application, menu_id::kIdentity, RunIdentityDialog);
  SetForm(application, menu_id::kStationExport, RunStationExportDialog);
  SetForm(application, menu_id::kStationImport, RunStationImportDialog);
  SetForm(application, menu_id::kSensorExport, RunSensorExportDialog);
  SetForm(application, menu_id::kSensorImport, RunSensorImportDialog);
  SetForm(application, menu_id::kSensor, RunSensorWindow);
  SetForm(application, menu_id::kCardReader, RunCardReaderWindow);
  SetForm(application, menu_id::kStatusCodes, RunStatusCodeWindow);
  SetForm(application, menu_id::kCriticalError, RunCriticalErrorWindow);
  SetForm(application, menu_id::kLastMeanValue, RunLastMeanWindow);
  SetForm(application, menu_id::kMeasuredData, RunCsvViewerWindow);
  SetForm(application, menu_id::kInstantValues, RunInstantWindow);
  SetForm(application, menu_id::kMeanValues, RunMeanWindow);
  SetForm(application, menu_id::kPrecipitation, RunRainWindow);
  window.SetCommand(menu_id::kMasterMode, [&application] { application.MasterModeCommand(); });
  window.SetCommand(menu_id::kLanguage, [&application] { application.LanguageCommand(); });
  window.SetCommand(menu_id::kExit, [&application] { application.ExitCommand(); });
  // Without a contents function the help item has no command at all.
  if (application.help().contents) window.SetCommand(menu_id::kHelp, [&application] { application.ShowHelpContents(); });
}

}  // namespace kelmos::gui
