/*
 * Shows a dialog that reads a compact flash card through a CardReaderWindow. The dialog passes
 * itself, the app state and the card directory in the reader's context, and provides the info
 * text, the OK and Abbruch buttons, closing and file choice. Reading starts after a delay of
 * kCardReaderStartMs. If the reader then finds no drive and mounted media exist, a list offers
 * them; choosing one sets the card directory for this dialog only and starts the timer again. The
 * dialog is accepted only when the result is valid and was not cancelled.
 */
#include "readout/card_reader_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "readout/readout_windows.h"
#include "shell/app_state.h"
#include "shell/card_directories.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

namespace {

// Form section for captions and the object name.
constexpr const char* kSection = "MLREADCF";

QPushButton* Button(QWidget* parent, const kelmos::Language& language, const char* key, const char* german) {
  QPushButton* button = FormButton(parent, language, key, german);
  NameByCaption(button);
  return button;
}

}  // namespace

// Uses the given chooser, or else the front end's. Uses the given media, or else the mount points
// CardMountPoints finds.
CardReaderDialog::CardReaderDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                                   FileChooser chooseFile, std::optional<std::vector<std::string>> mountedMedia)
    : ReadoutDialog(parent, rt, WhileBusy::StopAndClose), chooseFile_(OrFrontEndChooser(std::move(chooseFile), rt)),
      media_(mountedMedia ? std::move(*mountedMedia) : kelmos::CardMountPoints()),
      context_{rt,         app.language, *app.store, app.workstation, app.current, app.csv,
               std::filesystem::current_path(), *this, app.workstation.cardDirectory},
      window_(context_), info_(new QPlainTextEdit(this)), mediaLabel_(new QLabel(this)),
      mediaList_(new QComboBox(this)) {
  const kelmos::Language& language = app.language;
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(FormCaption(language, kSection, "Title", "Compact Flash Karte auslesen"));

  auto* infoLabel = new QLabel(FormCaption(language, kSection, "Label1", "Info:"), this);
  info_->setObjectName(QStringLiteral("txtInfo"));
  info_->setReadOnly(true);
  info_->setMinimumSize(440, 110);
  NameByLabel(infoLabel, info_);

  mediaLabel_->setText(FormCaption(language, kSection, "Label2", "Eingehängte Wechselmedien:"));
  mediaList_->setObjectName(QStringLiteral("cboCard"));
  for (const std::string& medium : media_) mediaList_->addItem(ToQString(medium));
  // No medium is preselected, and activated fires only on a user choice.
  mediaList_->setCurrentIndex(-1);
  NameByLabel(mediaLabel_, mediaList_);
  // Stays hidden until Start finds no drive.
  mediaLabel_->hide();
  mediaList_->hide();
  connect(mediaList_, &QComboBox::activated, this, &CardReaderDialog::UseMedium);

  ok_ = Button(this, language, "cmdOK", "OK");
  cancel_ = Button(this, language, "cmdCancel", "Abbruch");
  auto* close = Button(this, language, "cmdClose", "Schließen");
  // OK and Abbruch start hidden and disabled.
  ShowOk(false);
  ShowCancel(false);
  connect(ok_, &QPushButton::clicked, this, &CardReaderDialog::Ok);
  connect(cancel_, &QPushButton::clicked, this, [this] { window_.Cancel(); });
  connect(close, &QPushButton::clicked, this, &CardReaderDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(infoLabel);
  layout->addWidget(info_);
  auto* media = new QHBoxLayout;
  media->addWidget(mediaLabel_);
  media->addWidget(mediaList_, 1);
  layout->addLayout(media);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // The help context is set before context help is installed.
  app.HelpContext = kCardReaderHelpContext;
  InstallContextHelp(this, app);
  // The reader starts after the delay, not within the constructor.
  StartAfter(kCardReaderStartMs, [this] { Start(); });
}

void CardReaderDialog::Start() {
  window_.StartTimer();
  // The list is offered only when there is no drive and at least one medium.
  const bool offer = window_.state() == kelmos::CardReaderWindow::State::NoDrive && !media_.empty();
  mediaLabel_->setVisible(offer);
  mediaList_->setVisible(offer);
}

// A medium chosen while no card directory was set is read in this window only; the
// workstation setting stays as it is.
void CardReaderDialog::UseMedium(int index) {
  // Positions outside media_ are ignored.
  if (index < 0 || index >= static_cast<int>(media_.size())) return;
  context_.cardDirectory = media_[static_cast<std::size_t>(index)];
  mediaLabel_->hide();
  mediaList_->hide();
  window_.StartTimer();
}

// The card check and the reading show message boxes and file dialogs: no wait cursor.
void CardReaderDialog::Ok() {
  // The media offer is withdrawn once OK is pressed.
  mediaLabel_->hide();
  mediaList_->hide();
  RunWork([this] { window_.Ok(); }, false);
}

// The text goes through MessageBoxText before it replaces the info box.
void CardReaderDialog::MessageField(const std::string& text) { info_->setPlainText(MessageBoxText(text)); }

void CardReaderDialog::ShowOk(bool shown) {
  // Enabled state and visibility always change together.
  ok_->setEnabled(shown);
  ok_->setVisible(shown);
}

void CardReaderDialog::ShowCancel(bool shown) {
  cancel_->setEnabled(shown);
  cancel_->setVisible(shown);
}

void CardReaderDialog::CloseWindow() {
  const auto& result = window_.result();
  // Accepted needs a result that is present, valid and not cancelled; every other case is
  // rejected.
  done(result && result->valid && !result->cancelled ? QDialog::Accepted : QDialog::Rejected);
}

std::optional<std::string> CardReaderDialog::ChooseFile(kelmos::FrontEnd&, kelmos::WorkstationFile,
                                                        const kelmos::FileRequest& request) {
  // The front end and the file kind are ignored; only the request reaches the chooser.
  return chooseFile_(request);
}

int RunCardReaderWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  CardReaderDialog dialog(parent, rt, app);
  // Gives 1 on accept, otherwise 0.
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
