/*
 * Fills a combo box with the language names the core reports. The close button makes the chosen
 * name current, stores it by calling GetSetLanguage with 1 and then accepts the dialog. The close
 * box rejects the dialog and never calls StoreChoice.
 */
#include "shell/language_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "base/diagnostics.h"
#include "base/language.h"

namespace kelmos::gui {

LanguageDialog::LanguageDialog(QWidget* parent, Language& language, const DebugOutput& debug)
    : QDialog(parent), language_(language), debug_(debug) {
  setObjectName(QStringLiteral("MLSPRACHE"));
  setWindowTitle(QStringLiteral("Select Language"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QComboBox(this);
  list_->setObjectName(QStringLiteral("cboLanguage"));
  // The core gives the names sorted, as the sorting list of the dialog shows them.
  for (const std::string& name : language_.AvailableLanguages()) list_->addItem(QString::fromStdString(name));
  // The first name is preselected, not the current language. With no names the index is -1.
  list_->setCurrentIndex(list_->count() > 0 ? 0 : -1);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  close->setDefault(true);
  layout->addWidget(list_);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, [this] {
    StoreChoice();
    accept();
  });
}

void LanguageDialog::StoreChoice() {
  // Trimming drops spaces around the shown name. With an empty list, currentText is empty, so an
  // empty name is passed on.
  language_.SetCurrent(list_->currentText().trimmed().toStdString());
  language_.GetSetLanguage(1, debug_);
}

}  // namespace kelmos::gui
