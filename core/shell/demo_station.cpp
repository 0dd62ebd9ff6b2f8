#include "shell/demo_station.h"

#include <charconv>

#include "model/station_record.h"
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

std::string StationKey() {
  std::string key(kDemoStationName);
  key.resize(kStationKeyLength, ' ');
  return key;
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
  StationRecord probe;
  int status = kStoreOk;
  TDS_Station(*app.store, kOpGetEqual, probe.bytes, StationKey(), status);
  DemoStation result = DemoStation::AlreadyThere;
  if (status != kStoreOk && status != kStoreKeyNotFound) return DemoStation::Failed;
  if (status == kStoreKeyNotFound) {
    TDS_Station(*app.store, kOpInsert, station.bytes, StationKey(), status);
    if (status != kStoreOk) return DemoStation::Failed;
    result = DemoStation::Created;
  }
  if (app.workstation.record.CurrentStationName().empty()) {
    app.workstation.record.SetCurrentStationName(kDemoStationName);
    GetSetArbeitsplatz(rt, *app.store, app.language, app.workstation, app.current, 1, workDir);
  }
  return result;
}

}  // namespace kelmos
