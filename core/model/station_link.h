#pragma once
// One logger exchange over one link. While a StationLink lives, the exchange runs:
// LinkBusy is set; on every way out the link is closed and LinkBusy and CancelRequested are
// cleared. A cancel request that comes before or while the link opens is kept, so the
// exchange that follows ends at once instead of running in full.
#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

class Language;
struct StationRecord;
struct ModemRecord;

enum class LinkOpenResult {
  Open,        // the link is open (a cancel request may still be pending: see Cancelled())
  PortFailed,  // the port or the connection could not be opened
  Cancelled,   // the user cancelled while the link was opening
};

class StationLink {
 public:
  // The link of a stored station and the modem it uses.
  StationLink(const Runtime& rt, const StationRecord& station, const ModemRecord& modem);
  // A link record prepared by the caller (the identity dialog, a link given by hand); a
  // record whose link is open already is taken over and closed at the end.
  StationLink(const Runtime& rt, CommSettings cs);
  ~StationLink();
  StationLink(const StationLink&) = delete;
  StationLink& operator=(const StationLink&) = delete;

  LinkOpenResult Open();
  // Opens the link; when it does not open (and was not cancelled), shows the port message.
  LinkOpenResult OpenOrReport(const Language& language);
  // Closes the link before the object ends (a download that goes on with its files); the
  // flags stay until the object ends.
  void Close();

  bool IsOpen() const { return open_; }
  bool Cancelled() const { return rt_.Cancelled(); }
  CommSettings& cs() { return cs_; }
  const Runtime& rt() const { return rt_; }

 private:
  const Runtime& rt_;
  CommSettings cs_;
  bool open_ = false;
};

}  // namespace kelmos
