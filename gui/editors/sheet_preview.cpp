/*
 * Opens a modal print preview on a high-resolution printer. On every paint request the sheet
 * writer draws into a fresh QtDocument that wraps the printer the preview passes.
 */
#include "editors/sheet_preview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include "qt_document.h"

namespace kelmos::gui {

void ShowSheetPreview(QWidget* parent, const SheetWriter& sheet) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("KELMOS Commander"));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName(QStringLiteral("sheetPreview"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&sheet](QPrinter* target) {
    kelmos::print::QtDocument doc(*target);
    sheet(doc);
  });
  preview.exec();
}

}  // namespace kelmos::gui
