#pragma once
// The station window's measuring pages ("Messkanäle" and "Virtuelle Kanäle"), created by the
// window; each is a StationPage working on the window's editor.
#include "editors/station_page.h"

namespace kelmos::gui {

StationPage* NewChannelPage(StationCommands& commands, QWidget* parent);
StationPage* NewVirtualPage(StationCommands& commands, QWidget* parent);

}  // namespace kelmos::gui
