#pragma once
// Child processes for end-to-end tests: the built programs started with posix_spawn,
// their standard output and error read through pipes, in real time with time-outs.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "unique_fd.h"

namespace kelmos::test {

// Path of a built program below KELMOS_BIN_DIR (set by the test CMake), e.g. "sim/kelmos-sim".
std::string BuiltProgram(const std::string& relativePath);

class ChildProcess {
 public:
  // Starts program with args; standard input is /dev/null. Throws std::system_error.
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Kills and reaps a child that is still running.
  ~ChildProcess();

  pid_t Pid() const { return pid_; }
  // One line of standard output without its newline; nothing on time-out or end of output.
  std::optional<std::string> ReadLine(int timeoutMs);
  // Everything written to standard output / error until the child closes it or time runs out.
  std::string ReadRestOfOutput(int timeoutMs);
  std::string ReadRestOfErrors(int timeoutMs);
  bool Signal(int signalNumber) const;
  // The wait status once the child has ended; nothing when it still runs after timeoutMs.
  std::optional<int> Wait(int timeoutMs);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  sim::UniqueFd out_;
  sim::UniqueFd err_;
  std::string outBuffer_;
};

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not end normally in time
  std::string out;
  std::string err;
};

// Runs a program to its end (killed after timeoutMs) and collects its output.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, int timeoutMs = 10000);

}  // namespace kelmos::test
