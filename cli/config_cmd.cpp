/*
 * Runs 'config send', 'config fetch' and 'config identify' on the current station.
 * RunConfigCommand checks the words and options first, then opens the session and selects the link
 * definitions before dispatching. Each command builds a Transfer, which wraps the session runtime
 * in a RecordingFrontEnd and bundles a TransferContext. It also builds a CliStationWindow that
 * serves the station pages without a window. Both are passed to the model's transfer function, and
 * ExitOf maps the TransferOutcome to an exit code.
 */
#include "config_cmd.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "base/cp1252.h"
#include "data/critical_check.h"
#include "definitions.h"
#include "exit_codes.h"
#include "model/retrieval.h"
#include "model/sensor_cache.h"
#include "model/station_readback.h"
#include "model/station_save.h"
#include "model/transfer.h"
#include "recording_front_end.h"
#include "station_link.h"
#include "store/tsunami.h"

namespace kelmos::cli {

namespace {

// The station window without a window: its pages hold the chosen station as the window
// would show it, saving stores the record under its name, and the progress bar is a
// line on standard error when that is a terminal.
class CliStationWindow final : public RetrievalWindow {
 public:
  CliStationWindow(RecordStore& store, std::string listName, StationRecord pages)
      : store_(store), listName_(std::move(listName)), pages_(std::move(pages)) {
    NormaliseAsShown(pages_);
  }
  ~CliStationWindow() override { EndProgressLine(); }
  CliStationWindow(const CliStationWindow&) = delete;
  CliStationWindow& operator=(const CliStationWindow&) = delete;

  std::string ListName() const override { return listName_; }
  // The caller's key bytes are kept and copied back over the start of the record. The caller
  // therefore gets the held pages under its own name.
  void ReadStation(StationRecord& station) override {
    const Bytes name(station.Key().begin(), station.Key().end());
    station = pages_;
    std::copy(name.begin(), name.end(), station.bytes.begin());
  }
  void SaveStation(const StationRecord& station) override {
    StationRecord record = station;
    InsertOrUpdateStation(store_, record);
  }
  // Later ReadStation calls return what the transfer last showed.
  void ShowStation(StationRecord& station) override {
    pages_ = station;
    NormaliseAsShown(pages_);
  }
  void TransferStarted(int progressMaximum) override {
    maximum_ = progressMaximum;
    started_ = std::chrono::steady_clock::now();
  }
  // Nothing is drawn unless stderr is a terminal. \r redraws one line with the value, the maximum
  // and the seconds since TransferStarted, for example " 12 / 40   3s".
  void TransferProgress(int value) override {
    if (::isatty(STDERR_FILENO) == 0) return;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count();
    std::fprintf(stderr, "\r%3d / %d   %llds ", value, maximum_, static_cast<long long>(seconds));
    std::fflush(stderr);
    lineOpen_ = true;
  }
  void TransferEnded() override { EndProgressLine(); }

 private:
  // Called from TransferEnded and from the destructor. lineOpen_ makes sure at most one newline
  // follows a drawn progress line.
  void EndProgressLine() {
    if (!lineOpen_) return;
    std::fputc('\n', stderr);
    lineOpen_ = false;
  }

  RecordStore& store_;
  std::string listName_;
  StationRecord pages_;
  int maximum_ = 0;
  std::chrono::steady_clock::time_point started_{};
  bool lineOpen_ = false;
};

int ExitOf(TransferOutcome outcome) {
  // A cancel signal wins over any outcome, including Done.
  if (CancelSignalled()) return kExitCancelled;
  switch (outcome) {
    case TransferOutcome::Done: return kExitDone;
    case TransferOutcome::PortFailed: return kExitNoLink;
    case TransferOutcome::Failed:
    case TransferOutcome::NotStarted: return kExitRefused;
  }
  return kExitRefused;
}

// Members are initialised in declaration order. ui must precede rt, which is built over it, and rt
// and sensors must precede context, which refers to them.
struct Transfer {
  CliSession& session;
  RecordingFrontEnd ui;
  Runtime rt;
  SensorCache sensors;
  TransferContext context;

  explicit Transfer(CliSession& s)
      : session(s),
        ui(s.rt().ui),
        rt(WithFrontEnd(s.rt(), ui)),
        context{rt, s.app().language, sensors, s.app().current.station, s.app().current.modem,
                [&language = s.app().language](const Runtime& r, CommSettings& cs) {
                  return ML_Check_KELMOS_MsgBox(r, cs, language);
                }} {}
};

int Identify(CliSession& session) {
  Transfer transfer(session);
  CliStationWindow window(session.store(), TrimBlanks(session.app().current.station.Name()),
                          session.app().current.station);
  LoggerIdentification found;
  const TransferOutcome outcome = IdentifyLogger(transfer.context, window, &found);
  if (outcome != TransferOutcome::Done) return ExitOf(outcome);
  char number[16];
  // The station number is zero-padded to four digits, so 7 prints as 0007.
  std::snprintf(number, sizeof number, "%04d", found.stationNumber);
  PrintLine(std::string("StationNumber: ") + number + "\nStationName: " + TrimBlanks(found.stationName));
  return kExitDone;
}

int Send(CliSession& session) {
  Transfer transfer(session);
  Load_All_Sensors(session.store(), transfer.sensors);
  CliStationWindow window(session.store(), TrimBlanks(session.app().current.station.Name()),
                          session.app().current.station);
  return ExitOf(SendConfiguration(transfer.context, window));
}

// The edited station is the current one, or the one named with --as: its stored
// definition when there is one, else a new one with the current station's pages.
int Fetch(CliSession& session, const CliOptions& options) {
  Transfer transfer(session);
  std::string listName = TrimBlanks(session.app().current.station.Name());
  StationRecord pages = session.app().current.station;
  if (options.fetchAs) {
    listName = TrimBlanks(*options.fetchAs);
    // The name is checked after trimming, so a name of only blanks is refused.
    if (listName.empty() || !DefinitionKey(RecordKind::Station, listName))
      throw UsageError("--as: a station name of 1 to 32 characters of Windows-1252");
    StationRecord probe;
    probe.SetName(listName);
    StationRecord stored = probe;
    int status = kStoreOk;
    // If no stored station has this key, the status differs from kStoreOk and the current
    // station's pages are kept for the new name.
    TDS_Station(session.store(), kOpGetEqual, stored.bytes, ToText(probe.Key()), status);
    if (status == kStoreOk) pages = stored;
  }
  CliStationWindow window(session.store(), listName, pages);
  return ExitOf(RetrieveConfiguration(transfer.context, window, session.store()));
}

}  // namespace

int RunConfigCommand(CliSession& session, const CliOptions& options) {
  const auto& words = options.words;
  // All usage checks run before the session is opened, so wrong usage fails without touching the
  // store or a logger.
  if (words.size() != 2 || (words[1] != "send" && words[1] != "fetch" && words[1] != "identify"))
    throw UsageError("config: expected 'send', 'fetch' or 'identify'");
  if (options.fetchAs && words[1] != "fetch") throw UsageError("--as belongs to config fetch");
  RefuseLinkOptions(options, ("config " + words[1]).c_str());
  // NoLinkExit handles both a session that cannot open and link definitions that cannot be
  // selected.
  if (!session.Open() || !session.SelectLinkDefinitions()) return NoLinkExit(session, options);
  if (words[1] == "identify") return Identify(session);
  if (words[1] == "send") return Send(session);
  return Fetch(session, options);
}

}  // namespace kelmos::cli
