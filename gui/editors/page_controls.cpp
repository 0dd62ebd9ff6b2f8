/*
 * Builds captioned controls for the station pages and moves values between the editor's form and
 * those controls. PageGrid adds rows from top to bottom and keeps the current row, the last
 * caption label and a pending bare control, so Beside and Trailing act on the row added last. The
 * Show functions block signals while they write, so loading a form never reports a pick or an
 * edit. The Read functions turn the controls' state back into positions and UTF-8 text, and a list
 * with nothing selected reads as kNoEntry.
 */
#include "editors/page_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "kit/accessible.h"
#include "ui/form_text.h"

namespace kelmos::gui {

QString PageTexts::Text(std::string_view key, std::string_view german) const {
  return FormCaption(language_, section_, key, german);
}

QString PageTexts::Text(const kelmos::CaptionKey& caption) const { return FormCaption(language_, caption); }

// This form makes a new grid layout the group's layout; the other form adds rows to a layout that
// the caller supplies.
PageGrid::PageGrid(QGroupBox* group, const PageTexts& texts)
    : parent_(group), grid_(new QGridLayout(group)), texts_(texts) {}

PageGrid::PageGrid(QWidget* parent, QGridLayout* layout, const PageTexts& texts)
    : parent_(parent), grid_(layout), texts_(texts) {}

void PageGrid::AddRow(std::string_view key, std::string_view german, QWidget* control) {
  AddRow(texts_.Text(key, german), key, control);
}

void PageGrid::AddRow(const QString& caption, std::string_view key, QWidget* control) {
  // A captioned row ends any pending bare control, so a Trailing call after it names nothing.
  bare_ = nullptr;
  lastLabel_ = new QLabel(caption, parent_);
  // The caption key becomes the label's object name.
  lastLabel_->setObjectName(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
  NameByLabel(lastLabel_, control);
  grid_->addWidget(lastLabel_, row_, 0);
  grid_->addWidget(control, row_, 1);
  ++row_;
}

// A bare control goes in column 1 and leaves column 0 empty; it waits in bare_ until Trailing
// names it.
void PageGrid::AddBare(QWidget* control) {
  grid_->addWidget(control, row_, 1);
  ++row_;
  bare_ = control;
}

void PageGrid::Column(std::string_view key, std::string_view german, const std::vector<QWidget*>& controls) {
  if (controls.empty()) return;
  AddRow(key, german, controls.front());
  for (std::size_t i = 1; i < controls.size(); ++i) {
    // Example: with caption "Wert" and three controls, the first is the label's buddy in row n,
    // and the others go into rows n+1 and n+2, named "Wert 2" and "Wert 3".
    controls[i]->setAccessibleName(SpokenText(lastLabel_->text()) + QLatin1Char(' ') + QString::number(i + 1));
    grid_->addWidget(controls[i], row_, 1);
    ++row_;
  }
}

QComboBox* PageGrid::NewList(const char* objectName, const std::vector<std::string>& entries) const {
  auto* list = new QComboBox(parent_);
  list->setObjectName(QString::fromLatin1(objectName));
  ShowEntries(list, entries);
  return list;
}

QComboBox* PageGrid::List(std::string_view key, std::string_view german, const char* objectName,
                          const std::vector<std::string>& entries) {
  return Row(key, german, NewList(objectName, entries));
}

QComboBox* PageGrid::List(const kelmos::CaptionKey& caption, const char* objectName,
                          const std::vector<std::string>& entries) {
  return Row(caption, NewList(objectName, entries));
}

QCheckBox* PageGrid::Check(std::string_view key, std::string_view german, const char* objectName) {
  return AddCheck(texts_.Text(key, german), objectName);
}

QCheckBox* PageGrid::Check(const kelmos::CaptionKey& caption, const char* objectName) {
  return AddCheck(texts_.Text(caption), objectName);
}

QCheckBox* PageGrid::AddCheck(const QString& caption, const char* objectName) {
  auto* box = new QCheckBox(caption, parent_);
  box->setObjectName(QString::fromLatin1(objectName));
  NameByCaption(box);
  // A check box carries its own caption, so it spans columns 0 and 1 of its row.
  grid_->addWidget(box, row_, 0, 1, 2);
  ++row_;
  return box;
}

QLabel* PageGrid::NewValue(const char* objectName) const {
  auto* value = new QLabel(parent_);
  value->setObjectName(QString::fromLatin1(objectName));
  // Value labels can be selected by mouse and by keyboard, so their text can be reached and
  // copied.
  value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return value;
}

QLabel* PageGrid::Value(std::string_view key, std::string_view german, const char* objectName) {
  return Row(key, german, NewValue(objectName));
}

QLabel* PageGrid::Value(const kelmos::CaptionKey& caption, const char* objectName) {
  return Row(caption, NewValue(objectName));
}

QLabel* PageGrid::Trailing(std::string_view key, std::string_view german) {
  auto* text = new QLabel(texts_.Text(key, german), parent_);
  text->setObjectName(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
  // Beside uses row_ - 1, so the text lands in column 2 of the row added last.
  Beside(text);
  // Only a bare control takes its name from the trailing text; after a captioned row the text is
  // only placed.
  if (bare_ != nullptr) NameByLabel(text, bare_);
  bare_ = nullptr;
  return text;
}

void PageGrid::Beside(QWidget* widget) { grid_->addWidget(widget, row_ - 1, 2); }

namespace {
QGroupBox* NewGroup(QWidget* parent, const QString& title, const char* objectName) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(objectName));
  return group;
}
}  // namespace

QGroupBox* Group(QWidget* parent, const PageTexts& texts, std::string_view key, std::string_view german,
                 const char* objectName) {
  return NewGroup(parent, texts.Text(key, german), objectName);
}

QGroupBox* Group(QWidget* parent, const PageTexts& texts, const kelmos::CaptionKey& caption, const char* objectName) {
  return NewGroup(parent, texts.Text(caption), objectName);
}

void ShowEntries(QComboBox* list, const std::vector<std::string>& entries) {
  // The entries are compared item by item. A list holding "1200","2400" given the same two entries
  // keeps its items and its current index, while any difference in count or text rebuilds it.
  bool same = list->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < list->count(); ++i) same = list->itemText(i) == ToQString(entries[static_cast<std::size_t>(i)]);
  if (same) return;
  // Blocking signals keeps clear and addItem from reporting index changes. The rebuilt list has no
  // selection until ShowPosition sets one.
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& entry : entries) list->addItem(ToQString(entry));
  list->setCurrentIndex(-1);
}

