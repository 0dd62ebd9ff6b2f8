#pragma once
// MLSTART, the main window: the background picture, the current-station label and the menu
// MLSTART_TOPMENU. Menu commands go to the actions registered for their ids; an item
// without an action stays greyed.
#include <QColor>
#include <QLabel>
#include <QMainWindow>
#include <functional>
#include <map>

namespace kelmos {
class Language;
}

namespace kelmos::gui {

class MainWindow final : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);

  QAction* Item(int id) const;
  QLabel& StationLabel() { return *stationLabel_; }
  void SetStationLabel(const QString& text, const QColor& foreground, const QColor& background);

  // The command of an item: enables the item and runs the action when it is chosen.
  void SetCommand(int id, std::function<void()> action);
  bool HasCommand(int id) const { return commands_.count(id) != 0; }
  // Changes an item's text and state by its id.
  void SetItem(int id, const QString& text, bool enabled);
  // Replaces the captions of the localised items by their language texts.
  void LocaliseMenu(const Language& language);

 signals:
  // Shift+Ctrl+Alt+F12.
  void masterKeyPressed();
  // The close box was used (or the window was closed otherwise).
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();

  QLabel* stationLabel_ = nullptr;
  std::map<int, QAction*> items_;
  std::map<int, std::function<void()>> commands_;
};

}  // namespace kelmos::gui
