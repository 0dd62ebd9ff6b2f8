/*
 * Carries out the station window's configuration retrieval. PrepareRetrieval reads the edited
 * station from the pages, and ReadFromLogger opens a LoggerSession and reads the logger's records.
 * Rebuild_STAT_SEN turns those records into a station record, the user picks the name it is stored
 * under, and StoreStation inserts or updates it before ShowRetrieved refreshes the list and pages.
 * The run sits behind the window's busy flag and a catch-all that reports any exception under
 * kProcedure and returns Failed. context.currentStation is set to the edited station before the
 * link opens, and to the stored station at the end.
 */
#include "model/retrieval.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_box.h"
#include "model/rebuild.h"
#include "model/station_save.h"
#include "model/transfer_support.h"
#include "base/language.h"
#include "store/definition_lists.h"
#include "store/record_store.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

using namespace transfer_support;

// The procedure name reported with any exception caught in RetrieveConfiguration.
constexpr std::string_view kProcedure = "MLSTATION_CMDGET_CFG_BN_CLICKED";
// Milliseconds handed to Close after a read; kLinkClosedProgress is the progress shown just before
// that close.
constexpr std::uint32_t kCloseDelayAfterReadMs = 2000;
constexpr int kLinkClosedProgress = 50;

// German texts of the retrieval's messages; other languages look up their keys.
constexpr std::string_view kSaveFirst = "Bitte zuerst speichern!";
constexpr std::string_view kOtherName = "Die abgerufene Konfiguration hat einen anderen Stationsnamen als die abrufende Station.";
constexpr std::string_view kStoreUnderName = "Sollen die abgrufenen Daten unter dem Namen   >>>  ";
constexpr std::string_view kStoreUnderNameEnd = "  <<<  gespeichert werden?";
constexpr std::string_view kStoreUnderNameEndOther = "  <<< ?";
constexpr std::string_view kNameExists = "Es existiert bereits eine Station mit dem Namen:";
constexpr std::string_view kOverwrite = "Soll diese Station überschrieben werden?";

// Appends kCrLf, so Line("") yields an empty line inside a message box text.
std::string Line(std::string_view text) { return std::string(text) + std::string(kCrLf); }

// Steps before the link opens: the edited station read from the pages; false stops.
bool PrepareRetrieval(TransferContext& context, StationWindow& window, StationRecord& edited) {
  // A station still in new mode has not been saved yet, so the user is told to save first and
  // nothing is read.
  if (window.NewMode()) {
    ShowBox(context.rt.ui, context.language.Message(kSection, "msgText_4", kSaveFirst), MsgIcon::Information);
    return false;
  }
  const std::string name = window.ListName();
  // Without a selected list name the retrieval stops silently.
  if (name.empty()) return false;
  edited = StationRecord{};
  edited.SetName(name);
  window.ReadStation(edited);
  // Without a station number any logger's reply is accepted.
  if (edited.StationNumber() == 0) edited.SetConfiguredStationNumber(0);
  context.currentStation = edited;
  return true;
}

// Opens the link, reads the logger's records and closes it again; false on any failure.
bool ReadFromLogger(TransferContext& context, StationWindow& window, const StationRecord& edited,
                    CfgRecordSet& logger, bool& portFailed) {
  LoggerSession session(context, window);
  // An open failure is told apart from a read failure: the caller returns PortFailed without
  // showing ShowNotRetrieved.
  portFailed = !session.Open(edited, true, kReadProgressMaximum);
  if (portFailed) return false;
  bool ok = session.LoggerOk();
  if (ok) ok = ReadLoggerSet(context.rt, session, logger);
  // Progress and Close run even when LoggerOk or ReadLoggerSet failed, so an opened link is closed
  // on those paths too.
  session.Progress(kLinkClosedProgress);
  session.Close(kCloseDelayAfterReadMs);
  return ok;
}

void ShowNotRetrieved(const TransferContext& context) {
  // German users get an information icon, all other languages a stop icon.
  const MsgIcon icon = context.language.IsGerman() ? MsgIcon::Information : MsgIcon::Stop;
  ShowBox(context.rt.ui, context.language.Message(kSection, "msgText_5", kNotRetrieved), icon);
}

