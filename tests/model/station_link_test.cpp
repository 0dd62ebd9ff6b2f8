// Every procedure that opens a station's link, with a Cancel pressed while the TCP
// connect is still going on: the open ends within a tenth of a second, the procedure ends
// without its exchange (nothing is sent to the logger, no port message) and the link's
// flags are cleared. In virtual time, on the scripted connector.
#include "model/station_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/language.h"
#include "data/critical_check.h"
#include "data/last_mean.h"
#include "data/mean_download.h"
#include "link/link.h"
#include "logger_session.h"
#include "model/modem_record.h"
#include "model/sensor_cache.h"
#include "model/station_record.h"
#include "model/transfer.h"
#include "model/workstation.h"
#include "shell/maintenance.h"
#include "store/record_store.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// The connect is scripted to take 5000 ms, so a cancel at 1000 ms always arrives while it is still
// running.
constexpr std::uint64_t kCancelAtMs = 1000;

// A window with no controls: ReadStation hands back the stored copy and SaveStation discards its
// argument, so the transfer procedure can run without a UI.
class NoControlsWindow final : public StationWindow {
 public:
  std::string ListName() const override { return "Brocken"; }
  void ReadStation(StationRecord& station) override { station = form; }
  void SaveStation(const StationRecord& /*station*/) override {}
  StationRecord form;
};

// The current station reaches its logger through a port server whose connect takes 5 s
// (or never ends); Cancel is pressed 1 s into it.
struct Bench {
  // hostSilent picks the second behaviour of the fake TCP host. The station, the current
  // definitions and the window form all get the same port-server settings, so each procedure dials
  // the same single connection whichever record it reads. CancelAfter schedules the cancel on the
  // virtual clock.
  explicit Bench(bool hostSilent) {
    station.SetName("Brocken");
    station.SetPcPort(0);
    station.SetHostName("portserver.local");
    station.SetHostPort(4001);
    station.SetTimeoutIndex(5);
    station.SetMaxErrors(3);
    station.SetConfiguredStationNumber(7);
    station.SetOperatingMode(1);
    current.station = station;
    window.form = station;
    s.base.tcp.connectMs = 5000;
    s.base.tcp.hostSilent = hostSilent;
    // The one connection is kept so the test can check afterwards that nothing was sent on it.
    connection = s.base.tcp.AddConnection();
    s.base.CancelAfter(kCancelAtMs);
  }

  // Link settings for the procedures that take CommSettings instead of a station record; they name
  // the same host and port as the station.
  CommSettings TcpLink() const {
    CommSettings cs;
    cs.Port = 0;
    cs.HostName = "portserver.local";
    cs.HostPort = 4001;
    return cs;
  }

  ScriptedRuntime s;
  const Runtime& rt = s.rt;
  MemoryStoreClient client;
  RecordStore store{s.rt, client, false, fs::temp_directory_path().string(), false};
  Language language{fs::temp_directory_path(), fs::path{}};
  StationRecord station;
  ModemRecord modem;
  CurrentDefinitions current;
  SensorCache sensors;
  NoControlsWindow window;
  std::shared_ptr<FakeTcpConnection> connection;
};

