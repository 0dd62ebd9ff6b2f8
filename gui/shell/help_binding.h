#pragma once
// The program's context help: the help window by topic number, and its contents page.
#include "shell/application.h"

namespace kelmos::gui {

HelpFunctions DefaultHelp();

}  // namespace kelmos::gui
