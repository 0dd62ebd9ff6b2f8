#include "shell/help_binding.h"

namespace kelmos::gui {

HelpFunctions DefaultHelp() { return {}; }

}  // namespace kelmos::gui
