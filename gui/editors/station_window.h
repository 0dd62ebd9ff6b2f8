#pragma once
// MLSTATION ("Station konfigurieren"): the window of the station editor. The editor in the
// core holds the form state and every rule; the window builds the controls, copies them
// into the editor before each command and shows the editor's state afterwards, and runs the
// logger transfers on the editor with their frame (buttons hidden, progress bar, wait
// cursor). "Schließen" during a transfer only asks the transfer to stop.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "editors/station_page.h"
#include "model/sensor_cache.h"
#include "model/station_editor.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kelmos {
struct AppState;
struct Runtime;
struct TransferContext;
}  // namespace kelmos

namespace kelmos::gui {

class BusyFrame;
class NameChooser;

inline constexpr int kStationHelpContext = 1100;  // + the page's index

class StationEditorWindow final : public QDialog, public StationCommands {
  Q_OBJECT
 public:
  StationEditorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
  ~StationEditorWindow() override;

  void Run(const std::function<void()>& command) override;
  kelmos::StationEditor& editor() override { return *editor_; }
  const kelmos::Language& language() const override;
  void BindHelp(QWidget* dialog, int context) override;

  // "Schließen", the close box and Escape.
  void reject() override;

 private:
  QWidget* BuildNameLine();
  QWidget* BuildButtons();
  QTabWidget* BuildPages();
  void Connect();
  void OpenEditor();

  void ReadPages();
  void ShowPages();
  void ShowNameLine();
  void ShowProtection();
  void ShowFrame();

  void CopyStation();
  void PrintStation();
  void RunTransfer(const std::function<void(kelmos::TransferContext&)>& transfer);

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  kelmos::SensorCache sensors_;
  std::unique_ptr<kelmos::StationEditor> editor_;
  bool running_ = false;

  NameChooser* chooser_ = nullptr;
  QToolButton* closedLock_ = nullptr;
  QToolButton* openLock_ = nullptr;
  QLabel* saving_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QString alarmPageName_;  // what a screen reader says for the alarm page's tab
  std::array<StationPage*, 5> pages_{};
  struct Buttons {
    QPushButton* close = nullptr;
    QPushButton* save = nullptr;
    QPushButton* erase = nullptr;
    QPushButton* copy = nullptr;
    QPushButton* create = nullptr;  // "Neu"
    QPushButton* print = nullptr;
    QPushButton* request = nullptr;
    QPushButton* send = nullptr;
    QPushButton* identify = nullptr;
  } buttons_;
  std::unique_ptr<BusyFrame> frame_;
};

// Opens the window modally (nothing without an open record store); 1 when it was shown.
int RunStationWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
