#pragma once
// The mean values of an unattended collection: every record after the last one collected,
// appended to the month files of the station's folder. After each record the line is
// synced to the disk and then the state saved, so the state never names a record that is
// not on disk, and a record on disk but not in the state is cut off on the next run.
#include <filesystem>

#include "base/runtime.h"
#include "data/csv_settings.h"

namespace kelmos {

class Language;
struct CommSettings;
struct RecordStore;
struct StationRecord;

// The first run asks for the records from this time on: the logger answers with its oldest.
inline constexpr double kCollectOldestRequest = 36526.0;  // 2000-01-01

struct CollectMeanContext {
  const Runtime& rt;
  const Language& language;
  RecordStore& store;             // the sensor definitions, for the decimals
  const StationRecord& station;
  CsvSettings csv;
  std::filesystem::path stationDir;  // where the month files lie
  std::filesystem::path stateFile;
  std::filesystem::path workDir;     // where the status file lies
};

struct CollectMeanResult {
  int error = 0;           // the logger's end or error code; 4: everything read
  long records = 0;        // records appended in this run
  bool fileFault = false;  // a file or the state could not be written
  bool cancelled = false;
  bool Succeeded() const { return error == 4 && !fileFault && !cancelled; }
};

// Reads the state, cuts the files back to it and collects on the open link.
CollectMeanResult CollectMeanValues(CollectMeanContext& context, CommSettings& cs);

}  // namespace kelmos
