#pragma once
// Sizes and command codes of the logger's configuration records as they travel in the
// configuration commands: the record bytes go unchanged, behind the command code and,
// where a logger holds several records of a kind, the record number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelmos {

inline constexpr std::size_t kCfgIdentitySize = 128;
inline constexpr std::size_t kCfgStationSize = 298;
inline constexpr std::size_t kCfgModuleSize = 552;
inline constexpr std::size_t kCfgVirtualSize = 155;
inline constexpr std::size_t kCfgChannelInfoSize = 99;
inline constexpr std::size_t kCfgPrecipitationSize = 99;

inline constexpr int kCfgModuleCount = 2;        // modules 1 and 2
inline constexpr int kCfgVirtualCount = 10;      // virtual channels 1..10
inline constexpr int kCfgChannelInfoCount = 34;  // logger channels 1..34

using CfgIdentityBytes = std::array<std::uint8_t, kCfgIdentitySize>;
using CfgStationBytes = std::array<std::uint8_t, kCfgStationSize>;
using CfgModuleBytes = std::array<std::uint8_t, kCfgModuleSize>;
using CfgVirtualBytes = std::array<std::uint8_t, kCfgVirtualSize>;
using CfgChannelInfoBytes = std::array<std::uint8_t, kCfgChannelInfoSize>;
using CfgPrecipitationBytes = std::array<std::uint8_t, kCfgPrecipitationSize>;

enum ConfigCommandCode : std::uint8_t {
  kCmdRestart = 0,
  kCmdSetIdentity = 1,
  kCmdGetIdentity = 2,
  kCmdSetStation = 3,
  kCmdGetStation = 4,
  kCmdSetModule = 5,
  kCmdGetModule = 6,
  kCmdSetVirtual = 7,
  kCmdGetVirtual = 8,
  kCmdSetChannelInfo = 9,
  kCmdGetChannelInfo = 10,
  kCmdSetPrecipitation = 11,
  kCmdGetPrecipitation = 12,
  kCmdCriticalError = 24,
  kCmdClearCard = 204,
  kCmdWriteConfigToCard = 205,
  kCmdReset = 255,
};

// Texts that follow the code of the control commands.
inline constexpr std::string_view kRestartText = "RESTART";
inline constexpr std::string_view kResetText = "RESET";
inline constexpr std::string_view kClearCardText = "CLEAR_CF";

// Fields of the station record that identify a logger.
inline constexpr std::size_t kCfgStationTimeOffset = 0;    // F64, OLE date
inline constexpr std::size_t kCfgStationNumberOffset = 8;  // I16
inline constexpr std::size_t kCfgStationNameOffset = 10;   // zero-terminated text 33
inline constexpr std::size_t kCfgStationNameField = 33;

}  // namespace kelmos
