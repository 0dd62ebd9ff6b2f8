#pragma once
// What the frame's tests share: a data directory of their own, the options of a start in
// it, and answering the modal windows the program opens (a timer looks for them, so the
// test never blocks in a nested event loop).
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/application.h"
#include "base/language.h"

namespace kelmos::guitest {

// Runs act once on the next modal window of type T; polls every 10 ms while it waits.
// The visible top-level window of type T (a dialog whose owner is hidden is not always the
// application's active modal window, so the windows are searched).
template <typename T>
T* VisibleWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<T*>(widget); window != nullptr && window->isVisible()) return window;
  return nullptr;
}

template <typename T>
void WhenModal(QObject* context, std::function<void(T&)> act) {
  auto* timer = new QTimer(context);  // owned by context
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, context, [timer, act] {
    T* modal = VisibleWindow<T>();
    if (modal == nullptr || !timer->isActive()) return;
    timer->stop();
    timer->deleteLater();
    act(*modal);
  });
  timer->start();
}

// A message box as it was shown.
struct SeenMessage {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers every message box of the program with one button while it lives, and keeps what
// each box showed.
class MessageAnswerer {
 public:
  explicit MessageAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok) : button_(button) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QMessageBox* box = VisibleWindow<QMessageBox>();
      if (box == nullptr) return;
      seen.push_back({box->windowTitle(), box->text(), box->icon()});
      box->button(button_)->click();
    });
    timer_.start();
  }
  std::vector<SeenMessage> seen;
  QStringList Texts() const {
    QStringList texts;
    for (const SeenMessage& message : seen) texts << message.text;
    return texts;
  }

 private:
  QMessageBox::StandardButton button_;
  QTimer timer_;
};

struct ShellFixture {
  QTemporaryDir temp;
  std::filesystem::path Dir() const { return temp.path().toStdString(); }

  gui::StartOptions Options() const {
    gui::StartOptions options;
    options.dataDir = Dir();
    options.languageDir = SourceLanguageDirectory();
    options.lockFile = Dir() / "instance.lock";
    return options;
  }

  // A stored language choice, so no language dialog is due.
  void ChooseLanguage(const std::string& name) const {
    std::string record = name;
    record.resize(kLanguageRecordLength, ' ');
    std::ofstream(Dir() / std::string(kLanguageChoiceFile), std::ios::binary) << record;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Dir() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace kelmos::guitest
