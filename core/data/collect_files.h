#pragma once
// The files of an unattended collection: a station's folder, the month file of a mean-value
// line, and the state that says how far a station was collected. The state names the
// length of every file it knows, so a run after a crash first cuts each file back to what
// was on disk when the state was last written, and neither loses nor doubles a line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/status_codes.h"

namespace kelmos {

// The station's folder: its trimmed name with '/', control characters and a leading dot
// replaced by '_'; "_" for an empty name.
std::string CollectFolderName(std::string_view stationName);

// "YYYY-MM" of the date a mean-value line shows for time: midnight is 24:00 of the day
// it closes, so it belongs to the month of the day before.
std::string MeanLineMonth(double time);

// The last event written: its time, and how many events of that very second were written
// (two events of one second are told apart by their order in the logger's file).
struct CollectEventPosition {
  double time = 0;
  int sameSecond = 1;
  bool operator==(const CollectEventPosition&) const = default;
};

// How far one station was collected.
struct CollectState {
  std::string dir;                                  // the station folder the lengths belong to
  std::optional<double> lastRecord;                 // time of the last record written
  std::map<std::string, std::uintmax_t> files;      // file (relative to the station folder) -> length
  std::optional<int> eventMonth;                    // YYYYMM: the first event month not yet done
  std::optional<CollectEventPosition> lastEvent;    // the last event written
  // The status entry of the last record written, saved with it before it goes to the status
  // file: a run after a crash adds it to the status file unless it is there already.
  std::optional<StatusRecord> pendingStatus;
};

// year * 100 + month as "YYYY-MM", and back (nothing for any other text).
std::string CollectMonthText(int yearMonth);
std::optional<int> CollectMonthOfText(std::string_view text);
// year * 100 + month of the month after / of the calendar month of time.
int NextCollectMonth(int yearMonth);
int CollectMonthOfTime(double time);

// The state file of a station folder, kept in the data directory.
std::filesystem::path CollectStateFile(const std::filesystem::path& dataDir, const std::string& folder);

// The stored state; an empty one when the file does not exist. Nothing when it cannot be read.
std::optional<CollectState> ReadCollectState(const std::filesystem::path& file);
// Written to a temporary file, synced and renamed over the old one.
bool WriteCollectState(const std::filesystem::path& file, const CollectState& state);

// Only one collection runs in a data directory at a time: held while the object lives.
class CollectLock {
 public:
  explicit CollectLock(const std::filesystem::path& dataDir);
  ~CollectLock();
  CollectLock(const CollectLock&) = delete;
  CollectLock& operator=(const CollectLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Whether a file name is one of a collection's: "YYYY-MM.csv" or "YYYY-MM-N.csv".
bool IsCollectedFileName(const std::string& name);

// Cuts every file of the state back to its recorded length. A collection records a file in
// its state before it creates it, so files the state does not know are not the collection's
// and are left alone.
void RestoreCollectFiles(const std::filesystem::path& stationDir, const CollectState& state);

}  // namespace kelmos
