/*
 * Serves one shared, read-only column table to Qt views as text cells. SetTable and ClearRows wrap
 * each change in a model reset, so attached views drop every cached index and ask for the counts
 * again. rowsShown_ gates the row count apart from the table, which lets the rows vanish while the
 * header columns stay. Cells and headers are built only when a view asks for them, right-aligned.
 */
#include "viewer/csv_table_model.h"

#include "ui/form_text.h"

namespace kelmos::gui {

void CsvTableModel::SetTable(std::shared_ptr<const kelmos::CsvColumns> table) {
  beginResetModel();
  table_ = std::move(table);
  // A null table gives zero rows here, and columnCount gives zero columns.
  rowsShown_ = table_ != nullptr;
  endResetModel();
}

void CsvTableModel::ClearRows() {
  beginResetModel();
  rowsShown_ = false;
  endResetModel();
}

int CsvTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_ || !rowsShown_) return 0;
  return static_cast<int>(table_->rows);
}

int CsvTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_) return 0;
  return static_cast<int>(table_->columns.size());
}

QVariant CsvTableModel::data(const QModelIndex& index, int role) const {
  // Checking against the current counts means an index kept from before ClearRows gives an empty
  // value instead of reading a row.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const kelmos::CsvColumn& column = table_->columns[static_cast<std::size_t>(index.column())];
  return ToQString(column.Text(static_cast<std::size_t>(index.row())));
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  return ToQString(table_->columns[static_cast<std::size_t>(section)].Title());
}

}  // namespace kelmos::gui
