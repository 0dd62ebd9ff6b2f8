#pragma once
// The flags of a running exchange, shared by the front end and the core. Atomic, so a
// Cancel button or Ctrl-C on one thread is seen by a wait loop on another.
#include <atomic>

namespace kelmos {

struct RunFlags {
  std::atomic<bool> CancelRequested{false};  // the user asked to stop
  std::atomic<bool> LinkBusy{false};         // a logger exchange runs
  std::atomic<bool> FileBusy{false};         // a long file operation runs
  std::atomic<bool> StartGuard{false};       // blocks a second start of a download
};

}  // namespace kelmos
