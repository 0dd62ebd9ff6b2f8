#pragma once
// The sheets' document drawn with QPainter on a paged device: a QPdfWriter for a PDF file,
// a QPrinter for a printer or the print preview. One layout, every output. Inches from the
// top left corner of the paper; "Arial" (served by a metric-compatible face where Arial is
// missing), bold for headings; the logo is our own artwork, scaled into its box.
#include <QFont>
#include <QPainter>
#include <QString>
#include <memory>
#include <vector>

#include "shell/print_calls.h"
#include "shell/print_document.h"

class QPagedPaintDevice;

namespace kelmos::print {

class QtDocument final : public kelmos::PrintDocument {
 public:
  explicit QtDocument(QPagedPaintDevice& device);
  ~QtDocument() override;
  QtDocument(const QtDocument&) = delete;
  QtDocument& operator=(const QtDocument&) = delete;

  std::uint16_t dpStartDoc(int sheetKind, std::string_view title) override;
  void dpNewPage(std::uint16_t doc) override;
  void dpFont(std::uint16_t doc, int heading, int size, int colour, std::string_view face) override;
  void dpText(std::uint16_t doc, double x, double y, int align, std::string_view text) override;
  void dpLine(std::uint16_t doc, double x1, double y1, double x2, double y2, int width, int colour) override;
  void dpEmbedGraphic(std::uint16_t doc, double x1, double y1, double x2, double y2, std::string_view file) override;
  void dpEndDoc(std::uint16_t doc, int flag) override;

  // True once the device took the painter (a file that could be opened, a printer).
  bool Began() const { return began_; }

 private:
  double Units(double inches) const;

  QPagedPaintDevice& device_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  bool began_ = false;
};

// Writes a sheet's document calls into a PDF file; false when the file cannot be written.
bool WritePdf(const std::vector<kelmos::PrintCall>& calls, const QString& path);

}  // namespace kelmos::print
