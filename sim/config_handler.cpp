/*
 * Dispatches configuration and control commands by the message's first byte, reading or writing
 * the state's configuration image. Set commands go through StoreRecord, which checks the padded
 * length and then copies the record. Numbered records first take their index from the second byte.
 * Get commands return the stored bytes unchanged. Restart and reset need a fixed text after the
 * code, and card commands are refused without a card. An unknown code yields nothing, so the
 * caller can try its other handlers.
 */
#include "config_handler.h"

#include <algorithm>

#include "link/snap_codec.h"

namespace kelmos::sim {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kStatusMark = 0x17;

CommandOutcome Refused() { return CommandOutcome{kAckNegative, {}, false}; }

// The reply carries a positive ACK only when the request asked for one; otherwise it carries no
// ACK.
CommandOutcome Done(std::uint8_t requestAck, Bytes data = {}, bool changed = false) {
  return CommandOutcome{requestAck == kAckRequest ? std::uint8_t{kAckPositive} : std::uint8_t{kAckNone},
                        std::move(data), changed};
}

// The PC pads a message with blanks up to the next SNAP data size, so the true length of
// a message is known only as far as that: it must fill exactly the data size a message of
// the expected length travels in, with nothing but blanks after it.
bool HasLength(ByteView message, std::size_t expected) {
  // A message one padding step too long or too short is refused even when its leading bytes are
  // right. So is one with a non-blank byte after the expected length.
  if (message.size() != SnapDataSize(SnapNdbForLength(expected))) return false;
  return std::all_of(message.begin() + static_cast<std::ptrdiff_t>(expected), message.end(),
                     [](std::uint8_t b) { return b == kBlank; });
}

// The message is the code followed by the text, padded as above.
bool HasText(ByteView message, std::string_view text) {
  return HasLength(message, 1 + text.size()) && std::equal(text.begin(), text.end(), message.begin() + 1);
}

// Record number byte in 1..count, as an index from 0.
std::optional<std::size_t> RecordIndex(ByteView message, std::size_t count) {
  // With Count 10, byte 1 gives index 0 and byte 10 gives index 9. A byte of 0 or 11 is refused,
  // and so is a message holding only the code.
  if (message.size() < 2 || message[1] < 1 || message[1] > count) return std::nullopt;
  return static_cast<std::size_t>(message[1] - 1);
}

CommandOutcome StoreRecord(Bytes& target, ByteView message, std::size_t offset, std::size_t size,
                           std::uint8_t requestAck) {
  // The record starts after the header (offset 1 after the code, 2 after code and number). Header
  // plus record must fill the padded size. A refusal leaves target untouched.
  if (!HasLength(message, offset + size)) return Refused();
  const auto from = message.begin() + static_cast<std::ptrdiff_t>(offset);
  // assign replaces the old record completely. The outcome reports a state change so the caller
  // can save it.
  target.assign(from, from + static_cast<std::ptrdiff_t>(size));
  return Done(requestAck, {}, true);
}

template <std::size_t Count>
CommandOutcome StoreNumbered(std::array<Bytes, Count>& targets, ByteView message, std::size_t size,
                             std::uint8_t requestAck) {
  const auto index = RecordIndex(message, Count);
  if (!index) return Refused();
  return StoreRecord(targets[*index], message, 2, size, requestAck);
}

template <std::size_t Count>
CommandOutcome ReadNumbered(const std::array<Bytes, Count>& records, ByteView message, std::uint8_t requestAck) {
  const auto index = RecordIndex(message, Count);
  if (!index) return Refused();
  return Done(requestAck, records[*index]);
}

// A restart brings the station number of the stored station record into effect.
CommandOutcome Restart(LoggerState& state, ByteView message, std::uint8_t requestAck) {
  if (!HasText(message, kRestartText)) return Refused();
  // The number is read from the stored station record, which a prior set-station command may have
  // changed. The factory identity is not used here.
  state.address = ReadU16LE(state.config.station, CfgStationFields::kStationNumber);
  return Done(requestAck, {}, true);
}

CommandOutcome Reset(LoggerState& state, const StationIdentity& factory, ByteView message, std::uint8_t requestAck) {
  if (!HasText(message, kResetText)) return Refused();
  // Only the configuration and the address return to factory values. Mean data, rain files, the
  // card flag and the critical error stay as they were.
  state.config = FactoryImage(factory);
  state.address = factory.number;
  return Done(requestAck, {}, true);
}

CommandOutcome CardCommand(const LoggerState& state, bool wellFormed, std::uint8_t requestAck) {
  // wellFormed is decided by the caller: clearing the card needs its text, writing the
  // configuration to the card needs the bare code. Neither changes any state here.
  if (!wellFormed || !state.card) return Refused();
  return Done(requestAck);
}

}  // namespace

std::optional<CommandOutcome> HandleConfigCommand(LoggerState& state, const StationIdentity& factory,
                                                  ByteView message, std::uint8_t requestAck) {
  if (message.empty()) return std::nullopt;
  ConfigImage& config = state.config;
  switch (message[0]) {
    case kCmdSetIdentity: return StoreRecord(config.identity, message, 1, kCfgIdentitySize, requestAck);
    case kCmdGetIdentity: return Done(requestAck, config.identity);
    case kCmdSetStation: return StoreRecord(config.station, message, 1, kCfgStationSize, requestAck);
    case kCmdGetStation: return Done(requestAck, config.station);
    case kCmdSetModule: return StoreNumbered(config.modules, message, kCfgModuleSize, requestAck);
    case kCmdGetModule: return ReadNumbered(config.modules, message, requestAck);
    case kCmdSetVirtual: return StoreNumbered(config.virtuals, message, kCfgVirtualSize, requestAck);
    case kCmdGetVirtual: return ReadNumbered(config.virtuals, message, requestAck);
    case kCmdSetChannelInfo: return StoreNumbered(config.channels, message, kCfgChannelInfoSize, requestAck);
    case kCmdGetChannelInfo: return ReadNumbered(config.channels, message, requestAck);
    case kCmdSetPrecipitation:
      return StoreRecord(config.precipitation, message, 1, kCfgPrecipitationSize, requestAck);
    case kCmdGetPrecipitation: return Done(requestAck, config.precipitation);
    case kCmdRestart: return Restart(state, message, requestAck);
    case kCmdReset: return Reset(state, factory, message, requestAck);
    case kCmdClearCard: return CardCommand(state, HasText(message, kClearCardText), requestAck);
    case kCmdWriteConfigToCard: return CardCommand(state, HasLength(message, 1), requestAck);
    // The reply is two bytes: the status mark, then the current critical-error number.
    case kCmdCriticalError: return Done(requestAck, Bytes{kStatusMark, state.criticalError});
    default: return std::nullopt;
  }
}

}  // namespace kelmos::sim
