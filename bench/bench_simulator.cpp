/*
 * Starts kelmos-sim as a child process whose standard output goes into a pipe, reads the start
 * lines it prints there to learn its TCP port and pseudo-terminal path, and stops it with SIGTERM
 * when the object is destroyed. Running() holds only when both values were read.
 */
#include "bench_simulator.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

extern char** environ;

namespace kelmos::bench {

std::filesystem::path SimulatorPath() {
  if (const char* dir = std::getenv("KELMOS_BIN_DIR"); dir != nullptr && *dir != '\0')
    return std::filesystem::path(dir) / "sim" / "kelmos-sim";
  // Without the variable, the simulator is looked for in sim/ two levels above this executable's
  // own directory, found through the Linux /proc link.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sim" / "kelmos-sim";
}

BenchSimulator::BenchSimulator(const std::vector<std::string>& options) {
  std::array<int, 2> out{-1, -1};
  // If no pipe can be made, pid_ stays -1 and tcpPort stays 0, so Running() is false and the
  // destructor does nothing.
  if (pipe2(out.data(), O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::string path = SimulatorPath().string();
  std::vector<std::string> argv{path, "--tcp", "0", "--pty"};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its copy of the write end, or the read loop would block forever instead
  // of seeing end of file when the child exits or never started.
  close(out[1]);
  ReadAnnouncement(out[0]);
  close(out[0]);
}

BenchSimulator::~BenchSimulator() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

// Reads lines until both the "tcp HOST:PORT" and the "pty PATH" line have come.
void BenchSimulator::ReadAnnouncement(int fd) {
  std::string text;
  char c = 0;
  // Stops once both values are known, or at end of file or on a read error; a last line without a
  // newline is never parsed.
  while ((tcpPort == 0 || ptyPath.empty()) && read(fd, &c, 1) == 1) {
    if (c != '\n') {
      text += c;
      continue;
    }
    if (text.starts_with("tcp ")) tcpPort = std::atoi(text.c_str() + text.rfind(':') + 1);
    if (text.starts_with("pty ")) ptyPath = text.substr(4);
    text.clear();
  }
}

}  // namespace kelmos::bench
