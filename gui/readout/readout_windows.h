#pragma once
// The read-out windows of the main menu that start their work by themselves shortly after
// they open: the card reader, the status list, the critical-error query and the last mean
// value. Each runs modally on the current station.
class QWidget;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

inline constexpr int kCriticalErrorHelpContext = 2300;
inline constexpr int kCardReaderHelpContext = 4300;
inline constexpr int kLastMeanHelpContext = 4400;

// How long after opening each window starts its work.
inline constexpr int kCardReaderStartMs = 200;
inline constexpr int kStatusCodeStartMs = 200;
inline constexpr int kCriticalErrorStartMs = 500;
inline constexpr int kLastMeanStartMs = 500;

// MLREADCF: reads the card in the card reader into the two CSV files.
int RunCardReaderWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
// MLSTATUSCODE (master mode): the status words of the current station kept in SC.DAT.
int RunStatusCodeWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
// MLCRITICALERROR: the logger's critical error in a coloured line.
int RunCriticalErrorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);
// MLGETLASTMW: the newest mean value of the logger as text.
int RunLastMeanWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
