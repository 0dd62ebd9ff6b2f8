#pragma once
// The logger maintenance dialogs of the main menu: each runs modally on the current
// station and returns 1 when the logger acknowledged its command, else 0.
class QWidget;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

inline constexpr int kClockHelpContext = 1200;
inline constexpr int kFactoryResetHelpContext = 2000;
inline constexpr int kRebootHelpContext = 2100;
inline constexpr int kClearCardHelpContext = 2200;

// MLCLOCK: date and time pickers, "Uhr stellen" sets the logger clock.
int RunClockDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
// MLRESTART: "Reboot" restarts the logger.
int RunRebootDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
// MLRESET: "Reset", after a confirmation, sets the logger to its factory settings.
int RunFactoryResetDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
// MLCLEARCF: "Clear CF", after a confirmation, erases the logger's card.
int RunClearCardDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
// MLIDENTITAET (master mode): writes or reads the identity record; always 0, as the dialog
// stays open after each exchange and is only closed.
int RunIdentityDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
