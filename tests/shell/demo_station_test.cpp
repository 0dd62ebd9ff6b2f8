// The run script's demonstration station: added once, pointing at the port server, and
// never in place of the user's own station or choice.
#include "shell/demo_station.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "model/station_record.h"
#include "shell/startup.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

// Both host and port are required, and the port must be digits only and lie between 1 and 65535,
// so 0 and 65536 fail at the two ends of that range.
TEST(DemoLoggerAddress, IsHostColonPort) {
  const auto parsed = ParseDemoLogger("127.0.0.1:47001");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->host, "127.0.0.1");
  EXPECT_EQ(parsed->port, 47001);
  for (const char* bad : {"127.0.0.1", ":47001", "host:", "host:0", "host:65536", "host:12x", "host:-5"})
    EXPECT_FALSE(ParseDemoLogger(bad).has_value()) << bad;
}

// Opens a session over an in-memory store, so the demonstration station is stored and read in
// memory only.
struct Session {
  // A folder of this test's own: CTest runs the tests of this program in parallel processes.
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                              ("demo_station_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  test::ScriptedRuntime env;
  AppState app{dir, {}};
  Session() {
    SessionSetup setup;
    setup.makeClient = [](const Runtime&, bool, const std::string&, const ServerLogin&) {
      return std::make_unique<test::MemoryStoreClient>();
    };
    std::filesystem::create_directories(dir);
    // Removes any workstation file, so every session starts without a saved current station.
    std::filesystem::remove(dir / kWorkstationFileName);
    EXPECT_TRUE(OpenSession(env.rt, app, setup, dir));
  }
  // Reads a station back by its key, the name padded with blanks to kStationKeyLength, and fails
  // the test if the store does not find it.
  StationRecord Stored(std::string_view name) {
    StationRecord station;
    std::string key(name);
    key.resize(kStationKeyLength, ' ');
    int status = -1;
    TDS_Station(*app.store, kOpGetEqual, station.bytes, key, status);
    EXPECT_EQ(status, kStoreOk) << name;
    return station;
  }
};

TEST(DemoStation, FirstRunAddsATcpStationAndMakesItCurrent) {
  Session s;
  // The third value becomes the station number. Port 0 together with host and port makes the
  // station reach the logger over TCP instead of a serial port.
  const DemoLogger logger{"127.0.0.1", 47001, 1};
  EXPECT_EQ(AddDemoStation(s.env.rt, s.app, logger, s.dir), DemoStation::Created);
  const StationRecord stored = s.Stored("DEMO-LOGGER");
  EXPECT_EQ(stored.PcPort(), 0);
  EXPECT_EQ(stored.HostName(), "127.0.0.1");
  EXPECT_EQ(stored.HostPort(), 47001);
  EXPECT_EQ(stored.ConfiguredStationNumber(), 1);
  EXPECT_EQ(stored.StationType(), 1) << "a KELMOS 112";
  EXPECT_EQ(stored.SensorName(0), "DEMO Niederschlag");
  EXPECT_EQ(stored.SensorName(7), "DEMO Globalstrahlung");
  // Sensors 0 to 7 carry demonstration names, and the first unused sensor, 8, shows "---".
  EXPECT_EQ(stored.SensorName(8), "---");
  EXPECT_EQ(s.app.workstation.record.CurrentStationName(), "DEMO-LOGGER");
  EXPECT_EQ(s.app.current.station.Name(), "DEMO-LOGGER");
  ASSERT_FALSE(s.env.ui.labels.empty());
  EXPECT_EQ(s.env.ui.labels.back().text, "Station:    DEMO-LOGGER");
}

TEST(DemoStation, KeepsTheUsersDefinitionAndCurrentStation) {
  Session s;
  StationRecord own;
  own.SetName("DEMO-LOGGER");
  own.SetHostName("logger.example");
  own.SetHostPort(4001);
  int status = -1;
  // "DEMO-LOGGER" is 11 characters, and 21 blanks pad it to the 32-character key Stored uses.
  TDS_Station(*s.app.store, kOpInsert, own.bytes, std::string("DEMO-LOGGER").append(21, ' '), status);
  ASSERT_EQ(status, kStoreOk);
  ASSERT_TRUE(s.app.workstation.record.SetCurrentStationName("Zugspitze"));

  // AlreadyThere leaves the stored host and port, the user's current station and the workstation
  // file untouched.
  EXPECT_EQ(AddDemoStation(s.env.rt, s.app, {"127.0.0.1", 47001, 1}, s.dir), DemoStation::AlreadyThere);
  EXPECT_EQ(s.Stored("DEMO-LOGGER").HostName(), "logger.example");
  EXPECT_EQ(s.Stored("DEMO-LOGGER").HostPort(), 4001);
  EXPECT_EQ(s.app.workstation.record.CurrentStationName(), "Zugspitze");
  EXPECT_FALSE(std::filesystem::exists(s.dir / kWorkstationFileName));
}

}  // namespace
}  // namespace kelmos
