/*
 * Builds the forms' line edits. Each edit gets an object name, a length limit and, when a rule is
 * asked for, a validator. The validator rejects the whole input as soon as one character breaks
 * the rule, so such a keystroke or paste is not taken.
 */
#include "kit/edits.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <utility>

namespace kelmos::gui {

FieldFilter::FieldFilter(QObject* parent, QString refused, bool digitsOnly)
    : QValidator(parent), refused_(std::move(refused)), digitsOnly_(digitsOnly) {}

// This never returns Intermediate: a text is either wholly acceptable or rejected. For example,
// "12a" in a digits-only field is Invalid at 'a'.
QValidator::State FieldFilter::validate(QString& input, int& /*pos*/) const {
  for (const QChar c : input) {
    if (refused_.contains(c)) return Invalid;
    if (digitsOnly_ && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return Invalid;
  }
  return Acceptable;
}

KeyFilter::KeyFilter(QObject* parent, KeyRule accept) : QValidator(parent), accept_(accept) {}

QValidator::State KeyFilter::validate(QString& input, int& /*pos*/) const {
  // toUcs4 yields whole code points, so a character outside the basic plane reaches the rule as
  // one value, not as two surrogates.
  for (const char32_t c : input.toUcs4()) {
    if (!accept_(c)) return Invalid;
  }
  return Acceptable;
}

namespace {

QLineEdit* Edit(QWidget* parent, const char* objectName, int maxLength, const QString& refused, bool digitsOnly) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(objectName));
  edit->setMaxLength(maxLength);
  // A plain text edit that refuses nothing gets no validator at all.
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

QLineEdit* DecimalEdit(QWidget* parent, const char* objectName, int maxLength) {
  QLineEdit* edit = Edit(parent, objectName, maxLength, {}, false);
  // One static pattern is shared by all decimal edits. The validator matches it against the whole
  // text, so partial input such as "-", "." or the empty text is accepted while typing, as is
  // "+1.5". A second point is refused.
  static const QRegularExpression kDecimal(QStringLiteral("[+-]?[0-9]*\\.?[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(kDecimal, edit));
  return edit;
}

QLineEdit* RuleEdit(QWidget* parent, const char* objectName, int maxLength, KeyFilter::KeyRule accept) {
  QLineEdit* edit = Edit(parent, objectName, maxLength, {}, false);
  edit->setValidator(new KeyFilter(edit, accept));
  return edit;
}

}  // namespace kelmos::gui
