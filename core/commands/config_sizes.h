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

// Field offsets of the station record (kCfgStationSize bytes): the configuration records,
// the commands that identify a logger and the simulated logger all read them from here.
// "Width" is the size of a text field; zero-terminated texts hold one character less.
struct CfgStationFields {
  static constexpr int kSetCode = kCmdSetStation, kGetCode = kCmdGetStation;
  static constexpr std::size_t kConfigTime = 0;  // F64, OLE date
  static constexpr std::size_t kStationNumber = 8;  // I16
  static constexpr std::size_t kStationName = 10, kStationNameWidth = 33;
  static constexpr std::size_t kTimeHandling = 43;
  static constexpr std::size_t kCom1Baud = 44;
  static constexpr std::size_t kCom1Handshake = 45;
  static constexpr std::size_t kCom2Baud = 46;
  static constexpr std::size_t kOperatingMode = 47;
  static constexpr std::size_t kRelayMode = 48;
  static constexpr std::size_t kSwitchIntervalHours = 49;
  static constexpr std::size_t kSwitchOnHour = 50;
  static constexpr std::size_t kSwitchOnMinutes = 51;
  static constexpr std::size_t kRunOnMinutes = 52;
  static constexpr std::size_t kRainStartAlarm = 53;
  static constexpr std::size_t kRainStartReset = 54;
  static constexpr std::size_t kRainEndAlarm = 56;
  static constexpr std::size_t kRainEndDelay = 57;
  static constexpr std::size_t kAmountAlarm1 = 59;
  static constexpr std::size_t kAmount1 = 60;
  static constexpr std::size_t kPeriod1 = 64;
  static constexpr std::size_t kReset1 = 66;
  static constexpr std::size_t kAmountAlarm2 = 68;
  static constexpr std::size_t kAmount2 = 69;
  static constexpr std::size_t kPeriod2 = 73;
  static constexpr std::size_t kReset2 = 75;
  static constexpr std::size_t kAlarmSystem = 77;
  static constexpr std::size_t kLoggerCode = 78, kLoggerCodeWidth = 5;
  static constexpr std::size_t kSolarPlusCapable = 83;
  static constexpr std::size_t kSolarPlus = 84;
  static constexpr std::size_t kSwitchOnPause = 85;
  static constexpr std::size_t kAlarmMaxConnectTime = 86;
  static constexpr std::size_t kAlarmConnectPause = 87;
  static constexpr std::size_t kAlarmMaxRedial = 88;
  static constexpr std::size_t kAlarmCommandPause = 89;
  static constexpr std::size_t kAlarmDialPause = 90;
  static constexpr std::size_t kModemCommandWidth = 32;  // reset, init 1..3 and dial
  static constexpr std::size_t kAlarmModemReset = 91;
  static constexpr std::size_t kAlarmModemInit = 123;    // 3 entries
  static constexpr std::size_t kAlarmDialCommand = 219;
  static constexpr std::size_t kAlarmPhoneWidth = 21;
  static constexpr std::size_t kAlarmPhone1 = 251;
  static constexpr std::size_t kAlarmPhone2 = 272;
  static constexpr std::size_t kTypeCode = 293;
  static constexpr std::size_t kConstant294 = 294;
  static constexpr std::size_t kConstant295 = 295;
  static constexpr std::size_t kMeanIntervalMinutes = 296;
  static constexpr std::size_t kStoreExtremes = 297;
};

}  // namespace kelmos
