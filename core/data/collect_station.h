#pragma once
// One station's part of an unattended collection on its open link: first the mean values
// after the last record collected, then the precipitation events of the months not yet
// done. The state file says how far the station was collected; a run first cuts its files
// back to the state and completes the status entry of the last record written.
#include <filesystem>
#include <optional>

#include "base/runtime.h"
#include "data/csv_settings.h"

namespace kelmos {

class Language;
struct CommSettings;
struct RecordStore;
struct StationRecord;

struct CollectContext {
  const Runtime& rt;
  const Language& language;
  RecordStore& store;             // the sensor definitions, for the decimals
  const StationRecord& station;
  CsvSettings csv;
  std::filesystem::path stationDir;  // where the month files lie
  std::filesystem::path stateFile;
  std::filesystem::path workDir;     // where the status file lies
  std::optional<double> from;        // nothing before this time is collected
};

enum class CollectFailure { None, NoAnswer, CardCode, FileFault, Cancelled };

// How one phase, or the whole collection of a station, ended.
struct CollectResult {
  long records = 0;  // mean values appended in this run
  long events = 0;   // events appended in this run
  CollectFailure failure = CollectFailure::None;
  int cardCode = 0;  // the logger's code with CardCode
  bool Succeeded() const { return failure == CollectFailure::None; }
};

CollectResult CollectStationData(CollectContext& context, CommSettings& cs);

struct CollectState;
// The status entry saved with the last record of a run that ended before the entry was
// surely in the status file: added unless the status file holds that very record already;
// then the state is saved without it. Throws CollectFileFault when the state cannot be saved.
void CompleteStatusEntry(const Runtime& rt, const std::filesystem::path& workDir,
                         const std::filesystem::path& stateFile, CollectState& state);

}  // namespace kelmos
