#pragma once
// The command table of the main window: which action each menu id runs. Every form's
// command is registered here; an id without an action leaves its item greyed.
namespace kelmos::gui {

class Application;

void RegisterCommands(Application& application);

}  // namespace kelmos::gui
