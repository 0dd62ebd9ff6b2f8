// MLCRITICALERROR "Abfrage kritischer Fehler": asks the current station's logger for its
// critical error and shows its text in a line, black on light green when there is none,
// yellow on dark red otherwise.
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/runtime.h"
#include "data/critical_check.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "readout/readout_windows.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

namespace {

constexpr const char* kSection = "MLCRITICALERROR";

class CriticalErrorDialog : public QDialog {
 public:
  CriticalErrorDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
      : QDialog(parent), rt_(rt), app_(app), line_(new QLabel(this)) {
    setObjectName(QString::fromLatin1(kSection));
    setWindowTitle(FormCaption(app.language, kSection, "Title", "Abfrage kritischer Fehler"));
    line_->setObjectName(QStringLiteral("lblMessage"));
    line_->setAlignment(Qt::AlignCenter);
    line_->setMinimumSize(460, 40);
    line_->setFrameShape(QFrame::Panel);
    line_->setFrameShadow(QFrame::Sunken);
    line_->setAutoFillBackground(true);
    NameControl(line_, windowTitle());

    auto* cancel = new QPushButton(ButtonCaption(app.language, "cmdCancel", "Abbruch"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    NameByCaption(cancel);
    connect(cancel, &QPushButton::clicked, this, &CriticalErrorDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    app.HelpContext = kCriticalErrorHelpContext;
    InstallContextHelp(this, app);
    QTimer::singleShot(kCriticalErrorStartMs, this, &CriticalErrorDialog::Start);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (querying_) {
      event->ignore();
      reject();
      return;
    }
    QDialog::closeEvent(event);
  }
  // "Abbruch" and the close box stop a running query; otherwise they close the window.
  void reject() override {
    if (querying_) {
      rt_.flags.CancelRequested = true;
      return;
    }
    QDialog::reject();
  }

 private:
  void Start() {
    kelmos::CriticalErrorLine line;
    {
      BusyFrame busy(nullptr, {});
      busy.Start(0);
      querying_ = true;
      line = kelmos::QueryCriticalError(rt_, app_.language, app_.current.station, app_.current.modem);
      querying_ = false;
    }
    if (!line.linkOpened) return;
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Window, ToQColor(line.background));
    palette.setColor(QPalette::WindowText, ToQColor(line.foreground));
    line_->setPalette(palette);
    line_->setText(ToQString(line.text));
  }

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  QLabel* line_;
  bool querying_ = false;
};

}  // namespace

int RunCriticalErrorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  CriticalErrorDialog dialog(parent, rt, app);
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
