#pragma once
// "Drucken" of the editors: the sheet in a print preview, from which the user prints it on a
// printer of choice or saves it as a PDF file. The sheet is drawn by the document layer, the
// same one the command line's PDF files come from.
#include <functional>

class QWidget;

namespace kelmos {
class PrintDocument;
}

namespace kelmos::gui {

// Writes the sheet into the document it is given (each time the preview draws its pages).
using SheetWriter = std::function<void(kelmos::PrintDocument& doc)>;

// Opens the preview modally over parent.
void ShowSheetPreview(QWidget* parent, const SheetWriter& sheet);

}  // namespace kelmos::gui
