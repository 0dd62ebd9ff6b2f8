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

// An edit of at most maxLength characters that takes digits only ("Stationsnummer:", "Port:").
QLineEdit* DigitsEdit(QWidget* parent, const char* objectName, int maxLength);
// An edit of at most maxLength characters that refuses the given characters ("" refuses none).
QLineEdit* TextEdit(QWidget* parent, const char* objectName, int maxLength, const QString& refused = {});

}  // namespace kelmos::gui
