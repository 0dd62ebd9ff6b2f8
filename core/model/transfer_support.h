#pragma once
// The frame the station window's logger transfers share: the messages of the window, the
// busy flag, the logger session (link open, run flags and controls set, logger checked,
// all restored on close) and the reading of the logger's configuration records.
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/runtime.h"
#include "link/comm_settings.h"
#include "model/station_link.h"
#include "model/cfg_records.h"
#include "model/transfer.h"

namespace kelmos {

class Language;

namespace transfer_support {

// The language section of the station window's texts.
inline constexpr std::string_view kSection = "MLSTATION";
inline constexpr std::string_view kCrLf = "\r\n";

// Progress while the logger's records are read (bar range 0..50 when only reading).
inline constexpr int kReadProgressMaximum = 50;
inline constexpr int kVirtualReadBase = 34;
inline constexpr int kModuleReadBase = 44;
inline constexpr int kPrecipitationRead = 47, kIdentityRead = 48, kStationRead = 49;

// Shared by "CFG abrufen" and "ID ?" when the logger could not be read.
inline constexpr std::string_view kNotRetrieved = "Die Konfiguration konnte nicht abgerufen weden.!";

// A text of the station window's section: German built in, else the language file.
std::string Text(const Language& language, std::string_view key, std::string_view german);

// Sets the window's busy flag and clears it on every way out.
class BusyScope {
 public:
  explicit BusyScope(StationWindow& window) : window_(window) { window_.busy = true; }
  ~BusyScope() { window_.busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  StationWindow& window_;
};

// The check used when the context brings none: wake the logger and require the
// critical-error query to answer "no error", without a message.
int DefaultLoggerCheck(const Runtime& rt, CommSettings& cs);

// The common frame of a logger exchange: the link open, the run flags and controls set,
// the logger checked; closing restores all of it, on every way out.
class LoggerSession {
 public:
  LoggerSession(TransferContext& context, StationWindow& window) : context_(context), window_(window) {}
  ~LoggerSession();
  LoggerSession(const LoggerSession&) = delete;
  LoggerSession& operator=(const LoggerSession&) = delete;

  // False (after the port message) when the link does not open.
  bool Open(const StationRecord& station, bool alwaysWake, int progressMaximum);
  bool LoggerOk() const { return loggerOk_; }

  // delayMs: the pause between closing the link and giving the controls back.
  void Close(std::uint32_t delayMs);
  void Progress(int value) { window_.TransferProgress(value); }
  void Pause(std::uint32_t ms);

  CommSettings& cs() { return link_->cs(); }

 private:
  TransferContext& context_;
  StationWindow& window_;
  std::optional<StationLink> link_;
  bool loggerOk_ = false;
};

// Reads every configuration record of the logger, stopping at the first failure; a failed
// read leaves its record zero.
bool ReadLoggerSet(const Runtime& rt, LoggerSession& session, CfgRecordSet& set);

}  // namespace transfer_support
}  // namespace kelmos
