/*
 * Runs one exchange's link. Either constructor raises LinkBusy. Open marks the link open only when
 * OpenComPort returns the record's own Port. The destructor closes the link and clears LinkBusy
 * and CancelRequested.
 */
#include "model/station_link.h"

#include <utility>

#include "base/language.h"
#include "base/message_box.h"
#include "link/link.h"
#include "model/link_from_definitions.h"

namespace kelmos {

StationLink::StationLink(const Runtime& rt, const StationRecord& station, const ModemRecord& modem) : rt_(rt) {
  rt_.flags.LinkBusy = true;
  InitMLKommunikationsStruktur(rt_, cs_, station, modem);
}

StationLink::StationLink(const Runtime& rt, CommSettings cs)
    : rt_(rt), cs_(std::move(cs)), open_(cs_.serial != nullptr || cs_.tcp != nullptr) {
  rt_.flags.LinkBusy = true;
}

StationLink::~StationLink() {
  Close();
  rt_.flags.LinkBusy = false;
  rt_.flags.CancelRequested = false;
}

LinkOpenResult StationLink::Open() {
  if (OpenComPort(rt_, cs_) == cs_.Port) {
    open_ = true;
    return LinkOpenResult::Open;
  }
  // Any failure while a cancel is pending reports Cancelled, so OpenOrReport shows no port message
  // for it.
  return rt_.Cancelled() ? LinkOpenResult::Cancelled : LinkOpenResult::PortFailed;
}

LinkOpenResult StationLink::OpenOrReport(const Language& language) {
  const LinkOpenResult result = Open();
  if (result == LinkOpenResult::PortFailed) ShowStop(rt_.ui, PortFailureText(rt_, language, cs_));
  return result;
}

void StationLink::Close() {
  // Because open_ is checked and cleared first, a second Close does nothing, such as the
  // destructor's call after an explicit one.
  if (!open_) return;
  open_ = false;
  CloseComPort(rt_, cs_);
}

}  // namespace kelmos
