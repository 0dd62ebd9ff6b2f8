/*
 * Runs one maintenance command from a small dialog. The action button calls RunMaintenanceCommand
 * with a runtime whose front end is wrapped, so that for FactoryReset and ClearCard the busy frame
 * starts only after the first yes/no question is answered. The outcome decides whether the dialog
 * closes and with which result. While the command runs, closing or rejecting only sets
 * CancelRequested. RunCommandDialog turns Accepted into 1 and anything else into 0.
 */
#include "maintenance/command_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "base/front_end.h"
#include "base/runtime.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {

namespace {

// Passes everything on to the program's front end. The wait cursor starts once the
// confirmation is answered, so the question itself is asked with the normal cursor.
class BusyAfterQuestion final : public kelmos::FrontEnd {
 public:
  BusyAfterQuestion(kelmos::FrontEnd& inner, BusyFrame& busy) : inner_(inner), busy_(busy) {}

  void PumpEvents() override { inner_.PumpEvents(); }
  void ModemStatusOpen() override { inner_.ModemStatusOpen(); }
  void ModemStatusText(const std::string& text) override { inner_.ModemStatusText(text); }
  void ModemStatusClose() override { inner_.ModemStatusClose(); }
  // The frame starts after the first yes/no question is answered, whatever the answer. A later
  // question finds the frame running and leaves it alone. Messages with other buttons never start
  // it.
  kelmos::MsgAnswer ShowMessage(const kelmos::MessageRequest& request) override {
    const kelmos::MsgAnswer answer = inner_.ShowMessage(request);
    if (request.buttons == kelmos::MsgButtons::YesNo && !busy_.Running()) busy_.Start(0);
    return answer;
  }
  std::optional<std::string> ChooseFile(const kelmos::FileRequest& request) override {
    return inner_.ChooseFile(request);
  }
  void SetCurrentStationLabel(const std::string& text, kelmos::Rgb foreground, kelmos::Rgb background) override {
    inner_.SetCurrentStationLabel(text, foreground, background);
  }
  void StatusLine(const std::string& text, kelmos::Rgb foreground, kelmos::Rgb background) override {
    inner_.StatusLine(text, foreground, background);
  }
  void ResultText(const std::string& text) override { inner_.ResultText(text); }

 private:
  kelmos::FrontEnd& inner_;
  BusyFrame& busy_;
};

// For these two commands the frame is not started up front; its start is left to the first yes/no
// question.
bool AsksFirst(kelmos::MaintenanceCommand command) {
  return command == kelmos::MaintenanceCommand::FactoryReset || command == kelmos::MaintenanceCommand::ClearCard;
}

}  // namespace

CommandDialog::CommandDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                             const CommandDialogLook& look)
    : QDialog(parent), rt_(rt), app_(app), command_(look.command) {
  const kelmos::Language& language = app.language;
  setObjectName(QString::fromLatin1(look.formName));
  setWindowTitle(FormCaption(language, look.section, "Title", look.germanTitle));
  // An invalid color, such as the clock dialog's QColor(), keeps the usual palette.
  if (look.background.isValid()) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look.background);
    setPalette(palette);
    setAutoFillBackground(true);
  }
  auto* close = new QPushButton(ButtonCaption(language, look.closeKey, look.germanClose), this);
  close->setObjectName(QString::fromLatin1(look.closeKey));
  action_ = new QPushButton(ButtonCaption(language, look.actionKey, look.germanAction), this);
  action_->setObjectName(QString::fromLatin1(look.actionKey));
  NameByCaption(close);
  NameByCaption(action_);
  connect(close, &QPushButton::clicked, this, &CommandDialog::reject);
  connect(action_, &QPushButton::clicked, this, &CommandDialog::RunCommand);

  auto* layout = new QVBoxLayout(this);
  body_ = new QVBoxLayout;
  layout->addLayout(body_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(action_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // The help context goes into the shared app state when the dialog is built, before context help
  // is installed on it.
  app_.HelpContext = look.helpContext;
  InstallContextHelp(this, app_);
}

void CommandDialog::RunCommand() {
  // A click on the action button while a command is running does nothing.
  if (running_) return;
  running_ = true;
  // The clock value is read once, before any question. Without a reader it is 0.0.
  const double clock = clockValue_ ? clockValue_() : 0.0;
  kelmos::MaintenanceOutcome outcome;
  {
    // There is no progress bar; only the action button is hidden. The frame's scope ends before
    // running_ is cleared, so the button and the cursor are back before the dialog can close.
    BusyFrame busy(nullptr, {action_});
    if (!AsksFirst(command_)) busy.Start(0);
    BusyAfterQuestion ui(rt_.ui, busy);
    // This is a copy of the runtime with the wrapper as its front end; rt_ itself is const and
    // keeps its own front end.
    const kelmos::Runtime rt = kelmos::WithFrontEnd(rt_, ui);
    outcome = kelmos::RunMaintenanceCommand(rt, app_.language, app_.current, command_, clock);
  }
  running_ = false;
  // Result 1 closes the dialog as Accepted, any other result as Rejected. Without closeDialog the
  // dialog stays open for another run.
  if (outcome.closeDialog) done(outcome.result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void CommandDialog::closeEvent(QCloseEvent* event) {
  if (running_) {
    rt_.flags.CancelRequested = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CommandDialog::reject() {
  if (running_) {
    rt_.flags.CancelRequested = true;
    return;
  }
  QDialog::reject();
}

// exec blocks until the dialog ends. Accepted, for example from an outcome with result 1, becomes
// 1; everything else becomes 0.
int RunCommandDialog(CommandDialog& dialog) { return dialog.exec() == QDialog::Accepted ? 1 : 0; }

}  // namespace kelmos::gui