// Asks whether the logger's configuration is to be stored under the edited station's name.
bool StoreUnderEditedName(const TransferContext& context, const std::string& loggerName,
                          const std::string& editedName) {
  const Language& language = context.language;
  const std::string_view end = language.IsGerman() ? kStoreUnderNameEnd : kStoreUnderNameEndOther;
  // The question reads: the different-name message, a blank line, the logger's name, a blank line,
  // then the edited name framed by the store-under text and its language-dependent ending.
  const std::string question = Line(Text(language, "msgText_6", kOtherName)) + Line("") + Line(loggerName) +
                               Line("") + Text(language, "msgText_7", kStoreUnderName) + editedName +
                               Line(end);
  return ShowBox(context.rt.ui, question, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

bool OverwriteExisting(const TransferContext& context, const std::string& name) {
  const Language& language = context.language;
  const std::string question = Line(Text(language, "msgText_8", kNameExists)) + Line("") + Line(name) + Line("") +
                               Line(Text(language, "msgText_9", kOverwrite));
  return ShowBox(context.rt.ui, question, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

enum class StoreResult { Stored, Declined, Refused };

// Updates the station of that name when the file holds one, else inserts it; a station
// that kept the logger's name is only overwritten after asking.
StoreResult StoreStation(const TransferContext& context, RecordStore& store, StationRecord& station,
                         bool askBeforeOverwrite) {
  // When askBeforeOverwrite is false, the callback agrees at once, so a station renamed to the
  // edited name replaces the stored one without a question. Kept becomes Declined and Refused
  // stays Refused.
  const StationSaved saved = InsertOrUpdateStation(store, station, [&](const StationRecord&, StationRecord&) {
    return !askBeforeOverwrite || OverwriteExisting(context, TrimBlanks(station.Name()));
  });
  if (saved == StationSaved::Kept) return StoreResult::Declined;
  return saved == StationSaved::Refused ? StoreResult::Refused : StoreResult::Stored;
}

void ShowRetrieved(TransferContext& context, RetrievalWindow& window, RecordStore& store, StationRecord& station) {
  context.currentStation = station;
  std::vector<std::string> names;
  int count = 0;
  LoadStatArray(store, names, count);
  window.StationListReloaded(names, TrimBlanks(station.Name()));
  window.ShowStation(station);
}

}  // namespace

TransferOutcome RetrieveConfiguration(TransferContext& context, RetrievalWindow& window, RecordStore& store) {
  // Guards against re-entry: while another action holds the window busy, nothing starts, and
  // BusyScope releases the flag on every return.
  if (window.busy) return TransferOutcome::NotStarted;
  BusyScope busy(window);
  try {
    StationRecord edited;
    if (!PrepareRetrieval(context, window, edited)) return TransferOutcome::NotStarted;

    CfgRecordSet logger;
    bool portFailed = false;
    if (!ReadFromLogger(context, window, edited, logger, portFailed)) {
      if (portFailed) return TransferOutcome::PortFailed;
      ShowNotRetrieved(context);
      return TransferOutcome::Failed;
    }

    StationRecord rebuilt;
    std::int32_t sensorsNamed = 0;
    Rebuild_STAT_SEN(store, rebuilt, logger, sensorsNamed);
    // Only a rebuild that named exactly one sensor asks the window to refill its measuring
    // channels.
    if (sensorsNamed == 1) window.FillMeasuringChannels();

    bool keptLoggerName = false;
    // Compares the rebuilt key with the edited key byte for byte. On Yes, the edited key bytes
    // overwrite the first bytes of the rebuilt record. On No, the logger's name stays and an
    // existing station of that name is only overwritten after a further question.
    if (!std::equal(rebuilt.Key().begin(), rebuilt.Key().end(), edited.Key().begin())) {
      if (StoreUnderEditedName(context, TrimBlanks(rebuilt.Name()), TrimBlanks(edited.Name()))) {
        const ByteView name = edited.Key();
        std::copy(name.begin(), name.end(), rebuilt.bytes.begin());
      } else {
        keptLoggerName = true;
      }
    }
    Copy_Station_Link(edited, rebuilt);

    // Declined maps to NotStarted, so answering No stores no station and shows nothing new.
    switch (StoreStation(context, store, rebuilt, keptLoggerName)) {
      case StoreResult::Declined: return TransferOutcome::NotStarted;
      case StoreResult::Refused: return TransferOutcome::Failed;
      case StoreResult::Stored: break;
    }
    ShowRetrieved(context, window, store, rebuilt);
    return TransferOutcome::Done;
  } catch (...) {
    context.rt.debug.RuntimeError(std::current_exception(), kProcedure);
    return TransferOutcome::Failed;
  }
}

}  // namespace kelmos
