#pragma once
// A sheet kept as the list of document calls that made it, to be drawn later by another
// document: the command line lays a sheet out here and hands the list to the document
// layer, which it loads only for printing.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/print_document.h"

namespace kelmos {

struct PrintCall {
  enum class Kind { StartDoc, NewPage, Font, Text, Line, Graphic, EndDoc };
  Kind kind = Kind::StartDoc;
  int number = 0;  // StartDoc: sheet kind; Font: heading; Line: width
  int size = 0;    // Font: size
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string text;  // StartDoc: title; Font: face; Text: the text; Graphic: the file name
  bool operator==(const PrintCall&) const = default;
};

class RecordedDocument final : public PrintDocument {
 public:
  std::uint16_t dpStartDoc(int sheetKind, std::string_view title) override;
  void dpNewPage(std::uint16_t doc) override;
  void dpFont(std::uint16_t doc, int heading, int size, int colour, std::string_view face) override;
  void dpText(std::uint16_t doc, double x, double y, int align, std::string_view text) override;
  void dpLine(std::uint16_t doc, double x1, double y1, double x2, double y2, int width, int colour) override;
  void dpEmbedGraphic(std::uint16_t doc, double x1, double y1, double x2, double y2, std::string_view file) override;
  void dpEndDoc(std::uint16_t doc, int flag) override;

  std::vector<PrintCall> calls;
};

// Makes the same calls on another document.
void Replay(const std::vector<PrintCall>& calls, PrintDocument& doc);

}  // namespace kelmos
