/*
 * Records a sheet's document calls so they can be replayed later on a real document.
 * RecordedDocument appends one PrintCall per call to calls, and Replay sends the list in the same
 * order to another PrintDocument. The document handle, colour, alignment and end flag are not
 * recorded; Replay passes 0 for all of these except the handle.
 */
#include "shell/print_calls.h"

namespace kelmos {
namespace {
using Kind = PrintCall::Kind;
}  // namespace

// The recording needs no real handle and always returns 1; Replay uses the handle from the target
// instead.
std::uint16_t RecordedDocument::dpStartDoc(int sheetKind, std::string_view title) {
  calls.push_back({Kind::StartDoc, sheetKind, 0, 0, 0, 0, 0, std::string(title)});
  return 1;
}

void RecordedDocument::dpNewPage(std::uint16_t) { calls.push_back({Kind::NewPage, 0, 0, 0, 0, 0, 0, {}}); }

// Colour is dropped, so replayed fonts always get colour 0.
void RecordedDocument::dpFont(std::uint16_t, int heading, int size, int, std::string_view face) {
  calls.push_back({Kind::Font, heading, size, 0, 0, 0, 0, std::string(face)});
}

// Alignment is dropped, so replayed texts always get align 0.
void RecordedDocument::dpText(std::uint16_t, double x, double y, int, std::string_view text) {
  calls.push_back({Kind::Text, 0, 0, x, y, 0, 0, std::string(text)});
}

// The line width is kept in the number field.
void RecordedDocument::dpLine(std::uint16_t, double x1, double y1, double x2, double y2, int width, int) {
  calls.push_back({Kind::Line, width, 0, x1, y1, x2, y2, {}});
}

void RecordedDocument::dpEmbedGraphic(std::uint16_t, double x1, double y1, double x2, double y2,
                                      std::string_view file) {
  calls.push_back({Kind::Graphic, 0, 0, x1, y1, x2, y2, std::string(file)});
}

void RecordedDocument::dpEndDoc(std::uint16_t, int) { calls.push_back({Kind::EndDoc, 0, 0, 0, 0, 0, 0, {}}); }

void Replay(const std::vector<PrintCall>& calls, PrintDocument& doc) {
  // Each call after a StartDoc uses the handle the target returned for it; calls recorded before
  // any StartDoc are sent with handle 0.
  std::uint16_t handle = 0;
  for (const PrintCall& c : calls) {
    switch (c.kind) {
      case Kind::StartDoc: handle = doc.dpStartDoc(c.number, c.text); break;
      case Kind::NewPage: doc.dpNewPage(handle); break;
      case Kind::Font: doc.dpFont(handle, c.number, c.size, 0, c.text); break;
      case Kind::Text: doc.dpText(handle, c.x1, c.y1, 0, c.text); break;
      case Kind::Line: doc.dpLine(handle, c.x1, c.y1, c.x2, c.y2, c.number, 0); break;
      case Kind::Graphic: doc.dpEmbedGraphic(handle, c.x1, c.y1, c.x2, c.y2, c.text); break;
      case Kind::EndDoc: doc.dpEndDoc(handle, 0); break;
    }
  }
}

}  // namespace kelmos
