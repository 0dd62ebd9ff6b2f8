#pragma once
// The frame the download windows share (mean values, precipitation events): the "Info"
// group with the status line, "Datenablage:" and the file name line, the result line, and
// "Abruf" beside "Schließen". While a download runs, "Schließen" and the close box only
// ask it to stop; the window closes once the user closes it again.
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "base/runtime.h"
#include "exchange/file_chooser.h"
#include "kit/stoppable_dialog.h"
#include "model/workstation.h"
#include "ui/qt_front_end.h"

class QBoxLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kelmos {
struct AppState;
}

namespace kelmos::gui {

// Sets a label's text colour and background.
void PaintLabel(QLabel* label, const QColor& foreground, const QColor& background);

class DownloadWindow : public StoppableDialog, public StatusTarget {
  Q_OBJECT
 public:
  struct Look {
    const char* formName;  // object name and language section
    const char* germanTitle;
    int helpContext;
  };
  DownloadWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, const Look& look,
                 FileChooser chooseFile);

  void ShowStatus(const QString& text, const QColor& foreground, const QColor& background) override;
  void ShowResult(const QString& text) override;
  // The file name line.
  void ShowFileName(const std::string& name);

  QLabel* statusLine() const { return status_; }
  QLabel* resultLine() const { return result_; }
  QLabel* fileNameLine() const { return fileName_; }

 protected:
  // The area above the "Info" group, for the window's own controls.
  QBoxLayout* Body() const { return body_; }
  // The "Info" group's layout beside the lines (for a progress bar).
  QBoxLayout* InfoSide() const { return infoSide_; }
  QPushButton* requestButton() const { return request_; }
  kelmos::AppState& app() const { return app_; }
  const kelmos::Runtime& rt() const { return rt_; }

  // Runs a download with the window's lines as the front end's status and result lines;
  // progress reports go to onProgress.
  void RunDownload(const std::function<void(const kelmos::Runtime&)>& download,
                   const std::function<void(long done, long expected)>& onProgress = {});
  // The save dialog: the chosen name, stored as the workstation's file name `which` and
  // shown in the file name line; nothing on Cancel.
  std::optional<std::string> ChooseDownloadFile(const kelmos::FileRequest& request, kelmos::WorkstationFile which);

 private:
  virtual void Request() = 0;

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  FileChooser chooseFile_;
  QBoxLayout* body_;
  QBoxLayout* infoSide_;
  QLabel* status_;
  QLabel* fileName_;
  QLabel* result_;
  QPushButton* request_;
};

}  // namespace kelmos::gui
