/*
 * Runs the send and identify commands of the station window, each over one LoggerSession. A send
 * checks the window and saves the station, then builds the next record set. It reads the logger's
 * whole set and writes only the records whose bytes differ, then the station record, then a card
 * command and a restart. SendFlags carries the outcome between these steps, and once failed is set
 * each later step is skipped. Identifying reads just the identity and station records and shows
 * what it found.
 */
#include "model/transfer.h"

#include <cmath>
#include <string_view>

#include "base/message_box.h"
#include "base/bytes.h"
#include "commands/clock_commands.h"
#include "commands/config_commands.h"
#include "commands/critical_error.h"
#include "link/link.h"
#include "model/link_from_definitions.h"
#include "model/build_cfg.h"
#include "model/transfer_support.h"
#include "base/language.h"

namespace kelmos {
namespace {

using namespace transfer_support;

// Progress values of the send workflow.
constexpr int kSendProgressMaximum = 100;
// Each write base is added to a one-based record index, so channel 1 reports 50, virtual channel 1
// reports 84 and module 1 reports 94.
constexpr int kChannelWriteBase = 49;
constexpr int kVirtualWriteBase = 83;
constexpr int kModuleWriteBase = 93;
constexpr int kPrecipitationWrite = 96, kStationWrite = 97;
constexpr int kCardCommandProgress = 98, kRestartProgress = 100;
constexpr int kIdentifyIdentityProgress = 25, kIdentifyStationProgress = 50;

constexpr double kSecondsPerDay = 86400.0;

// German texts of the window's messages; other languages look up their keys.
constexpr std::string_view kSaveFirst = "Bitte zuerst speichern!";
constexpr std::string_view kCardWarning1 = "Die Daten auf der Compact Flash Karte werden durch die Neukonfiguration gelöscht.";
constexpr std::string_view kCardWarning2 = "Wollen Sie jetzt die Konfiguration durchführen?";
constexpr std::string_view kNumberZero =
    "KELMOS kann nicht auf die Stationsnummer  0000 eingestellt werden!\r\n"
    "Bitte legen Sie eine andere Stationsnummer fest!";
constexpr std::string_view kNoCard =
    "Es ist keine CF im KELMOS eingelegt. \r\n"
    "Die Konfiguration konnte nicht auf die CF geschrieben werden! ";
constexpr std::string_view kDoneRestartRefused =
    "Die Konfiguration wurde erfolgreich durchgeführt.\r\n"
    "KELMOS konnte nicht automatisch starten.\r\n"
    "Bitte starten Sie KELMOS neu.\r\n"
    "(ausschalten / einschalten)";
constexpr std::string_view kDone = "Die Konfiguration wurde erfolgreich durchgeführt!";
constexpr std::string_view kFailed = "Die Konfiguration konnte nicht erfolgreich durchgeführt werden!";
constexpr std::string_view kBaudNotice =
    "Sie haben die Baudrate an KELMOS verändert!\r\n"
    "\r\n"
    "Bitte stellen Sie ggf. diese Software auf die entsprechende Baudrate für den PC ein.\r\n"
    "\r\n"
    "Register 'Allgemein'\r\n"
    "Rahmen 'PC Einstellung'\r\n"
    "Feld 'Baudrate'\r\n";
constexpr std::string_view kFoundHeading = "Es wurde folgende KELMOS Station gefunden:";
constexpr std::string_view kFoundNumber = "Stationsnummer: ";
constexpr std::string_view kFoundName = "Stationsname:";

// The state of one send, as the workflow's flags.
struct SendFlags {
  // Set when the logger failed its check or refused a read or write; every later step then stops.
  bool failed = false;
  // Set once any record reached the logger; it forces the station record and the card write.
  bool sent = false;
  // Set by a changed channel or precipitation name, mean interval or extremes setting; the card is
  // then cleared instead of written.
  bool clearCard = false;
  // Set when either COM baud rate differs from the one recorded as in the logger; it adds a notice
  // to the result.
  bool baudChanged = false;
  // Set when the restart is not answered with 1; the result then asks for a manual restart.
  bool restartRefused = false;
};

// Writes one record when it differs from the logger's; false when the logger refused it.
template <class Write>
bool WriteIfChanged(LoggerSession& session, SendFlags& flags, bool differs, int progress, Write write) {
  session.Progress(progress);
  if (!differs) return true;
  session.Pause(kRecordPauseMs);
  if (write() != 1) {
    flags.failed = true;
    return false;
  }
  flags.sent = true;
  return true;
}

// Channel descriptions, virtual channels, modules and precipitation, in that order.
void WriteChangedRecords(const Runtime& rt, LoggerSession& session, const CfgRecordSet& next,
                         const CfgRecordSet& logger, SendFlags& flags) {
  CommSettings& cs = session.cs();
  for (int k = 1; k <= CfgRecordSet::kChannelInfos; ++k) {
    const CfgChannelInfo& record = next.ChannelInfo(k);
    const CfgChannelInfo& held = logger.ChannelInfo(k);
    const bool differs = record.bytes != held.bytes;
    // A changed name sets clearCard, so the card is cleared rather than written after the records.
    if (differs && record.Name() != held.Name()) flags.clearCard = true;
    if (!WriteIfChanged(session, flags, differs, kChannelWriteBase + k, [&] {
          return ML_Set_Hauptmodul(rt, cs, record.bytes, static_cast<std::uint8_t>(k));
        })) {
      // A refused write ends the whole method; failed is already set, so the caller skips the
      // station record too.
      return;
    }
  }
  for (int v = 1; v <= CfgRecordSet::kVirtuals; ++v) {
    const auto at = static_cast<std::size_t>(v - 1);
    const CfgVirtual& record = next.virtuals.at(at);
    if (!WriteIfChanged(session, flags, record.bytes != logger.virtuals.at(at).bytes, kVirtualWriteBase + v, [&] {
          return ML_Set_Virtuell(rt, cs, record.bytes, static_cast<std::uint8_t>(v));
        })) {
      return;
    }
  }
  for (int m = 1; m <= CfgRecordSet::kModules; ++m) {
    const CfgModule& record = next.Module(m);
    if (!WriteIfChanged(session, flags, record.bytes != logger.Module(m).bytes, kModuleWriteBase + m, [&] {
          return ML_Set_Messmodul(rt, cs, record.bytes, static_cast<std::uint8_t>(m));
        })) {
      return;
    }
  }
  const bool differs = next.precipitation.bytes != logger.precipitation.bytes;
  if (differs && next.precipitation.SensorName() != logger.precipitation.SensorName()) flags.clearCard = true;
  WriteIfChanged(session, flags, differs, kPrecipitationWrite,
                 [&] { return ML_Set_Niederschlag(rt, cs, next.precipitation.bytes); });
}

// The station record, when anything was written or it differs; on success the station
// definition learns what the logger now holds.
void WriteStationRecord(TransferContext& context, StationWindow& window, LoggerSession& session,
                        CfgRecordSet& next, const CfgRecordSet& logger, StationRecord& station,
                        SendFlags& flags) {
  const Runtime& rt = context.rt;
  // Skipped only when nothing was written, no card clear is pending and the station bytes match
  // the logger's.
  if (!flags.sent && !flags.clearCard && next.station.bytes == logger.station.bytes) return;
  session.Pause(kRecordPauseMs);
  if (next.station.MeanIntervalMinutes() != logger.station.MeanIntervalMinutes() ||
      next.station.StoreExtremes() != logger.station.StoreExtremes()) {
    flags.clearCard = true;
  }
  // Compares the station's baud rates with those recorded at the last send, before the pages are
  // reread.
  if (station.Com1Baud() != station.Com1BaudInLogger() || station.Com2Baud() != station.Com2BaudInLogger()) {
    flags.baudChanged = true;
  }
  // Rounds to a whole second: 0.50000579 days is 43200.5 seconds, rounded to 43201 and divided
  // back; the logger and the definition get the same value.
  const double sentTime = std::round(rt.clock.Now() * kSecondsPerDay) / kSecondsPerDay;
  next.station.SetConfigTime(sentTime);
  session.Progress(kStationWrite);
  if (ML_Set_Station(rt, session.cs(), next.station.bytes) != 1) {
    flags.failed = true;
    return;
  }
  flags.sent = true;
  // The pages are reread first so that the stored definition holds the window's current values
  // next to the logger-side fields set below.
  window.ReadStation(station);
  station.SetLastConfigTime(sentTime);
  station.SetConfiguredStationNumber(station.StationNumber());
  station.SetCom1BaudInLogger(station.Com1Baud());
  station.SetCom2BaudInLogger(station.Com2Baud());
  context.currentStation = station;
  window.SaveStation(station);
  window.ShowStation(station);
}

// A pending card clear wins over the card write, which is sent only when some record was written;
// the restart is always attempted.
void CardCommandAndRestart(TransferContext& context, LoggerSession& session, SendFlags& flags) {
  const Runtime& rt = context.rt;
  if (flags.clearCard) {
    session.Pause(kRecordPauseMs);
    session.Progress(kCardCommandProgress);
    ML_Clear_CF(rt, session.cs());
  } else if (flags.sent) {
    session.Pause(kRecordPauseMs);
    session.Progress(kCardCommandProgress);
    if (ML_Write_CFG(rt, session.cs()) != 1) {
      // A refused card write only shows a message; failed stays false and the restart still
      // follows.
      ShowBox(rt.ui, Text(context.language, "msgText_13", kNoCard) + std::string(kCrLf), MsgIcon::Exclamation);
    }
  }
  session.Pause(kRecordPauseMs);
  session.Progress(kRestartProgress);
  if (ML_Restart(rt, session.cs()) != 1) flags.restartRefused = true;
}

// Exactly one of failure, refused restart or success is shown, in that priority; the baud notice
// may follow any of them.
void ShowSendResult(const TransferContext& context, const SendFlags& flags) {
  const Runtime& rt = context.rt;
  const Language& language = context.language;
  if (flags.failed) {
    ShowBox(rt.ui, language.Message(kSection, "msgText_16", kFailed), MsgIcon::Stop);
  } else if (flags.restartRefused) {
    ShowBox(rt.ui, language.Message(kSection, "msgText_14", kDoneRestartRefused), MsgIcon::Exclamation);
  } else {
    ShowBox(rt.ui, language.Message(kSection, "msgText_15", kDone), MsgIcon::Information);
  }
  if (flags.baudChanged) {
    ShowBox(rt.ui, language.Message(kSection, "msgText_17", kBaudNotice), MsgIcon::Exclamation);
  }
}

// Steps 1 to 5: the checks before the link opens; false stops the command.
bool PrepareSend(TransferContext& context, StationWindow& window, StationRecord& station, CfgRecordSet& next) {
  const Runtime& rt = context.rt;
  const Language& language = context.language;
  if (window.NewMode()) {
    ShowBox(rt.ui, language.Message(kSection, "msgText_4", kSaveFirst), MsgIcon::Information);
    return false;
  }
  const std::string question = Text(language, "msgText_10", kCardWarning1) + std::string(kCrLf) +
                               std::string(kCrLf) + Text(language, "msgText_11", kCardWarning2) +
                               std::string(kCrLf);
  // Any answer but Yes stops the command before anything is read or sent.
  if (ShowBox(rt.ui, question, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes) return false;
  const std::string name = window.ListName();
  if (name.empty()) return false;
  // A fresh record receives only the list name; ReadStation fills in the rest from the pages and
  // leaves the name alone.
  station = StationRecord{};
  station.SetName(name);
  window.ReadStation(station);
  // Station number 0 cannot be set in the logger, so it is rejected before the link opens.
  if (station.StationNumber() == 0) {
    ShowBox(rt.ui, language.Message(kSection, "msgText_12", kNumberZero), MsgIcon::Stop);
    return false;
  }
  // The station is saved before any link opens, so the stored definition holds the window's values
  // even when the send later fails.
  context.currentStation = station;
  window.SaveStation(station);
  // Builds every record to send from the station and the sensors; the builder writes its file into
  // workDir.
  Build_CFG_Records({rt, context.sensors, &language, context.workDir}, station, next);
  return true;
}

}  // namespace

TransferOutcome SendConfiguration(TransferContext& context, StationWindow& window) {
  if (window.busy) return TransferOutcome::NotStarted;
  BusyScope busy(window);
  try {
    StationRecord station;
    CfgRecordSet next;
    if (!PrepareSend(context, window, station, next)) return TransferOutcome::NotStarted;

    const Runtime& rt = context.rt;
    LoggerSession session(context, window);
    // A link that cannot be opened returns before the flags exist, so no result message is shown.
    if (!session.Open(station, false, kSendProgressMaximum)) return TransferOutcome::PortFailed;
    SendFlags flags;
    // A logger that failed its check is handled like a failed command: nothing is read or written,
    // but the link is still closed and the failure shown.
    flags.failed = !session.LoggerOk();
    CfgRecordSet logger;
    // The logger's current records are the baseline that every write compares against.
    if (!flags.failed) flags.failed = !ReadLoggerSet(rt, session, logger);
    if (!flags.failed) WriteChangedRecords(rt, session, next, logger, flags);
    if (!flags.failed) WriteStationRecord(context, window, session, next, logger, station, flags);
    if (!flags.failed) CardCommandAndRestart(context, session, flags);
    session.Pause(kCloseDelayMs);
    session.Close(0);
    ShowSendResult(context, flags);
    return flags.failed ? TransferOutcome::Failed : TransferOutcome::Done;
  } catch (...) {
    // Any exception is reported under the command's name and ends as Failed; the session's
    // destructor closes a link left open.
    context.rt.debug.RuntimeError(std::current_exception(), "MLSTATION_CMDSEND_CFG_BN_CLICKED");
    return TransferOutcome::Failed;
  }
}

TransferOutcome IdentifyLogger(TransferContext& context, StationWindow& window, LoggerIdentification* found) {
  if (window.busy) return TransferOutcome::NotStarted;
  BusyScope busy(window);
  try {
    const Runtime& rt = context.rt;
    const Language& language = context.language;
    StationRecord station;
    window.ReadStation(station);
    station.SetStationNumber(0);
    station.SetConfiguredStationNumber(0);

    LoggerSession session(context, window);
    if (!session.Open(station, true, kReadProgressMaximum)) return TransferOutcome::PortFailed;
    bool failed = !session.LoggerOk();
    CfgRecordSet logger;
    if (!failed) {
      session.Progress(kIdentifyIdentityProgress);
      failed = ML_Get_Identitat(rt, session.cs(), logger.identity.bytes) != 1;
    }
    if (!failed) {
      session.Progress(kIdentifyStationProgress);
      failed = ML_Get_Station(rt, session.cs(), logger.station.bytes) != 1;
    }
    session.Close(kCloseDelayMs);
    // Runs after every completed attempt, success or failure, when the current station's
    // write-protect value is 1.
    if (context.currentStation.WriteProtected() == 1) window.LockPages();

    if (failed) {
      ShowBox(rt.ui, language.Message(kSection, "msgText_19", kNotRetrieved), MsgIcon::Information);
      return TransferOutcome::Failed;
    }
    const std::string text = Text(language, "msgText_20", kFoundHeading) + std::string(kCrLf) +
                             Text(language, "msgText_21", kFoundNumber) +
                             ZeroPadded(logger.station.StationNumber(), 4) + std::string(kCrLf) +
                             Text(language, "msgText_22", kFoundName) + logger.station.StationName() +
                             std::string(kCrLf);
    ShowBox(rt.ui, text, MsgIcon::Information);
    if (found != nullptr) *found = {logger.station.StationNumber(), logger.station.StationName()};
    return TransferOutcome::Done;
  } catch (...) {
    context.rt.debug.RuntimeError(std::current_exception(), "MLSTATION_CMDID_BN_CLICKED");
    return TransferOutcome::Failed;
  }
}

}  // namespace kelmos
