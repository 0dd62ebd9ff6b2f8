#pragma once
// The main window's background picture, drawn to the window's size: a sky over a blue
// field with a weather mast. Drawn by the program itself, so it scales without blur.
#include <QWidget>

namespace kelmos::gui {

class Backdrop final : public QWidget {
  Q_OBJECT
 public:
  explicit Backdrop(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelmos::gui
