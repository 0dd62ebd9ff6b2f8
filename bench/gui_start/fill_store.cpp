// kelmos-bench-fill DIR STATIONS SENSORS: a data directory for measuring the desktop
// program's start: the given numbers of station and sensor definitions in the local
// record files (through the record store, as the program writes them), German as the
// stored language and the first station as the current one.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "shell/app_state.h"
#include "shell/startup.h"
#include "store/tsunami.h"

namespace {

// Formats the stem and a zero-padded number, then pads with spaces or cuts to keyLength, so
// "Station", 42 gives "Station 00042" followed by spaces up to the key length.
std::string NumberedName(const char* stem, int number, int keyLength) {
  char name[40];
  std::snprintf(name, sizeof name, "%s %05d", stem, number);
  std::string key = name;
  key.resize(static_cast<std::size_t>(keyLength), ' ');
  return key;
}

// Inserts the stations first and then the sensors, one store call each, and returns false at the
// first insert whose status is not kStoreOk, skipping the language and workstation steps.
bool Fill(const kelmos::Runtime& rt, kelmos::AppState& app, const std::filesystem::path& dir, int stations,
          int sensors) {
  int status = 0;
  for (int n = 1; n <= stations; ++n) {
    kelmos::StationRecord station;
    kelmos::Init_Station(station, rt.clock);
    const std::string key = NumberedName("Station", n, kelmos::kStationKeyLength);
    station.SetName(key);
    // The number wraps at 10000 (10001 gives 1), so station numbers repeat in large fills while
    // the names stay distinct.
    station.SetConfiguredStationNumber(static_cast<std::int16_t>(n % 10000));
    kelmos::TDS_Station(*app.store, kelmos::kOpInsert, station.bytes, key, status);
    if (status != kelmos::kStoreOk) return false;
  }
  for (int n = 1; n <= sensors; ++n) {
    kelmos::SensorRecord sensor;
    kelmos::Init_Sensor(sensor);
    const std::string key = NumberedName("Sensor", n, kelmos::kSensorKeyLength);
    sensor.SetName(key);
    kelmos::TDS_Sensor(*app.store, kelmos::kOpInsert, sensor.bytes, key, status);
    if (status != kelmos::kStoreOk) return false;
  }
  app.language.SetCurrent(std::string(kelmos::kGermanLanguage));
  app.language.GetSetLanguage(1, rt.debug);
  // This is the first station's name without the space padding of its store key.
  app.workstation.record.SetCurrentStationName("Station 00001");
  kelmos::GetSetArbeitsplatz(rt, *app.store, app.language, app.workstation, app.current, 1, dir);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kelmos-bench-fill DIR STATIONS SENSORS\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  kelmos::SystemClock clock;
  kelmos::SilentFrontEnd ui;
  kelmos::RunFlags flags;
  kelmos::DebugOutput debug;
  kelmos::PosixSerialOpener serial(dir);
  kelmos::PosixTcpConnector tcp;
  const kelmos::Runtime rt{clock, ui, flags, debug, serial, tcp};
  kelmos::AppState app(dir, kelmos::SourceLanguageDirectory());
  // The store in app exists only after OpenSession succeeds; CloseSession is called whether or not
  // Fill succeeded.
  if (!kelmos::OpenSession(rt, app, kelmos::SessionSetup{}, dir)) return 1;
  // atoi gives 0 for a non-numeric count, and the matching loop then inserts nothing.
  const bool filled = Fill(rt, app, dir, std::atoi(argv[2]), std::atoi(argv[3]));
  kelmos::CloseSession(app);
  return filled ? 0 : 1;
}
