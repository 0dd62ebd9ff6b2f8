#include "qt_document.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgRenderer>

#include "base/cp1252.h"

// Outside any namespace, as Qt's resource registration wants it.
static void InitLogoResource() { Q_INIT_RESOURCE(print); }

namespace kelmos::print {
namespace {

constexpr double kPointsPerInch = 72.0;

QPageLayout A4(QPageLayout::Orientation orientation) {
  return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0));
}

QString FromCp1252(std::string_view text) {
  return QString::fromStdString(kelmos::Cp1252ToUtf8(text));
}

}  // namespace

QtDocument::QtDocument(QPagedPaintDevice& device) : device_(device) {
  InitLogoResource();
  // A printer's origin is the corner of the paper, not of its printable area.
  if (auto* printer = dynamic_cast<QPrinter*>(&device_)) printer->setFullPage(true);
}

QtDocument::~QtDocument() {
  if (painter_ && painter_->isActive()) painter_->end();
}

double QtDocument::Units(double inches) const { return inches * device_.logicalDpiX(); }

std::uint16_t QtDocument::dpStartDoc(int, std::string_view title) {
  device_.setPageLayout(A4(QPageLayout::Portrait));
  if (auto* writer = dynamic_cast<QPdfWriter*>(&device_)) {
    writer->setTitle(FromCp1252(title));
    writer->setCreator(FromCp1252(title));
  }
  painter_ = std::make_unique<QPainter>();
  began_ = painter_->begin(&device_);
  painter_->setRenderHint(QPainter::Antialiasing);
  return 1;
}

void QtDocument::dpNewPage(std::uint16_t) {
  if (!painter_ || !painter_->isActive()) return;
  // A printer (and the preview) keeps its paper while it prints: the landscape page is then
  // drawn turned on the portrait paper, as a printer puts it there anyway.
  const bool turned = !device_.setPageLayout(A4(QPageLayout::Landscape));
  device_.newPage();
  painter_->resetTransform();
  if (turned) {
    painter_->translate(device_.width(), 0);
    painter_->rotate(90);
  }
}

void QtDocument::dpFont(std::uint16_t, int heading, int size, int, std::string_view face) {
  font_ = QFont(FromCp1252(face));
  font_.setPointSizeF(size);
  font_.setBold(heading != 0);
  font_.setStyleHint(QFont::SansSerif);
}

void QtDocument::dpText(std::uint16_t, double x, double y, int, std::string_view text) {
  if (!painter_ || !painter_->isActive()) return;
  painter_->setFont(font_);
  const QFontMetricsF metrics(font_, &device_);
  painter_->setPen(Qt::black);
  painter_->drawText(QPointF(Units(x), Units(y) + metrics.ascent()), FromCp1252(text));
}

void QtDocument::dpLine(std::uint16_t, double x1, double y1, double x2, double y2, int width, int) {
  if (!painter_ || !painter_->isActive()) return;
  painter_->setPen(QPen(Qt::black, Units(width / kPointsPerInch), Qt::SolidLine, Qt::FlatCap));
  painter_->drawLine(QPointF(Units(x1), Units(y1)), QPointF(Units(x2), Units(y2)));
}

void QtDocument::dpEmbedGraphic(std::uint16_t, double x1, double y1, double x2, double y2, std::string_view) {
  if (!painter_ || !painter_->isActive()) return;
  QSvgRenderer logo(QStringLiteral(":/kelmos/logo.svg"));
  if (!logo.isValid()) return;
  // Scaled into the box with its proportions kept, at the box's right edge.
  const QRectF box(QPointF(Units(x1), Units(y1)), QPointF(Units(x2), Units(y2)));
  const QSizeF size = logo.defaultSize().toSizeF().scaled(box.size(), Qt::KeepAspectRatio);
  logo.render(painter_.get(), QRectF(QPointF(box.right() - size.width(), box.top()), size));
}

void QtDocument::dpEndDoc(std::uint16_t, int) {
  if (painter_ && painter_->isActive()) painter_->end();
}

bool WritePdf(const std::vector<kelmos::PrintCall>& calls, const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(600);
  QtDocument doc(writer);
  kelmos::Replay(calls, doc);
  return doc.Began();
}

}  // namespace kelmos::print
