#pragma once
// The demonstration station of the run script: a station that reaches a simulated logger
// through its TCP port server, a KELMOS 112 storing every 10 minutes, with its channels
// assigned to a small set of demonstration sensors ("DEMO ..."). A demonstration station
// of an earlier run (one reaching a logger on this computer) is brought up to date: its
// link and channels; one that reaches another host is the user's and stays as it is. Demo
// sensors are added only where no sensor of their name exists. The station becomes the
// current one only when the workstation has none, so a user's choice is never replaced.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime.h"
#include "shell/app_state.h"

namespace kelmos {

inline constexpr std::string_view kDemoStationName = "DEMO-LOGGER";

struct DemoLogger {
  std::string host;
  std::int32_t port = 0;
  std::int16_t stationNumber = 1;
};

// "HOST:PORT" with a port of 1..65535; nothing when the text is not of that form.
std::optional<DemoLogger> ParseDemoLogger(std::string_view text);

enum class DemoStation { Created, Refreshed, AlreadyThere, Failed };

// Needs an open session. Writes KELMOS.WRK of workDir (mode 1) only when it chose the
// demo station as the current one.
DemoStation AddDemoStation(const Runtime& rt, AppState& app, const DemoLogger& logger,
                           const std::filesystem::path& workDir);

}  // namespace kelmos
