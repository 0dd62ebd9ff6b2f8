/*
 * Shared steps of the maintenance procedures. BusyLink marks one logger exchange in the runtime
 * flags and closes the port when it goes out of scope. OpenOrReport opens the port or shows the
 * port error. LoggerReady runs the logger check. ShowInformation and ShowStop show an OK message
 * box.
 */
#include "shell/maintenance_link.h"

#include <exception>
#include <utility>

#include "data/critical_check.h"
#include "link/link.h"

namespace kelmos::maintenance_detail {

BusyLink::BusyLink(const Runtime& rt, CommSettings& cs) : rt_(rt), cs_(cs) {
  rt_.flags.LinkBusy = true;
  rt_.flags.CancelRequested = false;
}

// A failure to close is logged and not rethrown, so the destructor never throws and both flags are
// still cleared.
BusyLink::~BusyLink() {
  try {
    CloseComPort(rt_, cs_);
  } catch (...) {
    rt_.debug.RuntimeError(std::current_exception(), "CloseComPort");
  }
  rt_.flags.LinkBusy = false;
  rt_.flags.CancelRequested = false;
}

bool OpenOrReport(const Runtime& rt, const Language& language, CommSettings& cs) {
  // OpenComPort yields the opened port number; any other value, such as an error code, is treated
  // as failure.
  if (OpenComPort(rt, cs) == cs.Port) return true;
  COM_Port_Error(language, rt.ui);
  return false;
}

bool LoggerReady(const Runtime& rt, const Language& language, CommSettings& cs) {
  return ML_Check_KELMOS_MsgBox(rt, cs, language) == 1;
}

namespace {

void ShowBox(const Runtime& rt, std::string text, MsgIcon icon) {
  MessageRequest request;
  request.text = std::move(text);
  request.icon = icon;
  request.buttons = MsgButtons::Ok;
  rt.ui.ShowMessage(request);
}

}  // namespace

void ShowInformation(const Runtime& rt, std::string text) { ShowBox(rt, std::move(text), MsgIcon::Information); }
void ShowStop(const Runtime& rt, std::string text) { ShowBox(rt, std::move(text), MsgIcon::Stop); }

}  // namespace kelmos::maintenance_detail
