/*
 * Provides the pieces the transfers share: translated texts, the default logger check, the
 * LoggerSession that owns the link and drives the window's transfer controls, and the read of the
 * logger's whole record set. A session must be opened before its link is used; Close or the
 * destructor releases the link and clears FileBusy.
 */
#include "model/transfer_support.h"

#include <utility>

#include "base/timing.h"
#include "commands/clock_commands.h"
#include "commands/config_commands.h"
#include "commands/critical_error.h"
#include "link/link.h"
#include "model/link_from_definitions.h"
#include "base/language.h"

namespace kelmos::transfer_support {

std::string Text(const Language& language, std::string_view key, std::string_view german) {
  return language.LangText(kSection, key, german);
}

// Wakes the logger, then returns 1 only when the critical-error query answers kNoCriticalError.
int DefaultLoggerCheck(const Runtime& rt, CommSettings& cs) {
  ML_WakeUp(rt, cs);
  return ML_Get_Critical_Error(rt, cs) == kNoCriticalError ? 1 : 0;
}

LoggerSession::~LoggerSession() {
  if (link_) Close(0);
}

bool LoggerSession::Open(const StationRecord& station, bool alwaysWake, int progressMaximum) {
  const Runtime& rt = context_.rt;
  link_.emplace(rt, station, context_.currentModem);
  if (alwaysWake) link_->cs().WakeUp = 1;
  if (link_->OpenOrReport(context_.language) != LinkOpenResult::Open) {
    // A link that failed to open is dropped, so the destructor finds nothing to close and the
    // window's controls are never started.
    link_.reset();
    return false;
  }
  rt.flags.FileBusy = true;
  window_.TransferStarted(progressMaximum);
  window_.TransferProgress(0);
  const LoggerCheck check = context_.checkLogger ? context_.checkLogger : LoggerCheck(DefaultLoggerCheck);
  // A cancelled link skips the check; either way Open returns true, so the caller must test
  // LoggerOk.
  loggerOk_ = !link_->Cancelled() && check(rt, link_->cs()) == 1;
  return true;
}

void LoggerSession::Close(std::uint32_t delayMs) {
  const Runtime& rt = context_.rt;
  link_.reset();
  if (delayMs > 0) PauseFor(rt, delayMs, CancelWatch::No);
  window_.TransferEnded();
  rt.flags.FileBusy = false;
}

void LoggerSession::Pause(std::uint32_t ms) { ComSleepMS(context_.rt, cs(), ms); }

// Reads channels, virtual channels, modules, precipitation, identity and station in that order,
// stopping at the first answer other than 1; a partly filled set then returns false.
bool ReadLoggerSet(const Runtime& rt, LoggerSession& session, CfgRecordSet& set) {
  CommSettings& cs = session.cs();
  for (int k = 1; k <= CfgRecordSet::kChannelInfos; ++k) {
    session.Progress(k);
    if (ML_Get_Hauptmodul(rt, cs, set.ChannelInfo(k).bytes, static_cast<std::uint8_t>(k)) != 1) return false;
  }
  for (int v = 1; v <= CfgRecordSet::kVirtuals; ++v) {
    session.Progress(kVirtualReadBase + v);
    if (ML_Get_Virtuell(rt, cs, set.virtuals.at(static_cast<std::size_t>(v - 1)).bytes, static_cast<std::uint8_t>(v)) != 1) {
      return false;
    }
  }
  for (int m = 1; m <= CfgRecordSet::kModules; ++m) {
    session.Progress(kModuleReadBase + m);
    if (ML_Get_Messmodul(rt, cs, set.Module(m).bytes, static_cast<std::uint8_t>(m)) != 1) return false;
  }
  session.Progress(kPrecipitationRead);
  if (ML_Get_Niederschlag(rt, cs, set.precipitation.bytes) != 1) return false;
  session.Progress(kIdentityRead);
  if (ML_Get_Identitat(rt, cs, set.identity.bytes) != 1) return false;
  session.Progress(kStationRead);
  return ML_Get_Station(rt, cs, set.station.bytes) == 1;
}

}  // namespace kelmos::transfer_support
