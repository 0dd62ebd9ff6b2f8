#pragma once
// MLREW: downloads the precipitation event files of a range of months from the current
// station's logger into one CSV file.
#include "measure/download_window.h"

class QComboBox;

namespace kelmos::gui {

inline constexpr int kPrecipitationHelpContext = 4200;

class RainWindow : public DownloadWindow {
  Q_OBJECT
 public:
  // Both lists hold the last twelve months, the current one chosen. chooseFile answers the
  // save dialog (the front end's file dialog when empty).
  RainWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, FileChooser chooseFile = {});

  QComboBox* startMonth() const { return startMonth_; }
  QComboBox* endMonth() const { return endMonth_; }

 private:
  void Request() override;

  QComboBox* startMonth_;
  QComboBox* endMonth_;
};

int RunRainWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
