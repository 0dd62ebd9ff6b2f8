/*
 * Fills a HelpFunctions with two lambdas that forward to the help window's topic function and
 * contents function, so callers hold the help as plain callable values.
 */
#include "shell/help_binding.h"

#include "ui/help_window.h"

namespace kelmos::gui {

HelpFunctions DefaultHelp() {
  HelpFunctions help;
  help.context = [](QWidget* owner, const AppState& app, int helpContext) { ShowContextHelp(owner, app, helpContext); };
  help.contents = [](QWidget* owner, const AppState& app) { ShowHelpContents(owner, app); };
  return help;
}

}  // namespace kelmos::gui
