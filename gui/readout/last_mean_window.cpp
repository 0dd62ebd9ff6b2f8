// MLGETLASTMW "Letzter Mittelwert": the newest mean value of the current station's logger
// as text - date, time, a line per column and the record's status.
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "base/runtime.h"
#include "data/last_mean.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "readout/readout_windows.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

namespace {

constexpr const char* kSection = "MLGETLASTMW";

class LastMeanDialog : public QDialog {
 public:
  LastMeanDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
      : QDialog(parent), rt_(rt), app_(app), text_(new QPlainTextEdit(this)) {
    setObjectName(QString::fromLatin1(kSection));
    setWindowTitle(FormCaption(app.language, kSection, "Title", "Letzter Mittelwert"));
    text_->setObjectName(QStringLiteral("txtLastMW"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lines are columns of fixed width: a font of fixed width keeps them aligned.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setMinimumSize(420, 320);
    NameControl(text_, windowTitle());

    auto* close = new QPushButton(ButtonCaption(app.language, "cmdClose", "Schließen"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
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
    QTimer::singleShot(kLastMeanStartMs, this, &LastMeanDialog::Start);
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
  // "Schließen" and the close box stop a running query; otherwise they close the window.
  void reject() override {
    if (querying_) {
      rt_.flags.CancelRequested = true;
      return;
    }
    QDialog::reject();
  }

 private:
  void Start() {
    if (app_.store == nullptr) return;
    std::string text;
    {
      BusyFrame busy(nullptr, {});
      busy.Start(0);
      querying_ = true;
      text = kelmos::QueryLastMean(rt_, *app_.store, app_.language, app_.current.station, app_.current.modem);
      querying_ = false;
    }
    text_->setPlainText(MessageBoxText(text));
  }

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  QPlainTextEdit* text_;
  bool querying_ = false;
};

}  // namespace

int RunLastMeanWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  LastMeanDialog dialog(parent, rt, app);
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
