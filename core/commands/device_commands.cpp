// Control commands (restart, factory reset, card erase, configuration to card) and the
// short identification of the attached logger.
#include <algorithm>
#include <exception>

#include "commands/clock_commands.h"
#include "base/cp1252.h"
#include "commands/config_commands.h"

namespace kelmos {

namespace {

Bytes TextCommand(std::uint8_t code, std::string_view text) {
  Bytes message{code};
  message.insert(message.end(), text.begin(), text.end());
  return message;
}

int SendControl(const Runtime& rt, CommSettings& cs, const Bytes& message, const char* procedure) {
  try {
    return ML_SendKonfiguration(rt, cs, message) == kSendAccepted ? 1 : 0;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), procedure);
    return 0;
  }
}

// Doubles the reply time-out while it lives and gives the caller's value back on every way out.
class DoubledTimeout {
 public:
  explicit DoubledTimeout(CommSettings& cs) : cs_(cs), saved_(cs.TimeoutSeconds) { cs_.TimeoutSeconds = saved_ * 2; }
  ~DoubledTimeout() { cs_.TimeoutSeconds = saved_; }
  DoubledTimeout(const DoubledTimeout&) = delete;
  DoubledTimeout& operator=(const DoubledTimeout&) = delete;

 private:
  CommSettings& cs_;
  int saved_;
};

// The zero-terminated name field, trimmed of blanks at both ends, as UTF-8 (the logger
// keeps it in Windows-1252, the program compares and shows UTF-8).
std::string StationName(ByteView record) {
  const ByteView field = record.subspan(CfgStationFields::kStationName, CfgStationFields::kStationNameWidth);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return Cp1252ToUtf8(TrimBlanks(std::string(field.begin(), end)));
}

}  // namespace

int ML_Restart(const Runtime& rt, CommSettings& cs) {
  // A restarting logger may answer late.
  const DoubledTimeout longer(cs);
  return SendControl(rt, cs, TextCommand(kCmdRestart, kRestartText), "ML_Restart");
}

int ML_Reset(const Runtime& rt, CommSettings& cs) {
  return SendControl(rt, cs, TextCommand(kCmdReset, kResetText), "ML_Reset");
}

int ML_Clear_CF(const Runtime& rt, CommSettings& cs) {
  return SendControl(rt, cs, TextCommand(kCmdClearCard, kClearCardText), "ML_Clear_CF");
}

int ML_Write_CFG(const Runtime& rt, CommSettings& cs) {
  return SendControl(rt, cs, Bytes{kCmdWriteConfigToCard}, "ML_Write_CFG");
}

int ML_Get_StationsInfo(const Runtime& rt, CommSettings cs, std::string& name, std::uint16_t& number,
                        double& configTime) {
  try {
    cs.WakeUp = 1;
    ML_WakeUp(rt, cs);
    Bytes reply;
    if (ML_GetKonfiguration(rt, cs, Bytes{kCmdGetStation}, reply) != 1 || reply.size() < kCfgStationSize) return 0;
    name = StationName(reply);
    number = static_cast<std::uint16_t>(ReadI16LE(reply, CfgStationFields::kStationNumber));
    configTime = ReadF64LE(reply, CfgStationFields::kConfigTime);
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_StationsInfo");
    return 0;
  }
}

}  // namespace kelmos
