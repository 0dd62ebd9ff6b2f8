#pragma once
// What the tests of the read-out windows share: an answerer for the message boxes that
// keeps what each box showed, and the state file of a simulated logger with one channel.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "model/cfg_records.h"

namespace kelmos::guitest {

// One message box as it was shown.
struct ShownBox {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool question = false;       // Yes and No buttons
  bool noPreselected = false;  // its default button is No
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
        shown.push_back({box->text(), box->icon(), question, no != nullptr && box->defaultButton() == no});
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

// A logger "KARTE" no. 7 whose channel 1 "Temp" (two decimals) is in use, mean values
// every `interval` minutes stamped from `from` to `to`, single precipitation events on
// ("Regen"); `extra` adds lines (mean.status.*, rain.*).
inline std::string OneChannelLoggerState(const std::string& from, const std::string& to, int interval,
                                         const std::string& extra) {
  CfgStation station;
  station.SetStationNumber(7);
  station.SetStationName("KARTE");
  station.SetOperatingMode(1);
  station.SetMeanIntervalMinutes(static_cast<std::uint8_t>(interval));
  CfgPrecipitation rain;
  rain.SetSingleValues(1);
  rain.SetDisplayName("Regen");
  CfgChannelInfo temp;
  temp.SetInUse(1);
  temp.SetName("TEMP");
  temp.SetDisplayName("Temp");
  temp.SetDecimals(2);
  CfgModule module;
  CfgModuleChannel input;
  input.SetInUse(1);
  module.SetInput(1, input);
  std::string state = "address = 7\nstation = " + HexString(station.bytes) +
                      "\nprecipitation = " + HexString(rain.bytes) + "\nchannel.1 = " + HexString(temp.bytes) +
                      "\nmodule.1 = " + HexString(module.bytes) + "\n";
  if (!from.empty()) state += "mean.from = " + from + "\nmean.to = " + to + "\n";
  return state + extra;
}

}  // namespace kelmos::guitest
