/*
 * Sets up a demonstration station with sensors for a logger reached over TCP. ParseDemoLogger
 * turns a "host:port" text into a DemoLogger. AddDemoStation inserts the station when its name is
 * free. For a new station, or a stored one still aimed at this computer's port server, it adds the
 * missing demo sensors and sets the station's link, type and channels through SetDefinition, under
 * the editor's rules. Last, when the workstation names no current station, it makes the demo
 * station current and writes KELMOS.WRK.
 */
#include "shell/demo_station.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "model/record_fields.h"
#include "model/sensor_cache.h"
#include "model/station_record.h"
#include "model/station_save.h"
#include "shell/definition_set.h"
#include "store/record_store_client.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

// A KELMOS 112: module I, so channels 1 to 12 take sensors.
constexpr const char* kDemoStationType = "StationType=1";

struct DemoSensor {
  int channel;  // 0: the reed contact of the precipitation gauge
  const char* name;
  const char* lcdName;
  // Unused slots of the array are null through aggregate initialisation and are skipped.
  std::array<const char*, 7> fields;  // further assignments; nullptr ends the list
};

// One sensor for each kind of input of the first module.
constexpr std::array kDemoSensors{
    DemoSensor{0, "DEMO Niederschlag", "Niederschlag",
               {"Designation=Niederschlag", "ShortName=RR", "Unit=mm", "Decimals=1", "ChannelType=2", "Processing=10"}},
    DemoSensor{1, "DEMO Lufttemperatur", "Temperatur",
               {"Designation=Lufttemperatur", "ShortName=TL", "Unit=Grad C", "Decimals=1", "ChannelType=0"}},
    DemoSensor{3, "DEMO Luftfeuchte", "Feuchte",
               {"Designation=Relative Feuchte", "ShortName=RF", "Unit=%", "Decimals=0", "ChannelType=1"}},
    DemoSensor{4, "DEMO Luftdruck", "Luftdruck",
               {"Designation=Luftdruck", "ShortName=LD", "Unit=hPa", "Decimals=1", "ChannelType=1"}},
    DemoSensor{5, "DEMO Windrichtung", "Windrichtung",
               {"Designation=Windrichtung", "ShortName=WR", "Unit=Grad", "Decimals=0", "ChannelType=1", "Processing=2"}},
    DemoSensor{7, "DEMO Globalstrahlung", "Strahlung",
               {"Designation=Globalstrahlung", "ShortName=GS", "Unit=W/m2", "Decimals=0", "ChannelType=4",
                "MeasuringRange=1"}},
    DemoSensor{9, "DEMO Windgeschwindigkeit", "Wind",
               {"Designation=Windgeschwindigkeit", "ShortName=WG", "Unit=m/s", "Decimals=1", "ChannelType=2",
                "Processing=3"}},
};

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

// A station reaching a port server on this computer: the demonstration's own.
bool ReachesThisComputer(const StationRecord& station) {
  const std::string host = station.HostName();
  // Only PC port 0 together with one of the three loopback host names counts; any other station of
  // the demo name is left as stored.
  return station.PcPort() == 0 && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

DefinitionSetContext SetContext(const Runtime& rt, AppState& app) {
  // Master mode is off, so the demo definitions pass the same protection rules as a user's own
  // changes.
  return DefinitionSetContext{rt, *app.store, app.language, app.vocabulary, false};
}

bool Stored(const SetOutcome& outcome) {
  return outcome.result == SetResult::Created || outcome.result == SetResult::Changed;
}

bool AddMissingDemoSensors(const Runtime& rt, AppState& app) {
  SensorCache stored;
  Load_All_Sensors(*app.store, stored);
  for (const DemoSensor& sensor : kDemoSensors) {
    bool present = false;
    // Sensor entries are numbered from 1. A demo sensor is missing when no stored sensor has
    // exactly its name.
    for (int i = 1; i <= static_cast<int>(stored.Count()) && !present; ++i)
      present = stored.Entry(i).Name() == sensor.name;
    if (present) continue;
    std::vector<std::string> fields;
    for (const char* field : sensor.fields)
      if (field != nullptr) fields.emplace_back(field);
    // The first sensor that cannot be stored ends the loop; the sensors stored before it stay.
    if (!Stored(SetDefinition(SetContext(rt, app), RecordKind::Sensor, sensor.name, fields))) return false;
  }
  return true;
}

std::vector<std::string> DemoLinkAssignments(const DemoLogger& logger) {
  return {"HostName=" + logger.host, "HostPort=" + std::to_string(logger.port)};
}

std::vector<std::string> DemoStationAssignments(const DemoLogger& logger) {
  std::vector<std::string> fields = DemoLinkAssignments(logger);
  fields.emplace_back(kDemoStationType);
  for (const DemoSensor& sensor : kDemoSensors) {
    // Each sensor gives two indexed assignments: channel 3 gives "SensorName[3]=DEMO Luftfeuchte"
    // and "LcdName[3]=Feuchte".
    const std::string channel = "[" + std::to_string(sensor.channel) + "]=";
    fields.push_back("SensorName" + channel + sensor.name);
    fields.push_back("LcdName" + channel + sensor.lcdName);
  }
  return fields;
}

}  // namespace

