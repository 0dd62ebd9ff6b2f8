#pragma once
// MLCSV: the separators and the date format of every CSV file the program writes.
#include <QDialog>

class QRadioButton;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

class CsvDialog : public QDialog {
  Q_OBJECT
 public:
  // Loads the settings from KELMOS_CSV.CFG of the working directory and shows them.
  CsvDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

 private:
  // "Schließen": the selected options into the settings, stored, dialog closed.
  void Store();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  QRadioButton* date0_;
  QRadioButton* date1_;
  QRadioButton* format0_;
  QRadioButton* format1_;
};

// Shows the dialog modally; 1 when closed with "Schließen" (settings stored), 0 by the
// close box (former settings kept).
int RunCsvDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
