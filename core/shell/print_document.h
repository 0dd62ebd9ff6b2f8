#pragma once
// The page, font, text, line and picture calls the printed sheets are written with. The
// sheets only choose texts and positions; an implementation decides where the document
// goes (a PDF file, a printer, a preview) and how it is drawn. Positions are in inches from
// the top left corner of the page, x first; sizes in points; texts are Windows-1252 bytes.
#include <cstdint>
#include <string_view>

namespace kelmos {

// What dpStartDoc is told about the sheet (it picks nothing but the first page's form).
inline constexpr int kSensorSheetKind = 64;
inline constexpr int kStationSheetKind = 128;

class PrintDocument {
 public:
  virtual ~PrintDocument() = default;
  // Opens a document whose first page is A4 portrait; returns its handle.
  virtual std::uint16_t dpStartDoc(int sheetKind, std::string_view title) = 0;
  // Starts a new A4 page in landscape orientation.
  virtual void dpNewPage(std::uint16_t doc) = 0;
  // Selects the font of the following texts; heading is 1 for titles and section headings.
  virtual void dpFont(std::uint16_t doc, int heading, int size, int colour, std::string_view face) = 0;
  // One line of text with its top left corner at (x, y).
  virtual void dpText(std::uint16_t doc, double x, double y, int align, std::string_view text) = 0;
  virtual void dpLine(std::uint16_t doc, double x1, double y1, double x2, double y2, int width, int colour) = 0;
  // Places the picture of the named file into the box from (x1, y1) to (x2, y2).
  virtual void dpEmbedGraphic(std::uint16_t doc, double x1, double y1, double x2, double y2,
                              std::string_view file) = 0;
  virtual void dpEndDoc(std::uint16_t doc, int flag) = 0;
};

}  // namespace kelmos
