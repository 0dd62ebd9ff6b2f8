#pragma once
// The page "virtuelle Kanäle" (MLVIRTUELL): ten rows, each with its channel caption, the
// virtual channel's name and a ">>>" button that opens MLVSDEF for it once the editor's
// command has run.
#include <array>

#include "editors/station_page.h"
#include "model/station_record.h"

class QLabel;

namespace kelmos::gui {

class VirtualPageWidget final : public StationPage {
  Q_OBJECT
 public:
  VirtualPageWidget(StationCommands& commands, QWidget* parent);
  void ShowForm() override;
  // The names are shown only; the dialog changes them through the editor.
  void ReadForm() override {}

 private:
  void OpenVirtual(int index);

  StationCommands& commands_;
  std::array<QLabel*, kelmos::kVirtualChannels> names_{};
};

}  // namespace kelmos::gui
