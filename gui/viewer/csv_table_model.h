#pragma once
// The viewer's table: a model over the file's columns (one column per header field, one row
// per data line), the cells made as the view asks for them.
#include <QAbstractTableModel>
#include <memory>

#include "data/csv_columns.h"

namespace kelmos::gui {

class CsvTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows the table; null removes every row and column.
  void SetTable(std::shared_ptr<const kelmos::CsvColumns> table);
  // Removes the rows, keeping the columns.
  void ClearRows();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const kelmos::CsvColumns> table_;
  bool rowsShown_ = false;
};

}  // namespace kelmos::gui
