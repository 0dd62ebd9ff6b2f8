// MLCRITICALERROR "Abfrage kritischer Fehler": asks the current station's logger for its
// critical error and shows its text in a line, black on light green when there is none,
// yellow on dark red otherwise.
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/runtime.h"
#include "data/critical_check.h"
#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "readout/readout_dialog.h"
#include "readout/readout_windows.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

namespace {

constexpr const char* kSection = "MLCRITICALERROR";

// "Abbruch" during the query stops it; afterwards it closes the window.
class CriticalErrorDialog : public ReadoutDialog {
 public:
  CriticalErrorDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
      : ReadoutDialog(parent, rt, WhileBusy::StopOnly), rt_(rt), app_(app), line_(new QLabel(this)) {
    setObjectName(QString::fromLatin1(kSection));
    setWindowTitle(FormCaption(app.language, kSection, "Title", "Abfrage kritischer Fehler"));
    line_->setObjectName(QStringLiteral("lblMessage"));
    line_->setAlignment(Qt::AlignCenter);
    line_->setMinimumSize(460, 40);
    line_->setFrameShape(QFrame::Panel);
    line_->setFrameShadow(QFrame::Sunken);
    // Without this the label does not paint its own background, and the Window colour that Query
    // sets would not show.
    line_->setAutoFillBackground(true);
    NameControl(line_, windowTitle());

    auto* cancel = FormButton(this, app.language, "cmdCancel", "Abbruch");
    NameByCaption(cancel);
    connect(cancel, &QPushButton::clicked, this, &CriticalErrorDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // F1 is routed by the application to the topic in app_.HelpContext; nothing here restores the
    // previous value when the window closes.
    app.HelpContext = kCriticalErrorHelpContext;
    InstallContextHelp(this, app);
    // The query starts 500 ms after opening, with the wait cursor, through RunWork, which ignores
    // the timer if work is already running.
    StartAfter(kCriticalErrorStartMs, [this] { RunWork([this] { Query(); }, true); });
  }

 private:
  void Query() {
    const kelmos::CriticalErrorLine line =
        kelmos::QueryCriticalError(rt_, app_.language, app_.current.station, app_.current.modem);
    // When the link to the logger did not open, the line keeps its empty text and its default
    // colours.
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
};

}  // namespace

// The window's outcome is not passed on: the return value is 0 for every run, once exec has
// returned after Finish.
int RunCriticalErrorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  CriticalErrorDialog dialog(parent, rt, app);
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
