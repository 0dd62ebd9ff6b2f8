/*
 * Builds an editor's name line: a combo box of stored names, plus a hidden edit for a new name
 * that SetNewMode swaps in for the combo. Fill, Select and ShowState set listFilling_ around their
 * own changes, so the activated handler does not call picked for them.
 */
#include "kit/name_chooser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "kit/accessible.h"
#include "kit/edits.h"
#include "ui/form_text.h"

namespace kelmos::gui {

NameChooser::NameChooser(QWidget* parent, const QString& caption, const QString& newCaption, int maxLength)
    : QWidget(parent) {
  auto* label = new QLabel(caption, this);
  list_ = new QComboBox(this);
  list_->setObjectName(QStringLiteral("cbName"));
  // The combo is sized for maxLength characters, whatever names it holds.
  list_->setMinimumContentsLength(maxLength);
  list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  edit_ = TextEdit(this, "txtNewName", maxLength);
  edit_->hide();
  newLabel_ = new QLabel(newCaption, this);
  newLabel_->setObjectName(QStringLiteral("lblNeu"));
  newLabel_->hide();
  NameByLabel(label, list_);
  // The new-name edit has no label of its own, so its name joins both captions. For example,
  // "Station:" and "Neu" give "Station Neu".
  edit_->setAccessibleName(SpokenText(caption) + QLatin1Char(' ') + SpokenText(newCaption));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addWidget(list_, 1);
  layout->addWidget(edit_, 1);
  layout->addWidget(newLabel_);
  connect(list_, &QComboBox::activated, this, [this] {
    if (!listFilling_ && picked) picked();
  });
}

void NameChooser::Fill(const QStringList& names, const QString& selected) {
  listFilling_ = true;
  list_->clear();
  list_->addItems(names);
  listFilling_ = false;
  Select(selected);
}

void NameChooser::Select(const QString& name) {
  listFilling_ = true;
  int found = -1;
  // The search stops at the first case-insensitive match. With none, found stays -1 and
  // setCurrentIndex(-1) leaves no entry chosen.
  for (int i = 0; i < list_->count() && found < 0; ++i) {
    if (list_->itemText(i).compare(name, Qt::CaseInsensitive) == 0) found = i;
  }
  list_->setCurrentIndex(found);
  listFilling_ = false;
}

QString NameChooser::ListName() const { return list_->currentText().trimmed(); }
QString NameChooser::NewName() const { return edit_->text().trimmed(); }

void NameChooser::SetNewMode(bool on) {
  newMode_ = on;
  newLabel_->setVisible(on);
  edit_->setVisible(on);
  edit_->setEnabled(on);
  list_->setVisible(!on);
  list_->setEnabled(!on);
  if (on) {
    edit_->clear();
    edit_->setFocus();
  } else {
    list_->setFocus();
  }
}

void NameChooser::ShowState(const std::vector<std::string>& names, int position, bool newMode) {
  QStringList wanted;
  for (const std::string& name : names) wanted << ToQString(name);
  QStringList shown;
  for (int i = 0; i < list_->count(); ++i) shown << list_->itemText(i);
  // A refill only happens when the names differ. Its empty selection does not matter, because the
  // position set next decides the choice.
  if (shown != wanted) Fill(wanted, QString());
  listFilling_ = true;
  // A position out of range, for example 5 in a list of 3, shows no entry instead of failing.
  list_->setCurrentIndex(position >= 0 && position < list_->count() ? position : -1);
  listFilling_ = false;
  // SetNewMode runs only on a real change, since it clears the new-name edit and moves the focus.
  if (newMode_ != newMode) SetNewMode(newMode);
}

}  // namespace kelmos::gui
