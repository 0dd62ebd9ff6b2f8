#pragma once
// MLEXPORT: marks station or sensor definitions in a check list and writes the marked
// records into an export file.
#include <QDialog>
#include <string>
#include <vector>

#include "exchange/file_chooser.h"

class QListWidget;
class QListWidgetItem;

namespace kelmos {
struct AppState;
struct Runtime;
enum class DefinitionKind;
}  // namespace kelmos

namespace kelmos::gui {

class ExportDialog : public QDialog {
  Q_OBJECT
 public:
  // Fills the list with every stored name of the kind, none marked.
  ExportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, kelmos::DefinitionKind kind,
               FileChooser chooseFile = {});

  // The names of the marked entries, in list order, as stored.
  std::vector<std::string> MarkedNames() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InvertAll();
  // "Export": the marked records into the chosen file, then "Done!".
  void Export();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  kelmos::DefinitionKind kind_;
  FileChooser chooseFile_;
  std::vector<std::string> names_;  // as stored (Windows-1252), one per list entry
  QListWidget* list_;
};

int RunStationExportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
int RunSensorExportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
