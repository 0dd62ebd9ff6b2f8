#pragma once
// The pages of the station window. The editor in the core holds the form state of every
// page (what each control shows) and every rule; a page only copies its controls into that
// state and back. A control's reaction (a pick, a click) runs an editor command through the
// window, which reads every page into the form state first and shows the form state in every
// page afterwards, so a rule that changes controls on other pages is seen at once.
#include <QWidget>
#include <functional>

namespace kelmos {
class Language;
class StationEditor;
}  // namespace kelmos

namespace kelmos::gui {

class StationPage : public QWidget {
  Q_OBJECT
 public:
  explicit StationPage(QWidget* parent) : QWidget(parent) {}
  // The editor's form state into the controls (no control reports a change meanwhile).
  virtual void ShowForm() = 0;
  // The controls into the editor's form state.
  virtual void ReadForm() = 0;
};

// What a page asks of its window.
class StationCommands {
 public:
  virtual ~StationCommands() = default;
  // Reads all pages, runs the command (nothing when a command of the window runs already),
  // shows all pages again.
  virtual void Run(const std::function<void()>& command) = 0;
  virtual kelmos::StationEditor& editor() = 0;
  virtual const kelmos::Language& language() const = 0;
  // F1 in dialog (opened from a page) shows help context while the dialog lives.
  virtual void BindHelp(QWidget* dialog, int context) = 0;
};

}  // namespace kelmos::gui
