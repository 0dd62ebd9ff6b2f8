/*
 * Runs a program as a child process through posix_spawn, with standard input on /dev/null and
 * standard output (and error output, if asked for) on pipes, and collects what it writes. Pump is
 * the one reader: ReadLine and Wait call it, it appends each readable pipe's bytes to out_ or
 * err_, and it sets the descriptor of a finished pipe to -1. Wait reaps the child and then drains
 * the pipes for up to 2 seconds, and the destructor stops a child not yet reaped. RunProgram does
 * one run under a time limit, while RunOnTerminal runs the program on a pseudo terminal from
 * forkpty and gathers its output for at most 60 seconds.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace kelmos::e2e {

namespace {

using SteadyClock = std::chrono::steady_clock;

// O_CLOEXEC keeps the pipe ends out of the child; dup2 gives the child its own copies without that
// flag.
std::array<int, 2> MakePipe() {
  std::array<int, 2> fds{-1, -1};
  if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
  return fds;
}

// A shell-style code: the exit status, or 128 plus the signal, e.g. SIGTERM (15) gives 143; -1
// otherwise.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Never negative, since poll would read a negative timeout as a wait without end.
int MsLeft(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool captureStderr) {
  const auto outPipe = MakePipe();
  const auto errPipe = captureStderr ? MakePipe() : std::array<int, 2>{-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // No terminal on standard input: a question of the command line is answered by the
  // rule for unattended runs, never by waiting for a key.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  if (captureStderr) posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int error = posix_spawn(&pid_, argv.at(0).c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  // The parent drops its write ends so that a read returns 0 once the child's copies close.
  close(outPipe[1]);
  outFd_ = outPipe[0];
  if (captureStderr) {
    close(errPipe[1]);
    errFd_ = errPipe[0];
  }
  if (error != 0) {
    pid_ = -1;
    throw std::system_error(error, std::generic_category(), "posix_spawn " + argv.at(0));
  }
}

// A child still running gets SIGTERM, then SIGKILL and a blocking reap if it has not ended within
// 3 seconds.
ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGTERM);
    if (!Wait(std::chrono::seconds(3))) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

void ChildProcess::Pump(int timeoutMs) {
  std::array<pollfd, 2> fds{};
  std::array<std::string*, 2> sinks{};
  std::array<int*, 2> owners{};
  nfds_t count = 0;
  for (auto [fd, sink] : {std::pair{&outFd_, &out_}, std::pair{&errFd_, &err_}}) {
    if (*fd < 0) continue;
    fds[count] = pollfd{*fd, POLLIN, 0};
    sinks[count] = sink;
    owners[count] = fd;
    ++count;
  }
  // With no pipe left open, it sleeps instead so that the callers' loops do not spin.
  if (count == 0) {
    usleep(static_cast<useconds_t>(timeoutMs) * 1000u);
    return;
  }
  if (poll(fds.data(), count, timeoutMs) <= 0) return;
  for (nfds_t i = 0; i < count; ++i) {
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char buffer[4096];
    const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(*owners[i]);
      *owners[i] = -1;
    }
  }
}

// lineStart_ marks how much of out_ has been returned; a line comes back without its '\n', and a
// last line that has none is never returned.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    const auto newline = out_.find('\n', lineStart_);
    if (newline != std::string::npos) {
      std::string line = out_.substr(lineStart_, newline - lineStart_);
      lineStart_ = newline + 1;
      return line;
    }
    if (outFd_ < 0 || SteadyClock::now() >= deadline) return std::nullopt;
    Pump(MsLeft(deadline));
  }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (!exitCode_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = ExitCodeOf(status);
      endedBySignal_ = WIFSIGNALED(status);
      break;
    }
    if (SteadyClock::now() >= deadline) return std::nullopt;
    // Pumping while waiting keeps the pipes drained, so a child blocked on a full pipe can still
    // end; a timeout returns nullopt and leaves the child running.
    Pump(std::min(10, MsLeft(deadline)));
  }
  // Whatever the child wrote before it ended is still in the pipes (bounded, in case
  // something else holds their write ends).
  const auto drainDeadline = SteadyClock::now() + std::chrono::seconds(2);
  while ((outFd_ >= 0 || errFd_ >= 0) && SteadyClock::now() < drainDeadline) Pump(100);
  return exitCode_;
}

RunResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  const auto start = SteadyClock::now();
  ChildProcess child(argv);
  RunResult result;
  // A run past the limit reports -1, and the child's destructor then stops it.
  result.exitCode = child.Wait(limit).value_or(-1);
  result.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  result.out = child.out();
  result.err = child.err();
  return result;
}

std::pair<int, std::string> RunOnTerminal(const std::vector<std::string>& argv) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Only reached in the child; 127 reports an exec failure.
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return {-1, "forkpty failed"};
  std::string written;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // EIO once the program has ended and closed the terminal
    written.append(chunk, static_cast<std::size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, written};
}

}  // namespace kelmos::e2e
