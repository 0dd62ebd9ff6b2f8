#pragma once
// Shared pieces of the end-to-end tests: where the programs are, a running simulator,
// a scratch data directory and reading the command line's date-time output.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace kelmos::e2e {

// $KELMOS_BIN_DIR/<relative>; empty when the variable is not set.
std::string BinaryPath(const std::string& relative);

// A fresh empty directory under the system's temporary directory, removed again at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// kelmos-sim running with the given options; its announced TCP port and pty path.
struct RunningSimulator {
  std::unique_ptr<ChildProcess> process;
  int tcpPort = 0;
  std::string ptyPath;
};
// Starts the simulator and reads its "tcp 127.0.0.1:PORT" and "pty /dev/pts/N" lines.
// process is null when it did not announce both within a few seconds.
RunningSimulator StartSimulator(const std::vector<std::string>& options);

// Seconds by which a "YYYY-MM-DD HH:MM:SS" text (local calendar time) lies after the
// reference text; nothing when the text has another form.
std::optional<long long> SecondsAfter(const std::string& text, const std::string& reference);
// The PC's local time now as "YYYY-MM-DD HH:MM:SS".
std::string LocalNowText();

}  // namespace kelmos::e2e
