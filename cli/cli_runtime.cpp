#include "cli_runtime.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace kelmos::cli {

namespace {

// The flag the signal handler sets; an atomic<bool> is lock-free, so setting it is
// safe inside a handler.
std::atomic<bool>* g_cancelFlag = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RequestCancel(int) {
  if (g_cancelFlag != nullptr) g_cancelFlag->store(true);
}

// No SA_RESTART: a blocking call returns early with EINTR, so the link's wait loop
// looks at the flag at once.
void InstallCancelHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void CliFrontEnd::ModemStatusText(const std::string& text) {
  std::fprintf(stderr, "modem: %s\n", text.c_str());
  std::fflush(stderr);
}

CliRuntime::CliRuntime()
    : serial_(std::filesystem::current_path()),
      rt_{clock_, ui_, flags_, debug_, serial_, tcp_} {
  g_cancelFlag = &flags_.CancelRequested;
  InstallCancelHandler(RequestCancel);
}

CliRuntime::~CliRuntime() {
  InstallCancelHandler(SIG_DFL);
  g_cancelFlag = nullptr;
}

}  // namespace kelmos::cli
