#pragma once
// MLSHOWCSV, "Messdaten anzeigen": a CSV file written by the downloads or the card reader,
// as a table (separators recognised from the header, special codes by name) and as a chart
// of the chosen columns over time. Opens the file dialog 250 ms after it is shown.
#include <QDialog>
#include <memory>
#include <string>

#include "exchange/file_chooser.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace kelmos {
struct AppState;
struct CsvColumns;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

class CsvChartView;
class CsvTableModel;

inline constexpr int kCsvViewerHelpContext = 3000;
inline constexpr int kCsvViewerStartDelayMs = 250;

class CsvViewerWindow : public QDialog {
  Q_OBJECT
 public:
  // chooseFile answers the open dialog of "Browse" and the save dialog of the chart picture.
  CsvViewerWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, FileChooser chooseFile = {});
  ~CsvViewerWindow() override;

  // "Browse": the rows of the former file removed, then the chosen file loaded.
  void Browse();
  void Load(const std::string& file);
  // The chart as a PNG picture into a chosen file; false when nothing was written.
  bool SaveChart();
  // "Schließen" and the close box: a running load stops after its current line.
  void reject() override;

  CsvChartView* Chart() const { return chart_; }
  QTableView* Table() const { return table_; }
  QTabWidget* Tabs() const { return tabs_; }

 private:
  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  FileChooser chooseFile_;
  std::shared_ptr<const kelmos::CsvColumns> file_;
  QLabel* station_;
  QLabel* fileName_;
  CsvTableModel* model_;
  QTableView* table_;
  CsvChartView* chart_;
  QTabWidget* tabs_;
  QPushButton* browse_;
  bool closed_ = false;  // closed, perhaps while a file loads
};

int RunCsvViewerWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
