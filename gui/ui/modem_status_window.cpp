#include "ui/modem_status_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kelmos::gui {
namespace {

// The modem icon: a desk modem with its row of lights and a telephone line.
QPixmap ModemIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  // Telephone cable leaving the back of the box.
  p.setPen(QPen(QColor(40, 40, 40), 1.6));
  QPainterPath cable;
  cable.moveTo(22, 14);
  cable.cubicTo(24, 6, 30, 8, 29, 2);
  p.drawPath(cable);
  // Case.
  p.setPen(QPen(QColor(30, 30, 60), 1.2));
  p.setBrush(QColor(90, 110, 160));
  p.drawRoundedRect(QRectF(2, 14, 28, 12), 3, 3);
  p.setBrush(QColor(60, 75, 120));
  p.drawRect(QRectF(2, 22, 28, 4));
  // Lights: power, carrier, send, receive.
  const QColor lights[] = {QColor(0, 200, 0), QColor(0, 200, 0), QColor(255, 190, 0), QColor(230, 40, 40)};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 4; ++i) {
    p.setBrush(lights[i]);
    p.drawEllipse(QPointF(8.0 + 5.5 * i, 18.5), 1.6, 1.6);
  }
  return pixmap;
}

}  // namespace

ModemStatusWindow::ModemStatusWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      status_(new QLabel(this)) {
  setObjectName(QStringLiteral("FRMMODEM"));
  setWindowTitle(QString::fromUtf8(kModemStatusCaption));
  setWindowIcon(QIcon(ModemIcon(32)));

  auto* icon = new QLabel(this);
  icon->setPixmap(ModemIcon(32));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  font.setBold(true);
  status_->setObjectName(QStringLiteral("lblStatus"));
  status_->setFont(font);
  status_->setAlignment(Qt::AlignCenter);
  status_->setTextFormat(Qt::PlainText);
  status_->setMinimumWidth(360);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(icon);
  layout->addWidget(status_, 1);
  resize(460, 70);
}

void ModemStatusWindow::Open() {
  show();
  raise();
}

void ModemStatusWindow::SetText(const QString& text) { status_->setText(text); }

void ModemStatusWindow::Close() {
  closing_ = true;
  close();
  closing_ = false;
}

QString ModemStatusWindow::Text() const { return status_->text(); }

void ModemStatusWindow::closeEvent(QCloseEvent* event) {
  // Only the modem dialogue ends the window; a close request of the window system is refused.
  if (closing_) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace kelmos::gui
