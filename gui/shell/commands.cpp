#include "shell/commands.h"

#include "shell/application.h"
#include "shell/menu_table.h"

namespace kelmos::gui {

void RegisterCommands(Application& application) {
  MainWindow& window = application.window();
  window.SetCommand(menu_id::kMasterMode, [&application] { application.MasterModeCommand(); });
  window.SetCommand(menu_id::kLanguage, [&application] { application.LanguageCommand(); });
  window.SetCommand(menu_id::kExit, [&application] { application.ExitCommand(); });
  if (application.help().contents) window.SetCommand(menu_id::kHelp, [&application] { application.ShowHelpContents(); });
}

}  // namespace kelmos::gui
