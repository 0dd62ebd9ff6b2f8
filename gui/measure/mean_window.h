#pragma once
// MLMITTELWERT: picks a period and downloads every mean value of it from the current
// station's logger into the workstation's CSV file.
#include "measure/download_window.h"

class QDateEdit;
class QProgressBar;
class QTimeEdit;

namespace kelmos::gui {

inline constexpr int kMeanValuesHelpContext = 4100;

class MeanWindow : public DownloadWindow {
  Q_OBJECT
 public:
  // Opens on today, 00:00:00 to 23:59:59. chooseFile answers the save dialog (the front
  // end's file dialog when empty).
  MeanWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, FileChooser chooseFile = {});

  QDateEdit* startDate() const { return startDate_; }
  QTimeEdit* startTime() const { return startTime_; }
  QDateEdit* endDate() const { return endDate_; }
  QProgressBar* progressBar() const { return progress_; }

 private:
  void Request() override;

  QDateEdit* startDate_;
  QTimeEdit* startTime_;
  QDateEdit* endDate_;
  QTimeEdit* endTime_;
  QProgressBar* progress_;
};

int RunMeanWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
