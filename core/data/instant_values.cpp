/*
 * Builds and refreshes the instantaneous-value grid. PrepareInstantView makes one labelled row for
 * each channel with an assigned name, physical channels first and virtual ones after them.
 * RefreshInstantView asks the logger once and writes the value texts, the colours, the logger
 * clock and the indicator into that view. Do_MomentanWert repeats the refresh about once a second
 * until the user cancels. Value k of a reply goes to row k, in the order PrepareInstantView made
 * the rows.
 */
#include "data/instant_values.h"

#include <cstdio>
#include <exception>
#include <string_view>

#include "base/ole_date.h"
#include "commands/measure_commands.h"
#include "data/date_mask.h"
#include "data/mean_columns.h"
#include "data/status_codes.h"
#include "link/link.h"
#include "model/station_link.h"
#include "base/timing.h"
#include "model/record_bytes.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

constexpr std::string_view kProcedure = "Do_MomentanWert";
constexpr int kInputsPerModule = 12;

std::string LoggerClockText(const ClockRecord& clock) { return FormatDateMask(clock.ToDate(), "DD.MM.YYYY    HH.NN.SS"); }

InstantRow LabelledRow(int gridRow, std::string sensor, std::string unit, int decimals) {
  InstantRow row;
  row.gridRow = gridRow;
  row.module = InstantModuleText(gridRow);
  row.channel = InstantChannelText(gridRow);
  row.sensor = std::move(sensor);
  row.unit = std::move(unit);
  row.decimals = decimals;
  return row;
}

void ToggleIndicator(InstantView& view) {
  view.indicatorForeground = Rgb{0, 0, 0};
  // The state alternates on each reply, switching the background between the number green and the
  // darker shade, so every reply is visible.
  if (view.indicatorState == 1) {
    view.indicatorBackground = kInstantNumberBackground;
    view.indicatorState = 0;
  } else {
    view.indicatorBackground = kInstantIndicatorDark;
    view.indicatorState = 1;
  }
}

void ShowValue(InstantRow& row, float value) {
  int special = 0;
  const std::string text = Value_Format(value, row.decimals, special);
  // Colours are set only when the special state changes; rows start as special 0 with the number
  // colours, so a first plain value leaves them as they are.
  if (special != row.special) {
    row.special = special;
    row.valueForeground = special == 1 ? kInstantSpecialForeground : kInstantNumberForeground;
    row.valueBackground = special == 1 ? kInstantSpecialBackground : kInstantNumberBackground;
  }
  row.value = text;
}

// True while the tick counter has not reached `due` (across its wrap).
bool Before(std::uint32_t now, std::uint32_t due) {
  // The signed difference survives the wrap: with now 0x00000010 and due 0xFFFFFFF0 the difference
  // is 0x20, which is positive, so due has passed.
  return static_cast<std::int32_t>(now - due) < 0;
}

}  // namespace

std::string InstantModuleText(int gridRow) {
  // Rows 1..12 are module I, and rows from 13 up to kFirstVirtualChannel are module II.
  if (gridRow >= 1 && gridRow <= kInputsPerModule) return "I";
  if (gridRow > kInputsPerModule && gridRow < kFirstVirtualChannel) return "II";
  if (IsVirtualChannel(gridRow)) return "V";
  return {};
}

std::string InstantChannelText(int gridRow) {
  // Virtual channels are numbered from 1, so kFirstVirtualChannel itself gives "V 1".
  if (IsVirtualChannel(gridRow)) return "V " + std::to_string(gridRow - kFirstVirtualChannel + 1);
  return ChannelCaption(gridRow);
}

InstantView PrepareInstantView(RecordStore& store, const StationRecord& station) {
  InstantView view;
  for (int channel = 0; channel < kPhysicalChannels; ++channel) {
    // Channels without an assigned sensor name get no row, so the grid rows in the view need not
    // be consecutive.
    if (!IsAssignedName(station.SensorName(channel))) continue;
    const SensorRecord sensor = ChannelSensor(store, station, channel);
    view.rows.push_back(LabelledRow(channel, station.LcdName(channel), sensor.Unit(), sensor.Decimals()));
  }
  for (int index = 0; index < kVirtualChannels; ++index) {
    if (!IsAssignedName(station.VirtualName(index))) continue;
    view.rows.push_back(LabelledRow(kFirstVirtualChannel + index, station.VirtualShortName(index),
                                    station.VirtualUnit(index), station.VirtualDecimals(index)));
  }
  return view;
}

int RefreshInstantView(const Runtime& rt, CommSettings& cs, InstantView& view) {
  try {
    InstantRecord record;
    // Any answer other than 1 leaves the view untouched.
    if (ML_Get_Momentanwert(rt, cs, record) != 1) return 0;
    ToggleIndicator(view);
    PumpEvents(rt);
    // The loop is bounded by both counts: reply values beyond the rows, and rows beyond
    // kInstantValueCount, are left out.
    for (std::size_t k = 0; k < view.rows.size() && k < kInstantValueCount; ++k) {
      ShowValue(view.rows[k], record.Value(k));
    }
    view.dateTime = LoggerClockText(record.Clock());
    ++view.replies;
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), kProcedure);
    return 0;
  }
}

void Do_MomentanWert(const Runtime& rt, StationLink& link, InstantView& view,
                     const std::function<void(const InstantView&)>& shown) {
  CommSettings& cs = link.cs();
  bool first = true;
  std::uint32_t next = 0;
  // Starting at 1 makes the first reply's toggle set state 0 and the number background.
  view.indicatorState = 1;
  while (!rt.Cancelled()) {
    try {
      const std::uint32_t now = rt.clock.TickMs();
      // The first pass refreshes at once; after that the loop sleeps in short steps until
      // kInstantRefreshMs has passed since the last request began.
      if (!first && Before(now, next)) {
        PauseFor(rt, kInstantIdleSleepMs);
        continue;
      }
      first = false;
      // `next` is measured from the start of the request, so a slow reply shortens the wait that
      // follows instead of adding to it.
      next = now + kInstantRefreshMs;
      if (RefreshInstantView(rt, cs, view) == 1 && shown) shown(view);
    } catch (...) {
      // An exception is logged and the loop goes on, so only cancellation ends it.
      rt.debug.RuntimeError(std::current_exception(), kProcedure);
    }
  }
  // The loop ends only through cancellation, so the link is closed exactly once, after it.
  link.Close();
}

}  // namespace kelmos
