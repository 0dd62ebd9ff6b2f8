#pragma once
// MLSENSOR ("Sensordefinition"): the window of the sensor editor. The editor in the core
// holds the form state and every rule; the window builds the controls, copies them into the
// editor before each command and shows the editor's state afterwards. The copy dialog
// MLSENSORCOPY is the kit's copy dialog.
#include <QDialog>
#include <functional>
#include <memory>

#include "model/sensor_editor.h"

class QLabel;
class QPushButton;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

class NameChooser;
class SensorFields;

inline constexpr int kSensorHelpContext = 1400;

class SensorEditorWindow final : public QDialog {
  Q_OBJECT
 public:
  SensorEditorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
  ~SensorEditorWindow() override;

  kelmos::SensorEditor& editor() { return *editor_; }
  // Runs one command of the editor: the controls are read into its form first and show
  // its state afterwards (nothing while another command runs).
  void Run(const std::function<void()>& command);

 private:
  QWidget* BuildNameLine();
  QWidget* BuildButtons();
  void Connect();
  void ShowForm();
  void ShowNameLine();
  void CopySensor();
  void PrintSensor();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  std::unique_ptr<kelmos::SensorEditor> editor_;
  bool running_ = false;

  NameChooser* chooser_ = nullptr;
  QLabel* saving_ = nullptr;
  SensorFields* fields_ = nullptr;
  struct Buttons {
    QPushButton* save = nullptr;
    QPushButton* copy = nullptr;
    QPushButton* create = nullptr;  // "Neu"
    QPushButton* erase = nullptr;
    QPushButton* close = nullptr;
    QPushButton* print = nullptr;
  } buttons_;
};

// Opens the window modally (nothing without an open record store); 1 when it was shown.
int RunSensorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
