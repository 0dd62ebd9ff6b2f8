#pragma once
// The copy dialog of the editors ("Datensatz kopieren"): the source name, the target name
// (preset by the editor's rule), "OK" and "Abbruch". The copy itself and its questions are
// the editor's: `copy` gets the trimmed target and says whether the dialog closes.
#include <QDialog>
#include <functional>
#include <string_view>

class QLineEdit;

namespace kelmos {
class Language;
}

namespace kelmos::gui {

struct CopyRequest {
  std::string_view section;  // the dialog's language section: MLSTATIONCOPY, MLSENSORCOPY
  QString source;            // the trimmed name of the definition copied
  QString proposedTarget;    // what the target field starts with
  int maxLength = 32;
  std::function<bool(const QString& target)> copy;  // true: done, the dialog closes
};

class CopyDialog : public QDialog {
  Q_OBJECT
 public:
  CopyDialog(QWidget* parent, const kelmos::Language& language, CopyRequest request);
  QLineEdit* target() const { return target_; }

 private:
  void Ok();

  CopyRequest request_;
  QLineEdit* target_;
};

}  // namespace kelmos::gui
