// MLGETLASTMW "Letzter Mittelwert": the newest mean value of the current station's logger
// as text - date, time, a line per column and the record's status.
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "base/runtime.h"
#include "data/last_mean.h"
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

constexpr const char* kSection = "MLGETLASTMW";

// "Schließen" during the query stops it; afterwards it closes the window.
class LastMeanDialog : public ReadoutDialog {
 public:
  LastMeanDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
      : ReadoutDialog(parent, rt, WhileBusy::StopOnly), rt_(rt), app_(app), text_(new QPlainTextEdit(this)) {
    setObjectName(QString::fromLatin1(kSection));
    setWindowTitle(FormCaption(app.language, kSection, "Title", "Letzter Mittelwert"));
    text_->setObjectName(QStringLiteral("txtLastMW"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lines are columns of fixed width: a font of fixed width keeps them aligned.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setMinimumSize(420, 320);
    NameControl(text_, windowTitle());

    auto* close = FormButton(this, app.language, "cmdClose", "Schließen");
    NameByCaption(close);
    connect(close, &QPushButton::clicked, this, &LastMeanDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    app.HelpContext = kLastMeanHelpContext;
    InstallContextHelp(this, app);
    StartAfter(kLastMeanStartMs, [this] { RunWork([this] { Query(); }, true); });
  }

 private:
  void Query() {
    if (app_.store == nullptr) return;
    const std::string text =
        kelmos::QueryLastMean(rt_, *app_.store, app_.language, app_.current.station, app_.current.modem);
    text_->setPlainText(MessageBoxText(text));
  }

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  QPlainTextEdit* text_;
};

}  // namespace

int RunLastMeanWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  LastMeanDialog dialog(parent, rt, app);
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
