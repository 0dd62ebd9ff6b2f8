#include "editors/page_controls.h"

#include <QComboBox>
#include <QPushButton>

#include "model/station_editor_lists.h"
#include "ui/form_text.h"

namespace kelmos::gui {

QComboBox* PageList(QWidget* parent, const QString& objectName) {
  auto* list = new QComboBox(parent);
  list->setObjectName(objectName);
  list->setEditable(false);
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

void SetEntries(QComboBox* list, const std::vector<std::string>& entries) {
  bool same = list->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < list->count(); ++i) {
    same = list->itemText(i) == ToQString(entries[static_cast<std::size_t>(i)]);
  }
  if (same) return;
  list->clear();
  for (const std::string& entry : entries) list->addItem(ToQString(entry));
}

void SetPosition(QComboBox* list, int position) {
  list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

int Position(const QComboBox* list) {
  return list->currentIndex() < 0 ? kelmos::kNoEntry : list->currentIndex();
}

QPushButton* FormButton(QWidget* parent, const kelmos::Language& language, const char* key, const char* german) {
  auto* button = new QPushButton(ButtonCaption(language, key, german), parent);
  button->setObjectName(QString::fromLatin1(key));
  return button;
}

}  // namespace kelmos::gui
