#pragma once
// What the maintenance procedures share: the busy link of one dialog action and the
// logger check before its first command.
#include "base/runtime.h"
#include "link/comm_settings.h"
#include "shell/language.h"

namespace kelmos::maintenance_detail {

// While it lives, a logger exchange runs: LinkBusy set and CancelRequested cleared on
// entry; on leaving, the link closed and both flags cleared, whatever happened between.
class BusyLink {
 public:
  BusyLink(const Runtime& rt, CommSettings& cs);
  ~BusyLink();
  BusyLink(const BusyLink&) = delete;
  BusyLink& operator=(const BusyLink&) = delete;

 private:
  const Runtime& rt_;
  CommSettings& cs_;
};

// Opens the link; when the port does not open, shows the port message and returns false.
bool OpenOrReport(const Runtime& rt, const Language& language, CommSettings& cs);

// Wakes the logger and asks for its critical error: true when there is none; otherwise
// the error's message has been shown.
bool LoggerReady(const Runtime& rt, const Language& language, CommSettings& cs);

// A message box of the program: caption "KELMOS_Cmd", OK button.
void ShowInformation(const Runtime& rt, std::string text);
void ShowStop(const Runtime& rt, std::string text);

}  // namespace kelmos::maintenance_detail
