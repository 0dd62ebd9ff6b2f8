/*
 * Initialises the current modem over a chosen PC port. The dialog lists the ports it was given and
 * the baud rates of kModemInitBauds. Initialiseren builds comm settings from the two chosen list
 * positions and runs RunModemInit, which reports each command and the answer text through two
 * callbacks into the dialog. The runtime flags are the shared state: LinkBusy blocks a second run.
 * Both the Close button and closing the window ask ModemInitCloseRequest first.
 */
#include "modem/modem_init_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "shell/app_state.h"
#include "shell/modem_dialogs.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

// Form section for captions.
constexpr std::string_view kSection = "MLMODEMINIT";

// The texts follow the order of kModemInitBauds, so a list position equals the array index
// ModemInitSettings receives.
std::vector<std::string> BaudTexts() {
  std::vector<std::string> texts;
  for (const int baud : kelmos::kModemInitBauds) texts.push_back(std::to_string(baud));
  return texts;
}

}  // namespace

ModemInitDialog::ModemInitDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                                 kelmos::PortList ports)
    : QDialog(parent), rt_(rt), app_(app), ports_(std::move(ports)) {
  app_.HelpContext = kelmos::kModemInitHelpContext;
  // Both flags are cleared on opening so an earlier link state cannot block or cancel the first
  // run.
  rt_.flags.LinkBusy = false;
  rt_.flags.CancelRequested = false;
  setObjectName(QStringLiteral("MLMODEMINIT"));
  setWindowTitle(FormCaption(app_.language, kSection, "Title", "Modem initialisieren"));
  BuildControls();
  InstallContextHelp(this, app_);
}

void ModemInitDialog::BuildControls() {
  const PageTexts texts(app_.language, kSection);
  auto* top = new QVBoxLayout(this);

  QGroupBox* pc = Group(this, texts, "Frame1", "PC Schnittstelle", "Frame1");
  PageGrid pcRows(pc, texts);
  portList_ = pcRows.List("Label1", "COM Port:", "cboPort", ports_.ListTexts());
  // The first port is selected, and the baud list is set to position kModemInitDefaultBaud.
  ShowPosition(portList_, 0);
  baudList_ = pcRows.List("Label2", "Baud:", "cboBaud", BaudTexts());
  ShowPosition(baudList_, kelmos::kModemInitDefaultBaud);
  top->addWidget(pc);

  QGroupBox* dialogue = Group(this, texts, "Frame2", "Initialisierungsdialog", "Frame2");
  PageGrid dialogueRows(dialogue, texts);
  command_ = dialogueRows.Value("Label3", "Befehl:", "lblCommand");
  command_->setAlignment(Qt::AlignCenter);
  answer_ = new QPlainTextEdit(dialogue);
  answer_->setObjectName(QStringLiteral("txtAnswer"));
  answer_->setReadOnly(true);
  answer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  answer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  answer_->setLineWrapMode(QPlainTextEdit::NoWrap);
  dialogueRows.Row("Label5", "Antwort:", answer_);
  top->addWidget(dialogue);

  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  QPushButton* close = FormButton(this, app_.language, "cmdClose", "Schließen");
  QPushButton* init = FormButton(this, app_.language, "cmdInit", "Initialiseren");
  buttons->addWidget(close);
  buttons->addWidget(init);
  connect(close, &QPushButton::clicked, this, &ModemInitDialog::reject);
  connect(init, &QPushButton::clicked, this, &ModemInitDialog::Initialise);
}

void ModemInitDialog::Initialise() {
  // A click while a run is in progress does nothing.
  if (rt_.flags.LinkBusy) return;
  kelmos::CommSettings settings = kelmos::ModemInitSettings(app_.current.modem, ports_, portList_->currentIndex(),
                                                            baudList_->currentIndex());
  // The view's two callbacks put the current command in the label and the whole answer text in the
  // answer box.
  const kelmos::ModemInitView view{
      [this](const std::string& text) { command_->setText(ToQString(text)); },
      [this](const std::string& text) { answer_->setPlainText(ToQString(text)); }};
  kelmos::RunModemInit(rt_, app_.language, app_.current.modem, settings, view);
}

void ModemInitDialog::reject() {
  // The dialog closes only when ModemInitCloseRequest agrees.
  if (kelmos::ModemInitCloseRequest(rt_)) QDialog::reject();
}

void ModemInitDialog::closeEvent(QCloseEvent* event) {
  // Closing the window makes the same decision as the Close button; ignoring the event keeps the
  // dialog open.
  if (kelmos::ModemInitCloseRequest(rt_)) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

int RunModemInitDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  // The port list is built once, when the dialog opens.
  ModemInitDialog dialog(parent, rt, app, kelmos::BuildPortList());
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
