/*
 * Paints the main window's background anew on each paint from the widget's current size: a
 * vertical sky gradient, three translucent hills and a mast with two cups and a vane. Every
 * position and size is a fraction of the width or height, with lower limits for pen and cup size.
 * The gradient fills the whole rect first, which is what the opaque-paint attribute in the
 * constructor promises Qt.
 */
#include "shell/backdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kelmos::gui {

namespace {

// Three soft hills across the lower part of the window.
void DrawHills(QPainter& painter, const QRectF& area) {
  const QColor shades[] = {QColor(40, 90, 160, 150), QColor(30, 70, 140, 180), QColor(20, 50, 110, 220)};
  for (int i = 0; i < 3; ++i) {
    // For i = 0, 1, 2 the hill's left edge starts at 0.62, 0.72 and 0.82 of the height, so each
    // later hill lies lower, is drawn over the earlier ones and is less transparent (alpha 150,
    // 180, 220).
    const double base = area.height() * (0.62 + 0.1 * i);
    QPainterPath hill;
    hill.moveTo(area.left(), area.bottom());
    hill.lineTo(area.left(), base);
    hill.cubicTo(area.width() * (0.25 + 0.1 * i), base - area.height() * 0.12, area.width() * (0.6 - 0.1 * i),
                 base + area.height() * 0.08, area.right(), base - area.height() * 0.04);
    hill.lineTo(area.right(), area.bottom());
    hill.closeSubpath();
    painter.fillPath(hill, shades[i]);
  }
}

// A weather mast with a cup anemometer and a wind vane, standing on the middle hill.
void DrawMast(QPainter& painter, const QRectF& area) {
  const double x = area.width() * 0.78;
  const double foot = area.height() * 0.74;
  const double top = area.height() * 0.38;
  // The pen widens with the window but never below 2 px: a 900 px wide window gives 900 / 300 = 3
  // px.
  painter.setPen(QPen(QColor(230, 235, 245), qMax(2.0, area.width() / 300.0)));
  painter.drawLine(QPointF(x, foot), QPointF(x, top));
  const double arm = area.width() * 0.04;
  painter.drawLine(QPointF(x - arm, top + 6), QPointF(x + arm, top + 6));
  // Cup radius is width / 140 with a floor of 4: at 700 px wide that is 5 px, at 420 px it stays
  // 4.
  const double cup = qMax(4.0, area.width() / 140.0);
  painter.setBrush(QColor(230, 235, 245));
  painter.drawEllipse(QPointF(x - arm, top + 6), cup, cup);
  painter.drawEllipse(QPointF(x + arm, top + 6), cup, cup);
  QPolygonF vane;
  vane << QPointF(x, top - 2) << QPointF(x + arm * 1.2, top - 8) << QPointF(x + arm * 1.2, top + 4);
  painter.drawPolygon(vane);
}

}  // namespace

Backdrop::Backdrop(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void Backdrop::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = rect();
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0.0, QColor(12, 40, 96));
  sky.setColorAt(0.6, QColor(70, 130, 200));
  sky.setColorAt(1.0, QColor(150, 190, 230));
  painter.fillRect(area, sky);
  DrawHills(painter, area);
  DrawMast(painter, area);
}

}  // namespace kelmos::gui
