/*
 * Collects a password without putting it in the visible text. MaskedPasswordEdit appends each
 * plain character to a private buffer and inserts an asterisk in the field. The dialog lays out
 * that field and an OK button that accepts. Callers read the typed characters from the buffer
 * after exec returns.
 */
#include "shell/master_mode_dialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kelmos::gui {

namespace {

bool IsNavigationKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
         key == Qt::Key_Backtab;
}

}  // namespace

MaskedPasswordEdit::MaskedPasswordEdit(QWidget* parent) : QLineEdit(parent) {
  // No context menu and no drops, because both would put text into the field without passing
  // through keyPressEvent.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
}

void MaskedPasswordEdit::Clear() {
  buffer_.clear();
  clear();
}

void MaskedPasswordEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace) {
    // Removes the last buffered character, and the base class then erases one asterisk from the
    // field.
    if (!buffer_.empty()) buffer_.pop_back();
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (IsNavigationKey(event->key())) {
    event->ignore();  // the dialog's default button and focus chain handle these
    return;
  }
  // A key with Ctrl or Meta is a command (paste, select all), not a character.
  const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  const QString text = event->text();
  // Only a single character from space up to code 127 is taken. For example, "é" or Ctrl+V is
  // consumed and nothing is added.
  if (!command && text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 127) {
    buffer_ += static_cast<char>(text[0].unicode());
    insert(QStringLiteral("*"));
  }
  // Accepting every remaining key keeps it from QLineEdit, so arrow keys, Delete and editing
  // shortcuts never change the field.
  event->accept();
}

MasterModeDialog::MasterModeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MLMASTERMODUS"));
  setWindowTitle(QStringLiteral("Mastermodus"));
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(QStringLiteral("Passwort:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  edit_ = new MaskedPasswordEdit(this);
  edit_->setObjectName(QStringLiteral("txtPassword"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setDefault(true);
  layout->addWidget(label, 0, 0);
  layout->addWidget(edit_, 0, 1);
  layout->addWidget(ok, 1, 1, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The dialog starts with an empty buffer and field, and with focus in the field so typing goes
  // straight into it.
  edit_->Clear();
  edit_->setFocus();
}

}  // namespace kelmos::gui
