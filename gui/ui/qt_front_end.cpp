/*
 * Implements the core's FrontEnd interface with Qt widgets. The core's enums map to QMessageBox
 * icons and buttons, program file filters become Qt name filters, and message boxes and file
 * dialogs run modally over the window DialogOwner picks. Status and result lines go to the
 * StatusTarget currently set and the station label to a callback; both calls do nothing while
 * unset. The modem status window is created on first open and kept for the front end's lifetime.
 */
#include "ui/qt_front_end.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace kelmos::gui {

namespace {

QMessageBox::Icon BoxIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Stop: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton BoxButton(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// The answer of the button pressed; a box closed without a button gives the answer that
// Escape would (the default of an unattended question).
MsgAnswer AnswerOf(const QMessageBox& box, const MessageRequest& request) {
  // clickedButton is null when the box closed without a button; standardButton then gives
  // NoButton, which takes the default branch.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return FrontEnd::DefaultAnswer(request);
  }
}

QString FilterEntry(QString description, QString patterns) {
  description = description.trimmed();
  if (description.endsWith(QLatin1Char(')'))) {
    // Example: "Text files (*.txt)" becomes "Text files"; the patterns are appended again below in
    // Qt's form.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0) description = description.left(open).trimmed();
  }
  QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& pattern : list) {
    pattern = pattern.trimmed();
    if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
  }
  // An empty pattern part, as for a lone description, shows every file.
  if (list.isEmpty()) list << QStringLiteral("*");
  return description + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

QString FileDialogFilter(std::string_view programFilter) {
  const QStringList parts = QString::fromUtf8(programFilter.data(), static_cast<qsizetype>(programFilter.size()))
                                .split(QLatin1Char('|'));
  QStringList entries;
  // Parts are taken in pairs; example "CSV|*.csv;*.txt|All|*.*" gives "CSV (*.csv *.txt);;All
  // (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) entries << FilterEntry(parts[i], parts[i + 1]);
  // A lone description without a pattern stands for every file.
  if (parts.size() % 2 == 1 && !parts.back().trimmed().isEmpty()) entries << FilterEntry(parts.back(), QString());
  return entries.join(QStringLiteral(";;"));
}

QString MessageBoxText(std::string_view text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  shown.remove(QLatin1Char('\r'));
  while (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
  return shown;
}

QColor ToQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

QWidget* QtFrontEnd::DialogOwner() const {
  // A modal dialog in front wins, so a box opened from inside another dialog stacks above it;
  // owner_ is a QPointer and yields null once its window is gone.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return owner_.data();
}

void QtFrontEnd::PumpEvents() { QCoreApplication::processEvents(); }

void QtFrontEnd::ModemStatusOpen() {
  // Without a parent: the front end owns it, and it outlives any one window.
  if (modemStatus_ == nullptr) modemStatus_ = std::make_unique<ModemStatusWindow>();
  modemStatus_->Open();
}

void QtFrontEnd::ModemStatusText(const std::string& text) {
  // Text sent before the window was first opened is dropped.
  if (modemStatus_ != nullptr) modemStatus_->SetText(QString::fromStdString(text));
}

void QtFrontEnd::ModemStatusClose() {
  if (modemStatus_ != nullptr) modemStatus_->Close();
}

MsgAnswer QtFrontEnd::ShowMessage(const MessageRequest& request) {
  QMessageBox box(BoxIcon(request.icon), QString::fromStdString(request.caption), MessageBoxText(request.text),
                  BoxButtons(request.buttons), DialogOwner());
  box.setObjectName(QStringLiteral("KelmosMessage"));
  // The default button is set only when the answer's button is among those shown; button() returns
  // null otherwise.
  if (QAbstractButton* preferred = box.button(BoxButton(request.defaultAnswer)))
    box.setDefaultButton(qobject_cast<QPushButton*>(preferred));
  box.exec();
  return AnswerOf(box, request);
}

std::optional<std::string> QtFrontEnd::ChooseFile(const FileRequest& request) {
  QFileDialog dialog(DialogOwner(), QString::fromStdString(request.title));
  dialog.setObjectName(QStringLiteral("KelmosFileDialog"));
  const QString filter = FileDialogFilter(request.filter);
  if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  // The option is the inverse of the request's flag, so overwritePrompt true keeps the dialog's
  // overwrite confirmation.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  if (!request.proposedName.empty()) dialog.selectFile(QString::fromStdString(request.proposedName));
  // Cancelling or closing the dialog gives nullopt, as does an accept with nothing selected.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front().toStdString();
}

void QtFrontEnd::SetCurrentStationLabel(const std::string& text, Rgb foreground, Rgb background) {
  // An empty std::function means no sink was set, and the call does nothing.
  if (stationLabel_) stationLabel_(QString::fromStdString(text), ToQColor(foreground), ToQColor(background));
}

void QtFrontEnd::StatusLine(const std::string& text, Rgb foreground, Rgb background) {
  if (statusTarget_ != nullptr)
    statusTarget_->ShowStatus(QString::fromStdString(text), ToQColor(foreground), ToQColor(background));
}

void QtFrontEnd::ResultText(const std::string& text) {
  if (statusTarget_ != nullptr) statusTarget_->ShowResult(QString::fromStdString(text));
}

}  // namespace kelmos::gui