std::optional<DemoLogger> ParseDemoLogger(std::string_view text) {
  // The text is split at the last colon, so a host with colons keeps them: "::1:5000" gives host
  // "::1" and port 5000. An empty host (colon first) is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view digits = text.substr(colon + 1);
  int port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The port must be all digits with nothing after them, within 1..65535. Texts such as "80x", "0"
  // or "-5" are refused.
  if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
    return std::nullopt;
  DemoLogger logger;
  logger.host = std::string(text.substr(0, colon));
  logger.port = port;
  return logger;
}

DemoStation AddDemoStation(const Runtime& rt, AppState& app, const DemoLogger& logger,
                           const std::filesystem::path& workDir) {
  // Without an open store, nothing is attempted.
  if (app.store == nullptr || !app.StoreOpen) return DemoStation::Failed;
  StationRecord station = DemoStationRecord(rt, logger);
  bool demosOwn = false;
  // For a station of the demo name that is already stored, the callback notes in demosOwn whether
  // that station reaches this computer.
  const StationSaved saved = InsertOrUpdateStation(*app.store, station, [&](const StationRecord& stored, StationRecord&) {
    demosOwn = ReachesThisComputer(stored);
    return false;  // brought up to date below, field by field, with the editor's rules
  });
  if (saved == StationSaved::Refused) return DemoStation::Failed;
  const bool created = saved == StationSaved::Inserted;
  // A stored station of the demo name that points elsewhere is left untouched.
  if (created || demosOwn) {
    // Sensors of a demo name that the user changed may no longer fit their channel: then
    // the station gets its link at least.
    const bool sensors = AddMissingDemoSensors(rt, app);
    const DefinitionSetContext context = SetContext(rt, app);
    // The full set of assignments is tried only when every sensor was stored. When the sensors or
    // the full set fail, the link assignments alone are tried, and the result is Failed only when
    // those fail too.
    if ((!sensors || !Stored(SetDefinition(context, RecordKind::Station, kDemoStationName,
                                           DemoStationAssignments(logger)))) &&
        !Stored(SetDefinition(context, RecordKind::Station, kDemoStationName, DemoLinkAssignments(logger))))
      return DemoStation::Failed;
  }
  if (app.workstation.record.CurrentStationName().empty()) {
    app.workstation.record.SetCurrentStationName(kDemoStationName);
    // Mode 1 writes KELMOS.WRK and reloads the current station and modem, so the new name takes
    // effect at once.
    GetSetArbeitsplatz(rt, *app.store, app.language, app.workstation, app.current, 1, workDir);
  }
  // Created takes precedence over Refreshed, which is reported only for a stored station that
  // reached this computer.
  return created ? DemoStation::Created : demosOwn ? DemoStation::Refreshed : DemoStation::AlreadyThere;
}

}  // namespace kelmos
