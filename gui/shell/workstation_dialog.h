#pragma once
// MLARBEITSPLATZ ("Aktuelle Station"): the current station, the modem and the card
// reader's directory of this workstation. "Schließen" stores them in KELMOS.WRK and
// loads the chosen station and modem; the close box stores nothing. With a link trace
// control it also offers the "Link trace" switch, applied by "Schließen" too.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

inline constexpr int kWorkstationHelpContext = 1000;

// The program's link trace as the dialog switches it: whether it is on, and switching it
// (false when the trace file cannot be written).
struct LinkTraceControl {
  std::function<bool()> isOn;
  std::function<bool(bool on)> set;
};

class WorkstationDialog : public QDialog {
  Q_OBJECT
 public:
  // Asks for any folder as the card directory, starting at start; empty when cancelled.
  using DirectoryChooser = std::function<QString(QWidget* parent, const QString& start)>;

  WorkstationDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                    const LinkTraceControl* trace = nullptr);
  void SetDirectoryChooser(DirectoryChooser chooser) { chooser_ = std::move(chooser); }

 private:
  void FillLists();
  void ChooseDirectory();
  // "Schließen": the three list texts into the workstation settings, stored, dialog closed.
  void Store();
  // Applies the trace switch; false (with a message) when the trace cannot be written.
  bool ApplyTrace();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  QComboBox* stations_;
  QComboBox* modems_;
  QComboBox* directories_;
  const LinkTraceControl* trace_;
  QCheckBox* traceBox_ = nullptr;
  DirectoryChooser chooser_;
};

// Shows the dialog modally; 1 when closed with "Schließen", 0 by the close box.
int RunWorkstationDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
int RunWorkstationDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                         const LinkTraceControl& trace);

}  // namespace kelmos::gui
