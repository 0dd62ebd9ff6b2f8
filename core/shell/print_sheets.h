#pragma once
// The printed sheets as data: the station sheet (two pages: general settings,
// communication and virtual channels in portrait, the measuring channels in landscape) and
// the sensor sheet (one portrait page), written through a PrintDocument. Labels are the
// editors' captions in the current language; the callers hand in the record as the editor
// shows it, so unsaved edits print.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/sensor_record.h"
#include "model/station_record.h"
#include "shell/print_document.h"

namespace kelmos {

class DebugOutput;
class Language;
struct RecordStore;
struct Vocabulary;

inline constexpr std::string_view kSheetTitle = "KELMOS Commander";
inline constexpr std::string_view kSheetLogo = "ormedalenlogo.bmp";
inline constexpr std::string_view kSheetFont = "Arial";

// A sensor definition by its name (the 32-character key); nothing when it is not stored.
using SensorLookup = std::function<std::optional<SensorRecord>(const std::string& key)>;
// The lookup through the record store.
SensorLookup StoreSensorLookup(RecordStore& store);

struct SheetContext {
  const Language& language;
  const Vocabulary& vocabulary;
  const DebugOutput& debug;
  double now = 0;  // the footer's date and time (OLE date)
};

void Do_STAT_Print(PrintDocument& doc, const StationRecord& station, const SheetContext& context,
                   const SensorLookup& sensors);

// title: the sensor editor's caption as it shows it (SensorWindowTitle).
void Do_SEN_Print(PrintDocument& doc, const SensorRecord& sensor, const std::string& title,
                  const SheetContext& context);

}  // namespace kelmos
