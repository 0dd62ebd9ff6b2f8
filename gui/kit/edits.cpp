#include "kit/edits.h"

#include <QLineEdit>
#include <utility>

namespace kelmos::gui {

FieldFilter::FieldFilter(QObject* parent, QString refused, bool digitsOnly)
    : QValidator(parent), refused_(std::move(refused)), digitsOnly_(digitsOnly) {}

QValidator::State FieldFilter::validate(QString& input, int& /*pos*/) const {
  for (const QChar c : input) {
    if (refused_.contains(c)) return Invalid;
    if (digitsOnly_ && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return Invalid;
  }
  return Acceptable;
}

namespace {

QLineEdit* Edit(QWidget* parent, const char* objectName, int maxLength, const QString& refused, bool digitsOnly) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(objectName));
  edit->setMaxLength(maxLength);
  if (digitsOnly || !refused.isEmpty()) edit->setValidator(new FieldFilter(edit, refused, digitsOnly));
  return edit;
}

}  // namespace

QLineEdit* DigitsEdit(QWidget* parent, const char* objectName, int maxLength) {
  return Edit(parent, objectName, maxLength, {}, true);
}

QLineEdit* TextEdit(QWidget* parent, const char* objectName, int maxLength, const QString& refused) {
  return Edit(parent, objectName, maxLength, refused, false);
}

}  // namespace kelmos::gui
