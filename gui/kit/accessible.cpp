#include "kit/accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

namespace kelmos::gui {
namespace {

// A selection list as a screen reader sees it: on Linux Qt names a list by its current
// entry and leaves the name to a label relation, which a cell of a grid does not have. A
// list that was given a name says that name (one without says its entry, as before), and
// its entry as its value.
class NamedListAccessible final : public QAccessibleWidget {
 public:
  explicit NamedListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}
  QString text(QAccessible::Text t) const override {
    const auto* list = static_cast<const QComboBox*>(object());
    if (t == QAccessible::Name) return list->accessibleName().isEmpty() ? list->currentText() : list->accessibleName();
    if (t == QAccessible::Value) return list->currentText();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* NamedListFactory(const QString& className, QObject* object) {
  auto* list = qobject_cast<QComboBox*>(object);
  if (className != QLatin1String("QComboBox") || list == nullptr) return nullptr;
  return new NamedListAccessible(list);
}

// The factory is asked before Qt's own, from the first list that is named on.
void NameLists() {
  static const bool installed = [] {
    QAccessible::installFactory(NamedListFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

QString SpokenText(const QString& caption) {
  QString text;
  text.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
      ++i;  // "&&" stands for one '&'; "&x" marks x as the mnemonic
    }
    text += caption[i];
  }
  text = text.simplified();
  while (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.trimmed();
}

void NameByLabel(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  NameLists();
  field->setAccessibleName(SpokenText(label->text()));
}

void NameByCaption(QAbstractButton* button) {
  NameLists();
  button->setAccessibleName(SpokenText(button->text()));
}

void NameControl(QWidget* control, const QString& spokenName) {
  NameLists();
  control->setAccessibleName(spokenName);
  control->setToolTip(spokenName);
}

}  // namespace kelmos::gui
