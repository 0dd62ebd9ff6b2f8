#pragma once
// The desktop program's front end for the core: message boxes, file dialogs, the event
// pump, the modem status window, the main window's station label and the status and
// result lines of the form that runs a download.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/front_end.h"
#include "ui/modem_status_window.h"

namespace kelmos::gui {

// A form that shows the status and result lines of the procedure it started.
class StatusTarget {
 public:
  virtual ~StatusTarget() = default;
  virtual void ShowStatus(const QString& text, const QColor& foreground, const QColor& background) = 0;
  virtual void ShowResult(const QString& text) = 0;
};

using StationLabelSink = std::function<void(const QString& text, const QColor& foreground, const QColor& background)>;

class QtFrontEnd final : public FrontEnd {
 public:
  void PumpEvents() override;
  void ModemStatusOpen() override;
  void ModemStatusText(const std::string& text) override;
  void ModemStatusClose() override;
  MsgAnswer ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> ChooseFile(const FileRequest& request) override;
  void SetCurrentStationLabel(const std::string& text, Rgb foreground, Rgb background) override;
  void StatusLine(const std::string& text, Rgb foreground, Rgb background) override;
  void ResultText(const std::string& text) override;

  // The window that owns message boxes and file dialogs when no form is open.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void SetStationLabelSink(StationLabelSink sink) { stationLabel_ = std::move(sink); }
  // The modem status window, made when a modem first dials; null before.
  ModemStatusWindow* modemStatus() const { return modemStatus_.get(); }
  // The form whose status lines are shown; null when none runs a procedure.
  void SetStatusTarget(StatusTarget* target) { statusTarget_ = target; }
  StatusTarget* statusTarget() const { return statusTarget_; }

 private:
  QWidget* DialogOwner() const;

  QPointer<QWidget> owner_;
  StationLabelSink stationLabel_;
  std::unique_ptr<ModemStatusWindow> modemStatus_;
  StatusTarget* statusTarget_ = nullptr;
};

// Makes a form the status target while it lives; the previous one comes back afterwards.
class ActiveStatusTarget {
 public:
  ActiveStatusTarget(QtFrontEnd& ui, StatusTarget& target) : ui_(ui), previous_(ui.statusTarget()) {
    ui_.SetStatusTarget(&target);
  }
  ~ActiveStatusTarget() { ui_.SetStatusTarget(previous_); }
  ActiveStatusTarget(const ActiveStatusTarget&) = delete;
  ActiveStatusTarget& operator=(const ActiveStatusTarget&) = delete;

 private:
  QtFrontEnd& ui_;
  StatusTarget* previous_;
};

// The program's file filter "desc|pattern|desc|pattern" as Qt's name filters
// "desc (pattern);;...". Patterns separated by ';' become blank separated, "*.*" is "*"
// (a Linux file need not have a dot), and a description's own "(...)" is replaced.
QString FileDialogFilter(std::string_view programFilter);
// A message of the program as a box shows it: CR LF as line breaks, no trailing break.
QString MessageBoxText(std::string_view text);
QColor ToQColor(Rgb colour);

}  // namespace kelmos::gui
