/*
 * Builds the shared download window and routes a download's feedback into it. The constructor
 * clears the link, file and cancel flags, then lays out the subclass body, the "Info" group, the
 * result line and the buttons; "Abruf" calls the subclass's Request. RunDownload wraps the
 * program's front end in WindowLines, so status, result and progress reports land in this window
 * while every other call passes through. ChooseDownloadFile stores a chosen file name in the
 * workstation settings before showing it.
 */
#include "measure/download_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/bytes.h"
#include "data/mean_download.h"
#include "kit/accessible.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {

namespace {

// Passes everything on to the program's front end, but draws the status and result lines
// and the progress in the window that runs the download.
class WindowLines final : public kelmos::FrontEnd {
 public:
  // Holds only references, so it must not outlive the window or the front end it wraps;
  // RunDownload keeps it on its stack for a single download.
  WindowLines(kelmos::FrontEnd& inner, StatusTarget& window, std::function<void(long, long)> progress)
      : inner_(inner), window_(window), progress_(std::move(progress)) {}

  void PumpEvents() override { inner_.PumpEvents(); }
  void ModemStatusOpen() override { inner_.ModemStatusOpen(); }
  void ModemStatusText(const std::string& text) override { inner_.ModemStatusText(text); }
  void ModemStatusClose() override { inner_.ModemStatusClose(); }
  kelmos::MsgAnswer ShowMessage(const kelmos::MessageRequest& request) override { return inner_.ShowMessage(request); }
  std::optional<std::string> ChooseFile(const kelmos::FileRequest& request) override {
    return inner_.ChooseFile(request);
  }
  void SetCurrentStationLabel(const std::string& text, kelmos::Rgb foreground, kelmos::Rgb background) override {
    inner_.SetCurrentStationLabel(text, foreground, background);
  }
  // Turns the core's text and Rgb colours into Qt types before the window paints the line.
  void StatusLine(const std::string& text, kelmos::Rgb foreground, kelmos::Rgb background) override {
    window_.ShowStatus(ToQString(text), ToQColor(foreground), ToQColor(background));
  }
  void ResultText(const std::string& text) override { window_.ShowResult(ToQString(text)); }
  // Without a progress handler, progress reports are dropped.
  void Progress(long done, long expected) override {
    if (progress_) progress_(done, expected);
  }

 private:
  kelmos::FrontEnd& inner_;
  StatusTarget& window_;
  std::function<void(long, long)> progress_;
};

// A sunken panel at least 320 pixels wide whose text the user can select with the mouse.
QLabel* Line(QWidget* parent, const char* name) {
  auto* line = new QLabel(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::Panel);
  line->setFrameShadow(QFrame::Sunken);
  line->setMinimumWidth(320);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return line;
}

}  // namespace

// A label paints no background unless autoFillBackground is set, so without it the Window colour
// would not show.
void PaintLabel(QLabel* label, const QColor& foreground, const QColor& background) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, foreground);
  palette.setColor(QPalette::Window, background);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
}

