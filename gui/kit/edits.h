#pragma once
// The edit fields of the forms: digits-only fields, fields that refuse some characters, and
// a length limit on each. What a field refuses is never typed; pasted text is refused whole.
#include <QString>
#include <QValidator>

class QLineEdit;
class QWidget;

namespace kelmos::gui {

// Accepts text without any of the refused characters (and, when digitsOnly, only digits).
class FieldFilter : public QValidator {
  Q_OBJECT
 public:
  FieldFilter(QObject* parent, QString refused, bool digitsOnly);
  State validate(QString& input, int& pos) const override;

 private:
  QString refused_;
  bool digitsOnly_;
};

// Accepts text whose every character the key rule of the field takes (the rules of the
// core: AcceptDisplayNameKey, AcceptFormulaKey ...).
class KeyFilter : public QValidator {
  Q_OBJECT
 public:
  using KeyRule = bool (*)(char32_t key);
  KeyFilter(QObject* parent, KeyRule accept);
  State validate(QString& input, int& pos) const override;

 private:
  KeyRule accept_;
};

// An edit of at most maxLength characters that takes digits only ("Stationsnummer:", "Port:").
QLineEdit* DigitsEdit(QWidget* parent, const char* objectName, int maxLength);
// An edit of at most maxLength characters that refuses the given characters ("" refuses none).
QLineEdit* TextEdit(QWidget* parent, const char* objectName, int maxLength, const QString& refused = {});
// An edit of at most maxLength characters for a decimal number: an optional sign, digits and
// one decimal point.
QLineEdit* DecimalEdit(QWidget* parent, const char* objectName, int maxLength);
// An edit of at most maxLength characters that takes only the characters of a key rule.
QLineEdit* RuleEdit(QWidget* parent, const char* objectName, int maxLength, KeyFilter::KeyRule accept);

}  // namespace kelmos::gui
