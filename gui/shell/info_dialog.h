#pragma once
// MLINFO: product name, version, build and legal line of the program.
#include <QDialog>

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

// The program's version information.
inline constexpr const char* kProductName = "KELMOS-Commander";
inline constexpr const char* kProductVersion = "1.50.0";  // major.minor.revision of 1.50.0.1
inline constexpr const char* kFileBuild = "132";          // build of the file version 1.50.0.132
inline constexpr const char* kLegalNotice = "Copyright \u00A9 2026 KELMOS-Commander";

class InfoDialog : public QDialog {
  Q_OBJECT
 public:
  InfoDialog(QWidget* parent, kelmos::AppState& app);
};

// Shows the dialog modally; 1 when closed with "Schließen", 0 by the close box.
int RunInfoDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
