#include "kit/accessible.h"

#include <QLabel>
#include <QRegularExpression>

namespace kelmos::gui {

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
  field->setAccessibleName(SpokenText(label->text()));
}

void NameControl(QWidget* control, const QString& spokenName) {
  control->setAccessibleName(spokenName);
  control->setToolTip(spokenName);
}

}  // namespace kelmos::gui