DownloadWindow::DownloadWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, const Look& look,
                               FileChooser chooseFile)
    : StoppableDialog(parent, rt.flags), rt_(rt), app_(app), chooseFile_(OrFrontEndChooser(std::move(chooseFile), rt)) {
  // Clears flags that an earlier run may have left set, so a stale cancel request cannot stop this
  // window's first download.
  rt.flags.LinkBusy = false;
  rt.flags.FileBusy = false;
  rt.flags.StartGuard = false;
  rt.flags.CancelRequested = false;
  const kelmos::Language& language = app.language;
  setObjectName(QString::fromLatin1(look.formName));
  setWindowTitle(FormCaption(language, look.formName, "Title", look.germanTitle));

  auto* info = new QGroupBox(FormCaption(language, look.formName, "Frame3", "Info"), this);
  info->setObjectName(QStringLiteral("Frame3"));
  status_ = Line(info, "lblStatus");
  fileName_ = Line(info, "lblFile");
  NameControl(status_, QStringLiteral("Status"));
  auto* storage = new QLabel(FormCaption(language, look.formName, "Label3", "Datenablage:"), info);
  storage->setObjectName(QStringLiteral("Label3"));
  NameByLabel(storage, fileName_);
  const QColor lineForeground = ToQColor(kelmos::kStatusLineForeground);
  const QColor lineBackground = ToQColor(kelmos::kStatusLineBackground);
  PaintLabel(status_, lineForeground, lineBackground);
  PaintLabel(fileName_, lineForeground, lineBackground);
  auto* lines = new QVBoxLayout;
  lines->addWidget(status_);
  lines->addWidget(storage);
  lines->addWidget(fileName_);
  auto* infoLayout = new QHBoxLayout(info);
  infoLayout->addLayout(lines, 1);
  infoSide_ = new QVBoxLayout;
  infoLayout->addLayout(infoSide_);

  result_ = Line(this, "lblResult");
  result_->setFrameShape(QFrame::NoFrame);
  NameControl(result_, QStringLiteral("Ergebnis"));

  request_ = new QPushButton(ButtonCaption(language, "cmdRequest", "Abruf"), this);
  request_->setObjectName(QStringLiteral("cmdRequest"));
  auto* close = new QPushButton(ButtonCaption(language, "cmdClose", "Schließen"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  NameByCaption(request_);
  NameByCaption(close);
  request_->setDefault(true);
  // The lambda calls the virtual Request at click time, when the subclass is fully built, so the
  // subclass's override runs.
  connect(request_, &QPushButton::clicked, this, [this] { Request(); });
  connect(close, &QPushButton::clicked, this, &DownloadWindow::reject);

  auto* layout = new QVBoxLayout(this);
  body_ = new QVBoxLayout;
  layout->addLayout(body_);
  layout->addWidget(info);
  layout->addWidget(result_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(request_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // Makes this window's topic the one that context help opens.
  app_.HelpContext = look.helpContext;
  InstallContextHelp(this, app_);
}

void DownloadWindow::ShowStatus(const QString& text, const QColor& foreground, const QColor& background) {
  status_->setText(text);
  PaintLabel(status_, foreground, background);
}

void DownloadWindow::ShowResult(const QString& text) { result_->setText(text); }

void DownloadWindow::ShowFileName(const std::string& name) { fileName_->setText(ToQString(name)); }

void DownloadWindow::RunDownload(const std::function<void(const kelmos::Runtime&)>& download,
                                 const std::function<void(long, long)>& onProgress) {
  // A second download is not started while one is running.
  if (Running()) return;
  const RunningScope running(*this);
  WindowLines lines(rt_.ui, *this, onProgress);
  // rt is a Runtime whose front end is lines; lines lives only until download returns, so download
  // must not keep rt.
  const kelmos::Runtime rt = kelmos::WithFrontEnd(rt_, lines);
  download(rt);
}

std::optional<std::string> DownloadWindow::ChooseDownloadFile(const kelmos::FileRequest& request,
                                                              kelmos::WorkstationFile which) {
  // Nothing is stored when the user cancels.
  const std::optional<std::string> chosen = chooseFile_(request);
  if (!chosen) return std::nullopt;
  // Blanks around the name are trimmed before it is stored or shown.
  const std::string name = kelmos::TrimBlanks(*chosen);
  // Works on a copy, so app_.workstation stays unchanged when StoreWorkstationFileName refuses the
  // name.
  kelmos::WorkstationSettings settings = app_.workstation;
  if (!kelmos::StoreWorkstationFileName(rt_.ui, settings, which, name)) return std::nullopt;
  app_.workstation = settings;
  // Writes the settings back only when a store is set; the file name line is updated either way.
  if (app_.store) kelmos::GetSetArbeitsplatz(rt_, *app_.store, app_.language, app_.workstation, app_.current, 1);
  ShowFileName(name);
  return name;
}

}  // namespace kelmos::gui
