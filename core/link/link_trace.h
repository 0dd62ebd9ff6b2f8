#pragma once
// The link trace: one line per frame and per link event, for a technician to send to
// support when a link misbehaves. Secrets never reach it: a modem's PIN and password
// commands are written with their arguments masked.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "link/link_observer.h"

namespace kelmos {

// The name of a logger command code, "?" for a code the program does not send.
std::string_view LoggerCommandName(int code);

// A modem line as the trace shows it: CR and LF as <CR> and <LF>, and everything after
// "=" in a PIN, PIN-change, facility-lock or packet-data login command (AT+CPIN=, AT+CPWD=,
// AT+CLCK=, AT+CGAUTH=, AT^SGAUTH=) replaced by "****", in any letter case, also in the
// modem's echo of such a command.
std::string MaskedModemLine(std::string_view text);

// Turns link events into trace lines. It remembers the command of the last frame sent, so
// that a reply (which carries no command code) is shown with the command it answers.
class LinkTraceFormat {
 public:
  // One line without its line end; ms counts from the start of the trace.
  std::string Line(std::uint32_t ms, const LinkEvent& event);

 private:
  std::string FrameFields(const LinkEvent& event);
  int lastCommand_ = -1;
};

// Writes the trace to a file, appending, each line flushed at once so that a trace stays
// whole when the program ends abruptly. Time counts from the trace's construction.
class LinkTraceFile final : public LinkObserver {
 public:
  LinkTraceFile(const std::filesystem::path& path, Clock& clock);
  // False when the file could not be opened for writing (nothing is written then).
  bool IsOpen() const { return out_.is_open(); }
  void OnLinkEvent(const LinkEvent& event) noexcept override;

 private:
  std::mutex mutex_;
  std::ofstream out_;
  Clock& clock_;
  std::uint32_t startMs_;
  LinkTraceFormat format_;
};

// A trace that is switched on and off while the program runs (the desktop program's "Link
// trace" setting). It stays the runtime's observer and passes events on while it is on.
class LinkTraceSwitch final : public LinkObserver {
 public:
  explicit LinkTraceSwitch(Clock& clock) : clock_(clock) {}
  // Starts writing to path (its folder is created); false when it cannot be written.
  bool SwitchOn(const std::filesystem::path& path);
  void SwitchOff();
  bool IsOn() const;
  void OnLinkEvent(const LinkEvent& event) noexcept override;

 private:
  mutable std::mutex mutex_;
  Clock& clock_;
  std::unique_ptr<LinkTraceFile> file_;
};

// The desktop program's trace file of the day: DATADIR/trace/link-YYYYMMDD.log, by the
// local date now (an OLE date).
std::filesystem::path DailyTracePath(const std::filesystem::path& dataDir, double now);

// The desktop program's "Link trace" setting, kept in KELMOS_TRACE.CFG of the data directory
// as "[Trace]" "Link=1"; off when the file or the key is missing.
inline constexpr const char* kLinkTraceSettingsFile = "KELMOS_TRACE.CFG";
bool LinkTraceSetting(const std::filesystem::path& dataDir);
// Stores the setting (temporary file renamed over the old one); false when it cannot be written.
bool StoreLinkTraceSetting(const std::filesystem::path& dataDir, bool on);

}  // namespace kelmos
