// MLSTATUSCODE "Statuscode anzeigen" (master mode): the status words of the current
// station kept in SC.DAT, a dashed line before each download, and "Statusfile löschen".
// Its texts are not translated; an SC.DAT that cannot be read is named in the shared file
// message instead of showing an empty list.
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/message_box.h"
#include "base/runtime.h"
#include "data/critical_check.h"
#include "data/status_codes.h"
#include "kit/accessible.h"
#include "readout/readout_dialog.h"
#include "readout/readout_windows.h"
#include "shell/app_state.h"
#include "ui/help_window.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  NameByCaption(button);
  return button;
}

// "Schließen" while the list is read stops the reading and closes the window.
class StatusCodeDialog : public ReadoutDialog {
 public:
  StatusCodeDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
      : ReadoutDialog(parent, rt, WhileBusy::StopAndClose),
        rt_(rt),
        language_(app.language),
        workDir_(std::filesystem::current_path()),
        stationNumber_(static_cast<std::uint16_t>(app.current.station.StationNumber())),
        list_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("MLSTATUSCODE"));
    setWindowTitle(QStringLiteral("Statuscode anzeigen"));
    list_->setObjectName(QStringLiteral("txtStatus"));
    list_->setReadOnly(true);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setMinimumSize(720, 320);
    NameControl(list_, windowTitle());

    auto* clear = Button(this, "cmdClear", QStringLiteral("Statusfile löschen"));
    auto* close = Button(this, "cmdClose", QStringLiteral("Schließen"));
    connect(clear, &QPushButton::clicked, this, &StatusCodeDialog::Clear);
    connect(close, &QPushButton::clicked, this, &StatusCodeDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    InstallContextHelp(this, app);
    StartAfter(kStatusCodeStartMs, [this, clear] { RunWork([this] { List(); }, true, {clear}); });
  }

 private:
  void List() {
    if (const auto problem = kelmos::StatusFileProblemText(&language_, workDir_)) {
      kelmos::ShowStop(rt_.ui, *problem + "\r\n");
      return;
    }
    const std::optional<std::string> text = kelmos::StatusCodeListText(rt_, workDir_, stationNumber_);
    if (text) list_->setPlainText(MessageBoxText(*text));
  }

  void Clear() {
    if (kelmos::MLSTATUSCODE_CMDCLEAR(rt_, workDir_) == 1) list_->clear();
  }

  const kelmos::Runtime& rt_;
  const kelmos::Language& language_;
  std::filesystem::path workDir_;
  std::uint16_t stationNumber_;
  QPlainTextEdit* list_;
};

}  // namespace

int RunStatusCodeWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  StatusCodeDialog dialog(parent, rt, app);
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
