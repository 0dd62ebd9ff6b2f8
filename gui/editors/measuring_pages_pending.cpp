// The measuring pages until their own files arrive: empty pages that leave the editor's
// channel and virtual-channel state as the editor shows it.
#include "editors/measuring_pages.h"

namespace kelmos::gui {
namespace {

class PendingPage final : public StationPage {
 public:
  using StationPage::StationPage;
  void ShowForm() override {}
  void ReadForm() override {}
};

}  // namespace

StationPage* NewChannelPage(StationCommands& /*commands*/, QWidget* parent) {
  auto* page = new PendingPage(parent);
  page->setObjectName(QStringLiteral("TMMESSEN"));
  return page;
}

StationPage* NewVirtualPage(StationCommands& /*commands*/, QWidget* parent) {
  auto* page = new PendingPage(parent);
  page->setObjectName(QStringLiteral("MLVIRTUELL"));
  return page;
}

}  // namespace kelmos::gui
