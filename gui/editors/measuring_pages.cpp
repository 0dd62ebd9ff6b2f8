/*
 * Creates the two measuring pages as their widget classes, handing each the window's commands and
 * parent and returning it as a StationPage.
 */
#include "editors/measuring_pages.h"

#include "editors/channel_page_widget.h"
#include "editors/virtual_page_widget.h"

namespace kelmos::gui {

StationPage* NewChannelPage(StationCommands& commands, QWidget* parent) {
  return new ChannelPageWidget(commands, parent);
}

StationPage* NewVirtualPage(StationCommands& commands, QWidget* parent) {
  return new VirtualPageWidget(commands, parent);
}

}  // namespace kelmos::gui
