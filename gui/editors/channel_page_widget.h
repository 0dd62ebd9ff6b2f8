#pragma once
// The page "Messkanäle" (TMMESSEN): one row per physical channel 0..24, each built from the
// same row description: module and input caption, sensor list, display name, measuring
// interval, E-Kanal, warm-up and the Details button. Picking a sensor and the Details
// button run the editor's commands; the Details dialogs open once the command has run.
#include <array>

#include "editors/station_page.h"
#include "model/station_record.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace kelmos {
struct ChannelRowInfo;
}

namespace kelmos::gui {

class ChannelPageWidget final : public StationPage {
  Q_OBJECT
 public:
  ChannelPageWidget(StationCommands& commands, QWidget* parent);
  void ShowForm() override;
  void ReadForm() override;

 private:
  struct Row {
    QComboBox* sensor = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* interval = nullptr;
    QComboBox* extraChannel = nullptr;
    QComboBox* warmUp = nullptr;
    QPushButton* details = nullptr;
  };
  void BuildHeader(QGridLayout* grid);
  void BuildModuleLabels(QGridLayout* grid);
  Row BuildRow(QGridLayout* grid, const kelmos::ChannelRowInfo& info);
  void BuildLegend(QGridLayout* grid);
  // The words a screen reader says for the row's module and input ("II A 1", "Reed").
  QString SpokenRow(const kelmos::ChannelRowInfo& info) const;
  void ShowRow(int channel);
  void PickSensor(int channel, int position);
  void OpenDetails(int channel);

  StationCommands& commands_;
  std::array<Row, kelmos::kPhysicalChannels> rows_{};
  QCheckBox* singleValues_ = nullptr;
};

}  // namespace kelmos::gui
