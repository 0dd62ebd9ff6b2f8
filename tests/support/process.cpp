/*
 * Starts built programs as children with posix_spawn and reads their standard output and error
 * through pipes, always against a deadline. ReadSome is the single poll-and-read step; ReadLine,
 * ReadRestOfOutput and ReadRestOfErrors loop on it until a newline, end of output or the deadline.
 * Output read past a line waits in outBuffer_ and is handed to ReadRestOfOutput first. Wait polls
 * waitpid and marks the child reaped, which stops Signal and the destructor's kill. RunProcess
 * chains these: output until its timeout, then errors and the exit status for at most a second
 * each.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace kelmos::test {

namespace {

using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

[[noreturn]] void ThrowErrno(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

struct Pipe {
  sim::UniqueFd read, write;
};

Pipe MakePipe() {
  std::array<int, 2> fds{};
  // O_CLOEXEC keeps the pipe ends out of the child; only the dup2 copies on descriptors 1 and 2
  // survive the exec.
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) ThrowErrno(errno, "pipe2");
  return Pipe{sim::UniqueFd(fds[0]), sim::UniqueFd(fds[1])};
}

int RemainingMs(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Ms>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Appends what fd delivers within timeoutMs; false once the writer has closed it.
bool ReadSome(int fd, std::string& into, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  // A time-out or poll failure counts as still open, so callers stop on their own deadline rather
  // than here.
  if (::poll(&p, 1, timeoutMs) <= 0) return true;
  std::array<char, 4096> chunk{};
  const ssize_t n = ::read(fd, chunk.data(), chunk.size());
  // read gives 0 at end of output; an interrupted read keeps the caller looping, any other error
  // ends it like end of output.
  if (n <= 0) return n < 0 && errno == EINTR;
  into.append(chunk.data(), static_cast<std::size_t>(n));
  return true;
}

std::string ReadToEnd(int fd, std::string already, int timeoutMs) {
  const auto deadline = SteadyClock::now() + Ms(timeoutMs);
  while (RemainingMs(deadline) > 0 && ReadSome(fd, already, RemainingMs(deadline))) {
  }
  return already;
}

}  // namespace

std::string BuiltProgram(const std::string& relativePath) {
  const char* dir = std::getenv("KELMOS_BIN_DIR");
  if (dir == nullptr) throw std::runtime_error("KELMOS_BIN_DIR is not set");
  return std::string(dir) + "/" + relativePath;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  Pipe out = MakePipe();
  Pipe err = MakePipe();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write.Get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.write.Get(), 2);
  std::vector<char*> argv;
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  // argv points into the strings of all, which must outlive posix_spawn; argv[0] is the program
  // path itself.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) ThrowErrno(rc, "posix_spawn");
  // Only the read ends are kept; the write ends close when out and err leave scope here, so the
  // child holds the only writers and a read returns 0 once it closes them or exits.
  out_ = std::move(out.read);
  err_ = std::move(err.read);
}

ChildProcess::~ChildProcess() {
  if (reaped_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

std::optional<std::string> ChildProcess::ReadLine(int timeoutMs) {
  const auto deadline = SteadyClock::now() + Ms(timeoutMs);
  for (;;) {
    const auto newline = outBuffer_.find('\n');
    if (newline != std::string::npos) {
      std::string line = outBuffer_.substr(0, newline);
      outBuffer_.erase(0, newline + 1);
      return line;
    }
    // Gives up at the deadline or at end of output, leaving any partial line in outBuffer_ for
    // ReadRestOfOutput.
    if (RemainingMs(deadline) == 0 || !ReadSome(out_.Get(), outBuffer_, RemainingMs(deadline))) return std::nullopt;
  }
}

std::string ChildProcess::ReadRestOfOutput(int timeoutMs) {
  return ReadToEnd(out_.Get(), std::exchange(outBuffer_, {}), timeoutMs);
}

std::string ChildProcess::ReadRestOfErrors(int timeoutMs) { return ReadToEnd(err_.Get(), {}, timeoutMs); }

bool ChildProcess::Signal(int signalNumber) const { return !reaped_ && ::kill(pid_, signalNumber) == 0; }

std::optional<int> ChildProcess::Wait(int timeoutMs) {
  const auto deadline = SteadyClock::now() + Ms(timeoutMs);
  for (;;) {
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs, so the loop polls every 10 ms until the
    // deadline.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      return status;
    }
    if (RemainingMs(deadline) == 0) return std::nullopt;
    std::this_thread::sleep_for(Ms(10));
  }
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, int timeoutMs) {
  ChildProcess child(program, args);
  ProcessResult result;
  result.out = child.ReadRestOfOutput(timeoutMs);
  result.err = child.ReadRestOfErrors(1000);
  const auto status = child.Wait(1000);
  // exitCode stays -1 when the child ended by a signal or still runs; in that case the destructor
  // kills and reaps it.
  if (status && WIFEXITED(*status)) result.exitCode = WEXITSTATUS(*status);
  return result;
}

}  // namespace kelmos::test
