#pragma once
// Runs a program of ours as a child process with its standard output (and standard
// error) on pipes: for the simulator that serves while a test runs, and for one call of
// the command line.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelmos::e2e {

class ChildProcess {
 public:
  // argv[0] is the program's path. Without captureStderr the child writes to the test's own.
  explicit ChildProcess(const std::vector<std::string>& argv, bool captureStderr = true);
  // Ends a child still running with SIGTERM (SIGKILL when it does not go) and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output without its newline; nothing at its end or time-out.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  void Signal(int signal) const;
  // Waits for the end while collecting the output: the exit code, 128 + the signal number
  // for a child killed by a signal, nothing when it is still running after the time-out.
  std::optional<int> Wait(std::chrono::milliseconds timeout);

  // True when the child was ended by a signal rather than exiting by itself.
  bool EndedBySignal() const { return endedBySignal_; }
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  // Moves whatever the pipes hold into out_ and err_, waiting at most timeoutMs for it.
  void Pump(int timeoutMs);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
  std::size_t lineStart_ = 0;
  std::optional<int> exitCode_;
  bool endedBySignal_ = false;
};

struct RunResult {
  int exitCode = -1;  // -1: still running at the limit (then killed)
  std::string out;
  std::string err;
  double seconds = 0;
};

// Runs the program to its end.
RunResult RunProgram(const std::vector<std::string>& argv,
                     std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs the program to its end (at most 60 seconds) with standard output and standard error
// on one pseudo-terminal; its exit code (-1 when it did not exit) and everything it wrote there.
std::pair<int, std::string> RunOnTerminal(const std::vector<std::string>& argv);

}  // namespace kelmos::e2e