void ShowPosition(QComboBox* list, int position) {
  const QSignalBlocker quiet(list);
  // Any position outside 0..count-1 clears the selection; with 3 entries, position 3 shows none.
  list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

void ShowChoice(QComboBox* list, const kelmos::ListChoice& choice) {
  ShowPosition(list, choice.position);
  list->setEnabled(choice.enabled);
}

// An index of -1 (nothing selected) becomes kNoEntry, so a position that ShowPosition rejected
// reads back as kNoEntry, not as the number it was given.
int ReadPosition(const QComboBox* list) { return list->currentIndex() < 0 ? kelmos::kNoEntry : list->currentIndex(); }

void ShowCheck(QCheckBox* box, const kelmos::CheckChoice& choice) {
  const QSignalBlocker quiet(box);
  box->setChecked(choice.checked);
  box->setEnabled(choice.enabled);
  // Visibility follows the choice as well, and a hidden box still keeps its checked state.
  box->setVisible(choice.visible);
}

void ShowText(QLineEdit* edit, const std::string& utf8) {
  const QString text = ToQString(utf8);
  // An unchanged text is not set again, because setText would reset the edit's cursor and undo
  // history on every ShowForm.
  if (edit->text() == text) return;
  const QSignalBlocker quiet(edit);
  edit->setText(text);
}

std::string ReadText(const QLineEdit* edit) { return ToUtf8(edit->text()); }

QComboBox* PageList(QWidget* parent, const QString& objectName) {
  auto* list = new QComboBox(parent);
  list->setObjectName(objectName);
  list->setEditable(false);
  // AdjustToContents sizes the list to fit its widest entry.
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

QPushButton* FormButton(QWidget* parent, const kelmos::Language& language, const char* key, const char* german) {
  auto* button = new QPushButton(ButtonCaption(language, key, german), parent);
  button->setObjectName(QString::fromLatin1(key));
  return button;
}

}  // namespace kelmos::gui
