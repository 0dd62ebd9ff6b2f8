#pragma once
// MLIMPORT: reads a station or sensor export file and inserts its records into the record
// store, asking before an existing definition is overwritten. One import per opening.
#include <QDialog>
#include <string>

#include "exchange/file_chooser.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelmos {
struct AppState;
struct Runtime;
enum class DefinitionKind;
}  // namespace kelmos

namespace kelmos::gui {

class ImportDialog : public QDialog {
  Q_OBJECT
 public:
  ImportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, kelmos::DefinitionKind kind,
               FileChooser chooseFile = {});

  // The open-file dialog that comes before the form: false when it was cancelled (the
  // form is not shown then); otherwise the label shows the file and "Import" has the focus.
  bool ChooseFile();

 private:
  // "Import": every record of the file into the store; the button stays disabled.
  void Import();
  void ShowRecordName(const std::string& nameField);

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  kelmos::DefinitionKind kind_;
  FileChooser chooseFile_;
  std::string file_;
  QCheckBox* withoutCheck_;
  QLabel* fileName_;
  QLabel* recordsLabel_;
  QPlainTextEdit* records_;
  QPushButton* import_;
};

int RunStationImportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
int RunSensorImportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
