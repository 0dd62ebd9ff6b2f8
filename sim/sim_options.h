#pragma once
// The command line of kelmos-sim:
//   kelmos-sim [--tcp PORT] [--pty] [--station N] [--name NAME] [--clock-offset SECONDS]
//              [--reply-delay MS]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmos::sim {

struct SimOptions {
  std::optional<std::uint16_t> tcpPort;  // 0: an ephemeral port
  bool pty = false;
  std::uint16_t station = 1;
  std::string name = "KELMOS-SIM";
  double clockOffsetSeconds = 0.0;
  std::uint32_t replyDelayMs = 0;
};

struct ParsedOptions {
  std::optional<SimOptions> options;  // empty on an error
  std::string error;                  // what was wrong, for standard error
};

ParsedOptions ParseSimOptions(const std::vector<std::string>& args);

inline constexpr const char* kSimUsage =
    "usage: kelmos-sim [--tcp PORT] [--pty] [--station N] [--name NAME] "
    "[--clock-offset SECONDS] [--reply-delay MS]";

}  // namespace kelmos::sim
