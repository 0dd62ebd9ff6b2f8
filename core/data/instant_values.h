#pragma once
// The instantaneous-value window MLMOMENTAN as data: one row per configured channel of the
// current station (grid row, module and channel texts, sensor, unit, decimals), the value
// cells with their colours, the logger clock and the activity indicator. The window or the
// command line shows what a refresh leaves in the view.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/front_end.h"
#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

class StationLink;

struct RecordStore;
struct StationRecord;
struct SensorRecord;

inline constexpr Rgb kInstantLabelForeground{0, 0, 0};
inline constexpr Rgb kInstantLabelBackground{252, 254, 211};  // sensor and unit cells
inline constexpr Rgb kInstantNumberForeground{0, 0, 0};
inline constexpr Rgb kInstantNumberBackground{128, 255, 128};
inline constexpr Rgb kInstantSpecialForeground{255, 255, 0};
inline constexpr Rgb kInstantSpecialBackground{128, 0, 0};
inline constexpr Rgb kInstantIndicatorDark{0, 128, 0};  // the indicator's second shade

inline constexpr std::uint32_t kInstantRefreshMs = 1000;
inline constexpr std::uint32_t kInstantIdleSleepMs = 50;

// One configured row of the grid.
struct InstantRow {
  int gridRow = 0;         // 0..34: the logger channel
  std::string module;      // "", "I", "II" or "V"
  std::string channel;     // "Reed", "A 1".."A 8", "D 1".."D 4", "V 1".."V 10"
  std::string sensor;      // LCD designation, or the virtual channel's short name
  std::string unit;
  int decimals = 0;
  std::string value;       // empty until the first reply
  int special = 0;         // 0 number, 1 special code (as last coloured)
  Rgb valueForeground = kInstantNumberForeground;
  Rgb valueBackground = kInstantNumberBackground;
};

struct InstantView {
  std::vector<InstantRow> rows;  // configured rows in grid order; value k of a reply is row k's
  std::string dateTime;          // logger clock "DD.MM.YYYY    HH.NN.SS"; empty until a reply
  int indicatorState = 1;
  Rgb indicatorForeground{0, 0, 0};
  Rgb indicatorBackground = kInstantNumberBackground;
  int replies = 0;               // replies shown so far
};

// The fixed texts of a grid row: module and channel.
std::string InstantModuleText(int gridRow);
std::string InstantChannelText(int gridRow);

// The preparation of Do_MomentanWert: the configured rows of the station, values empty.
InstantView PrepareInstantView(RecordStore& store, const StationRecord& station);

// One refresh: one request for the instantaneous values. On a reply the indicator toggles,
// every row gets its value text (and new colours when its special state changed) and the
// logger clock is shown; result 1. No reply: the view keeps its cells, result 0.
int RefreshInstantView(const Runtime& rt, CommSettings& cs, InstantView& view);

// The refresh loop on an open link: a request every second until CancelRequested, the
// window's events let through while it waits; `shown` is called after every reply. Closes
// the link at the end (the link's owner clears LinkBusy and CancelRequested).
void Do_MomentanWert(const Runtime& rt, StationLink& link, InstantView& view,
                     const std::function<void(const InstantView&)>& shown = {});

}  // namespace kelmos
