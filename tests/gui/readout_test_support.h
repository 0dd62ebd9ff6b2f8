#pragma once
// What the tests of the read-out windows share: an answerer for the message boxes that
// keeps what each box showed; and the state file of a simulated logger with one channel.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "support/one_channel_logger.h"

namespace kelmos::guitest {

// One message box as it was shown.
struct ShownBox {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool question = false;       // Yes and No buttons
  bool noPreselected = false;  // its default button is No
  bool onWindowThread = true;  // made and shown by the window thread
};

// Answers every message box - Yes or No where it asks, OK otherwise - and keeps it.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(bool answerYes) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, answerYes] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* no = box->button(QMessageBox::No);
        const bool question = yes != nullptr && no != nullptr;
        shown.push_back({box->text(), box->icon(), question, no != nullptr && box->defaultButton() == no,
                         box->thread() == QApplication::instance()->thread()});
        if (question) (answerYes ? yes : no)->click();
        else box->button(QMessageBox::Ok)->click();
      }
    });
    timer_.start();
  }
  int Count(const QString& text) const {
    return static_cast<int>(
        std::count_if(shown.begin(), shown.end(), [&](const ShownBox& box) { return box.text.contains(text); }));
  }

  std::vector<ShownBox> shown;

 private:
  QTimer timer_;
};

}  // namespace kelmos::guitest
