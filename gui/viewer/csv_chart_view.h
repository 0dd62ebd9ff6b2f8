#pragma once
// The viewer's chart: the chosen columns of the file over time (over the row number when the
// rows have no date and time). Special codes and empty cells leave gaps (a value alone
// between gaps is a dot); a column with
// "Min." and "Max." columns beside it is drawn inside their band. The line is reduced to
// its lowest and highest value per pixel column of the visible range, and drawn again after
// every zoom (drag a range, mouse wheel) and pan (drag with the right button); a double
// click shows the whole file again.
#include <QChartView>
#include <QWidget>
#include <memory>
#include <vector>

#include "data/csv_columns.h"

class QListWidget;
class QTimer;

namespace kelmos {
class Language;
}

namespace kelmos::gui {

class ChartPanel : public QChartView {
  Q_OBJECT
 public:
  explicit ChartPanel(QWidget* parent);

 signals:
  void ResetRequested();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool panning_ = false;
  QPointF panFrom_;
};

class CsvChartView : public QWidget {
  Q_OBJECT
 public:
  CsvChartView(QWidget* parent, const kelmos::Language& language);

  void SetTable(std::shared_ptr<const kelmos::CsvColumns> table);
  // Draws the given columns (indices into the file's columns; text columns are skipped).
  void ShowColumns(const std::vector<std::size_t>& columns);
  // The visible range of the x axis (milliseconds since 1970 or row numbers).
  void SetXRange(double from, double to);
  std::pair<double, double> XRange() const;
  bool SavePng(const QString& file) const;

  QChart* Chart() const;
  ChartPanel* Panel() const { return panel_; }
  QListWidget* ColumnList() const { return list_; }

 protected:
  // A new width draws the lines again with as many buckets as the plot has pixel columns.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillColumnList();
  void ReadTimes();
  std::vector<std::size_t> CheckedColumns() const;
  std::vector<double> Values(std::size_t column) const;
  void Redraw();
  void ShowAll();
  void ResetAxes();

  std::shared_ptr<const kelmos::CsvColumns> table_;
  std::vector<double> x_;  // one per row
  bool timeAxis_ = false;
  bool redrawing_ = false;
  QListWidget* list_;
  ChartPanel* panel_;
  QTimer* redrawTimer_;
};

}  // namespace kelmos::gui
