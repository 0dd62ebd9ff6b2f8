#include "shell/demo_station.h"

#include <charconv>

#include "model/station_record.h"
#include "model/station_save.h"
#include "store/record_store_client.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

StationRecord DemoStationRecord(const Runtime& rt, const DemoLogger& logger) {
  StationRecord station;  // zero-filled, so the host fields start empty
  Init_Station(station, rt.clock);
  station.SetName(kDemoStationName);
  station.SetStationNumber(logger.stationNumber);
  station.SetConfiguredStationNumber(logger.stationNumber);
  station.SetPcPort(0);  // port 0: through the TCP port server
  station.SetHostName(logger.host);
  station.SetHostPort(logger.port);
  return station;
}

}  // namespace

std::optional<DemoLogger> ParseDemoLogger(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view digits = text.substr(colon + 1);
  int port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
    return std::nullopt;
  DemoLogger logger;
  logger.host = std::string(text.substr(0, colon));
  logger.port = port;
  return logger;
}

DemoStation AddDemoStation(const Runtime& rt, AppState& app, const DemoLogger& logger,
                           const std::filesystem::path& workDir) {
  if (app.store == nullptr || !app.StoreOpen) return DemoStation::Failed;
  StationRecord station = DemoStationRecord(rt, logger);
  // A definition of that name is the user's: it is kept as it is.
  const StationSaved saved =
      InsertOrUpdateStation(*app.store, station, [](const StationRecord&, StationRecord&) { return false; });
  if (saved == StationSaved::Refused) return DemoStation::Failed;
  const DemoStation result = saved == StationSaved::Inserted ? DemoStation::Created : DemoStation::AlreadyThere;
  if (app.workstation.record.CurrentStationName().empty()) {
    app.workstation.record.SetCurrentStationName(kDemoStationName);
    GetSetArbeitsplatz(rt, *app.store, app.language, app.workstation, app.current, 1, workDir);
  }
  return result;
}

}  // namespace kelmos
