#pragma once
// The desktop program's command line:
//   kelmos-commander [--data-dir DIR] [--demo-logger HOST:PORT] [--quit-when-shown] [HD] [DEBUG]
// "HD" and "DEBUG" are whole arguments in any letter case.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/demo_station.h"

namespace kelmos::gui {

struct CommandLine {
  std::optional<std::filesystem::path> dataDir;
  std::optional<DemoLogger> demoLogger;
  bool quitWhenShown = false;  // measurement: report start-up time and memory once shown, then end
  std::vector<std::string> arguments;
  std::string error;  // not empty: the command line is wrong, and why
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr const char* kCommandLineUsage =
    "usage: kelmos-commander [--data-dir DIR] [--demo-logger HOST:PORT] [--quit-when-shown] [HD] [DEBUG]";

}  // namespace kelmos::gui
