// The two generic configuration exchanges and the record setters and getters built on them.
#include "commands/config_commands.h"

#include <algorithm>
#include <exception>
#include <span>

#include "commands/exchange.h"
#include "link/link.h"
#include "link/snap_codec.h"

namespace kelmos {

namespace {

// With an ACK requested, RunAttempt treats any reply whose ACK is not the positive one as a
// failure; attempts are spaced by kAttemptPauseMs.
ExchangeRules AcknowledgedWithPause() {
  ExchangeRules rules;
  rules.ackRequest = kAckRequest;
  rules.pauseBetweenAttempts = true;
  return rules;
}

// No acknowledgement is requested, so any reply that is read counts as success.
ExchangeRules QueryWithPause() {
  ExchangeRules rules;
  rules.ackRequest = kAckNone;
  rules.pauseBetweenAttempts = true;
  return rules;
}

// Code byte, optional record number, then the record's bytes unchanged.
Bytes RecordMessage(std::uint8_t code, std::span<const std::uint8_t> record) {
  // For the station record this gives 1 + 298 = 299 bytes, code 3 first.
  Bytes message{code};
  message.insert(message.end(), record.begin(), record.end());
  return message;
}

// Module record 2 gives code 5, byte 2, then 552 record bytes: 554 in all. The number is not
// range-checked here.
Bytes NumberedRecordMessage(std::uint8_t code, std::uint8_t number, std::span<const std::uint8_t> record) {
  Bytes message{code, number};
  message.insert(message.end(), record.begin(), record.end());
  return message;
}

int SendRecord(const Runtime& rt, CommSettings& cs, const Bytes& message, const char* procedure) {
  try {
    // Only kSendAccepted maps to 1; refused, cancelled and lost replies all become 0.
    return ML_SendKonfiguration(rt, cs, message) == kSendAccepted ? 1 : 0;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), procedure);
    return 0;
  }
}

// Copies the first record.size() bytes of the reply; a shorter reply leaves the record alone.
int GetRecord(const Runtime& rt, CommSettings& cs, const Bytes& request, std::span<std::uint8_t> record,
              const char* procedure) {
  try {
    Bytes reply;
    // A reply longer than the record is accepted and its extra bytes are dropped.
    if (ML_GetKonfiguration(rt, cs, request, reply) != 1 || reply.size() < record.size()) return 0;
    std::copy_n(reply.begin(), record.size(), record.begin());
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), procedure);
    return 0;
  }
}

}  // namespace

int ML_SendKonfiguration(const Runtime& rt, CommSettings& cs, ByteView message) {
  try {
    const ExchangeOutcome out = RunExchange(rt, cs, message, AcknowledgedWithPause());
    // On failure the ACK of the last attempt is passed on: 0 when its send or read failed, the
    // logger's own value when it answered otherwise, or the requested value when a cancel came
    // before any reply.
    return out.ok ? kSendAccepted : out.ack;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_SendKonfiguration");
    // An exception reports as a lost reply.
    return kSendLostReply;
  }
}

int ML_GetKonfiguration(const Runtime& rt, CommSettings& cs, ByteView request, Bytes& reply) {
  try {
    ExchangeOutcome out = RunExchange(rt, cs, request, QueryWithPause());
    if (!out.ok) return 0;
    // Assigned only on success, so a failed query leaves the caller's reply untouched.
    reply = std::move(out.reply);
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_GetKonfiguration");
    return 0;
  }
}

int ML_Set_Identitat(const Runtime& rt, CommSettings& cs, const CfgIdentityBytes& record) {
  try {
    // A refused identity stops here, without a restart.
    if (SendRecord(rt, cs, RecordMessage(kCmdSetIdentity, record), "ML_Set_Identitat") != 1) return 0;
    // The logger takes a new identity only when it starts again.
    ComSleepMS(rt, cs, kIdentityRestartPauseMs);
    // The result is the restart's, so 1 only when both the identity and the restart were
    // acknowledged.
    return ML_Restart(rt, cs);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Set_Identitat");
    return 0;
  }
}

int ML_Set_Station(const Runtime& rt, CommSettings& cs, const CfgStationBytes& record) {
  return SendRecord(rt, cs, RecordMessage(kCmdSetStation, record), "ML_Set_Station");
}

int ML_Set_Niederschlag(const Runtime& rt, CommSettings& cs, const CfgPrecipitationBytes& record) {
  return SendRecord(rt, cs, RecordMessage(kCmdSetPrecipitation, record), "ML_Set_Niederschlag");
}

int ML_Set_Messmodul(const Runtime& rt, CommSettings& cs, const CfgModuleBytes& record, std::uint8_t module) {
  return SendRecord(rt, cs, NumberedRecordMessage(kCmdSetModule, module, record), "ML_Set_Messmodul");
}

int ML_Set_Virtuell(const Runtime& rt, CommSettings& cs, const CfgVirtualBytes& record, std::uint8_t number) {
  return SendRecord(rt, cs, NumberedRecordMessage(kCmdSetVirtual, number, record), "ML_Set_Virtuell");
}

int ML_Set_Hauptmodul(const Runtime& rt, CommSettings& cs, const CfgChannelInfoBytes& record, std::uint8_t channel) {
  return SendRecord(rt, cs, NumberedRecordMessage(kCmdSetChannelInfo, channel, record), "ML_Set_Hauptmodul");
}

int ML_Get_Identitat(const Runtime& rt, CommSettings& cs, CfgIdentityBytes& record) {
  // Getters send the code and, for numbered records, the number; the record is taken from the
  // start of the reply, here its first 128 bytes.
  return GetRecord(rt, cs, Bytes{kCmdGetIdentity}, record, "ML_Get_Identitat");
}

int ML_Get_Station(const Runtime& rt, CommSettings& cs, CfgStationBytes& record) {
  return GetRecord(rt, cs, Bytes{kCmdGetStation}, record, "ML_Get_Station");
}

int ML_Get_Niederschlag(const Runtime& rt, CommSettings& cs, CfgPrecipitationBytes& record) {
  return GetRecord(rt, cs, Bytes{kCmdGetPrecipitation}, record, "ML_Get_Niederschlag");
}

int ML_Get_Messmodul(const Runtime& rt, CommSettings& cs, CfgModuleBytes& record, std::uint8_t module) {
  // The module number travels as the second byte of the request.
  return GetRecord(rt, cs, Bytes{kCmdGetModule, module}, record, "ML_Get_Messmodul");
}

int ML_Get_Virtuell(const Runtime& rt, CommSettings& cs, CfgVirtualBytes& record, std::uint8_t number) {
  return GetRecord(rt, cs, Bytes{kCmdGetVirtual, number}, record, "ML_Get_Virtuell");
}

int ML_Get_Hauptmodul(const Runtime& rt, CommSettings& cs, CfgChannelInfoBytes& record, std::uint8_t channel) {
  return GetRecord(rt, cs, Bytes{kCmdGetChannelInfo, channel}, record, "ML_Get_Hauptmodul");
}

}  // namespace kelmos
