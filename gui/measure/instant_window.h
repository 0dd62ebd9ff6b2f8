#pragma once
// MLMOMENTAN: the current value of every configured channel of the current station,
// refreshed once a second until the window is closed.
#include <array>

#include "data/instant_values.h"
#include "kit/stoppable_dialog.h"

class QLabel;

namespace kelmos {
struct AppState;
struct Runtime;
}  // namespace kelmos

namespace kelmos::gui {

inline constexpr int kInstantValuesHelpContext = 4000;
inline constexpr int kInstantGridRows = 35;
// The first grid row of the second block.
inline constexpr int kInstantSecondBlock = 18;

class InstantWindow : public StoppableDialog {
  Q_OBJECT
 public:
  // Fills the sensor and unit cells of the configured rows; the refresh loop starts half a
  // second after the window has opened (startLoop false: never, for a picture of it).
  InstantWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, bool startLoop = true);

  // Shows what a refresh left in the view: values, their colours, clock and indicator.
  void Show(const kelmos::InstantView& view);

  QLabel* sensorCell(int gridRow) const { return cells_[static_cast<std::size_t>(gridRow)].sensor; }
  QLabel* unitCell(int gridRow) const { return cells_[static_cast<std::size_t>(gridRow)].unit; }
  QLabel* valueCell(int gridRow) const { return cells_[static_cast<std::size_t>(gridRow)].value; }
  QLabel* dateTimeCell() const { return dateTime_; }
  QLabel* indicatorCell() const { return indicator_; }

 private:
  struct RowCells {
    QLabel* sensor = nullptr;
    QLabel* unit = nullptr;
    QLabel* value = nullptr;
  };
  QWidget* Block(int firstRow, int endRow);
  void RunLoop();

  const kelmos::Runtime& rt_;
  kelmos::AppState& app_;
  kelmos::InstantView view_;
  std::array<RowCells, kInstantGridRows> cells_{};
  QLabel* dateTime_;
  QLabel* indicator_;
};

int RunInstantWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app);

}  // namespace kelmos::gui
