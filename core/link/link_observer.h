#pragma once
// What the link reports to an observer while it works: every frame sent and received,
// wake-up bytes, bytes skipped before a frame, time-outs and failures, the opening,
// closing and reconnecting of the link, and the lines exchanged with a modem. The
// runtime carries at most one observer (Runtime::linkTrace); without one the link
// reports nothing.
#include <string_view>

#include "base/bytes.h"
#include "base/runtime.h"

namespace kelmos {

enum class LinkEventKind {
  Opened,         // text: the link's target; code: the open's result
  OpenFailed,     // text: the link's target; code: the open's result
  Closed,
  FrameSent,      // bytes: the whole frame as written
  FrameReceived,  // bytes: the whole frame as received
  WakeUp,         // bytes: the raw bytes written before a command
  Skipped,        // bytes: received bytes that belonged to no valid frame
  TimedOut,       // code: the reply time-out in seconds
  ReadFailed,     // code: the read's result
  SendFailed,     // code: the send's result
  Reconnect,      // text: the link's target; code: the open's result
  ModemSent,      // text: a line written to the modem
  ModemReceived,  // text: what the modem answered
};

struct LinkEvent {
  LinkEventKind kind = LinkEventKind::Closed;
  ByteView bytes;
  std::string_view text;
  int code = 0;
};

class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  // Called on the thread that runs the exchange; never throws into the link.
  virtual void OnLinkEvent(const LinkEvent& event) noexcept = 0;
};

// Passes the event to the runtime's observer, if there is one.
inline void ReportLink(const Runtime& rt, const LinkEvent& event) {
  if (rt.linkTrace != nullptr) rt.linkTrace->OnLinkEvent(event);
}

}  // namespace kelmos