TEST(StationLinkCancel, ACancelDuringTheConnectEndsEveryProcedureBeforeItsExchange) {
  struct Case {
    const char* name;
    // Runs the procedure; true when its own result says that it ended without its exchange.
    std::function<bool(Bench&)> run;
  };
  // Each procedure reports a cancel in its own way: Cancelled for the link and the mean download,
  // an empty result for the last mean, linkOpened false for the critical error, result 0 for the
  // maintenance commands, anything but Done for the transfer, and exit code 130 for the command
  // line. The ran flags show that the exchange callback was never entered.
  const std::vector<Case> cases{
      {"StationLink::Open",
       [](Bench& b) {
         StationLink link(b.rt, b.station, b.modem);
         return link.Open() == LinkOpenResult::Cancelled && !link.IsOpen();
       }},
      {"mean download (Do_Get_Station)",
       [](Bench& b) {
         bool ran = false;
         const GetStationOutcome outcome =
             Do_Get_Station(b.rt, b.language, b.station, b.modem, [&](StationLink&) { ran = true; });
         return outcome == GetStationOutcome::Cancelled && !ran;
       }},
      {"last mean value", [](Bench& b) { return QueryLastMean(b.rt, b.store, b.language, b.station, b.modem).empty(); }},
      {"critical error",
       [](Bench& b) { return !QueryCriticalError(b.rt, b.language, b.station, b.modem).linkOpened; }},
      {"maintenance: set the clock",
       [](Bench& b) {
         return RunMaintenanceCommand(b.rt, b.language, b.current, MaintenanceCommand::SetClock, 47000.5).result == 0;
       }},
      {"maintenance: send the identity",
       [](Bench& b) {
         IdentityForm form = NewIdentityForm(47000.5);
         form.link = b.TcpLink();
         return MLIDENTITAET_SendIdentity(b.rt, b.language, form).result == 0;
       }},
      {"maintenance: fetch the identity",
       [](Bench& b) {
         IdentityForm form = NewIdentityForm(47000.5);
         form.link = b.TcpLink();
         return MLIDENTITAET_FetchIdentity(b.rt, b.language, form).result == 0;
       }},
      {"transfer (LoggerSession)",
       [](Bench& b) {
         TransferContext context{b.rt, b.language, b.sensors, b.current.station, b.modem, {}, fs::temp_directory_path()};
         return IdentifyLogger(context, b.window) != TransferOutcome::Done;
       }},
      {"command line (RunOnLogger)",
       [](Bench& b) {
         bool ran = false;
         // return ran = true sets the flag and returns true in one expression, so the callback
         // would report success if it were ever reached.
         const cli::LoggerCommand command{"test", [&](const Runtime&, CommSettings&) { return ran = true; }, {}};
         return cli::RunOnLogger(b.rt, b.TcpLink(), command, b.language) == 130 && !ran;
       }},
  };
  // Each run uses a fresh Bench, since the clock, flags and connection counters belong to the
  // instance and would carry over otherwise.
  for (const bool hostSilent : {false, true}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (hostSilent ? ", host silent" : ", slow host");
      Bench b(hostSilent);
      EXPECT_TRUE(c.run(b)) << name;
      // The elapsed virtual time must lie between 1000 and 1100 ms: at least until the cancel, and
      // at most 100 ms after it.
      EXPECT_GE(b.s.base.clock.ElapsedMs(), kCancelAtMs) << name;
      EXPECT_LE(b.s.base.clock.ElapsedMs(), kCancelAtMs + 100) << name;
      // Exactly one connect attempt is made, and it is abandoned; a retry would show up as
      // connectCalls 2.
      EXPECT_EQ(b.s.base.tcp.connectCalls, 1u) << name;
      EXPECT_EQ(b.s.base.tcp.abandonedAttempts, 1) << name;
      EXPECT_TRUE(b.connection->sent.empty()) << name;
      EXPECT_TRUE(b.s.ui.messages.empty()) << name;  // no port message: the user cancelled
      // Both flags must be reset, or the next procedure would start busy or already cancelled.
      EXPECT_FALSE(b.s.base.flags.LinkBusy) << name;
      EXPECT_FALSE(b.s.base.flags.CancelRequested) << name;
    }
  }
}

// With a 300 ms connect, the link opens before the 1000 ms cancel. The clock stands at exactly 300
// because nothing waits after the open, and LinkBusy stays set while the link is open.
TEST(StationLinkCancel, AConnectThatEndsBeforeTheCancelOpensTheLink) {
  Bench b(false);
  b.s.base.tcp.connectMs = 300;
  StationLink link(b.rt, b.station, b.modem);
  EXPECT_EQ(link.Open(), LinkOpenResult::Open);
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(b.s.base.clock.ElapsedMs(), 300u);
  EXPECT_TRUE(b.s.base.flags.LinkBusy);
}

}  // namespace
}  // namespace kelmos::test
