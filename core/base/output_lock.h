#pragma once
// The lock of a file that a download writes. Two downloads into the same file at once (two
// windows, or a window and a scheduled command line) would leave one download's lines in
// the other's file and both would report success. The writer holds an exclusive flock on
// the file itself from the moment the file is chosen to the end of the download; a second
// writer finds it held and refuses instead of writing.
#include <filesystem>

namespace kelmos {

class OutputFileLock {
 public:
  // Takes the lock on file, creating the file when it is missing. Only a plain file is
  // locked: a directory, a device, a pipe or a file that cannot be opened is left to the
  // writer, which reports its own fault.
  explicit OutputFileLock(const std::filesystem::path& file);
  // Releases the lock; a file that the lock created and nobody wrote is removed again.
  ~OutputFileLock();
  OutputFileLock(const OutputFileLock&) = delete;
  OutputFileLock& operator=(const OutputFileLock&) = delete;

  // True when another writer holds the file.
  bool Busy() const { return busy_; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  bool created_ = false;
  bool busy_ = false;
};

}  // namespace kelmos
