#pragma once
// The month files of one kind (mean values or events) in a station's folder. A line is
// synced to the disk before the state that counts it is saved, and a file is recorded in
// the state before it is created, so the state never names a line that is not on disk and
// a run after a crash knows every file it wrote.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/bytes.h"
#include "data/collect_files.h"

namespace kelmos {

// A month file or the state could not be written: the station's collection ends.
class CollectFileFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A line of the program's CSV files: Windows-1252 with CR LF.
Bytes CollectCsvBytes(const std::string& utf8);

// Saves the state (temporary file, sync, rename); a CollectFileFault when it fails.
void SaveCollectState(const std::filesystem::path& stateFile, const CollectState& state);

class CollectMonthFiles {
 public:
  // subfolder: "" for the station folder itself, else a folder inside it ("events").
  CollectMonthFiles(const std::filesystem::path& stationDir, std::string subfolder,
                    const std::filesystem::path& stateFile, CollectState& state, Bytes stationLine, Bytes header);

  // Appends the line to the file of month ("YYYY-MM"; the station line and the header come
  // first in a new file), syncs it, lets advance record the line's position in the state and
  // saves the state.
  void Append(const std::string& month, const std::string& line, const std::function<void(CollectState&)>& advance);

 private:
  void Adopt(const std::string& name);
  std::string FileOfMonth(const std::string& month);

  std::filesystem::path dir_;
  std::string prefix_;  // of the names in the state: "" or "events/"
  std::filesystem::path stateFile_;
  CollectState& state_;
  Bytes stationLine_;
  Bytes header_;
  std::string month_;
  std::string file_;
};

}  // namespace kelmos
