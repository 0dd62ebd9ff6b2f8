/*
 * Serves the event-file commands using one buffer. Open copies the requested month's file into
 * open_ and answers its size as a 4-byte little-endian number, or a negative code for a card
 * problem. Block then hands out 512-byte slices of that copy. Open clears open_ first, so after a
 * failed or short open every block reply is empty.
 */
#include "event_handler.h"

#include <algorithm>

#include "link/snap_codec.h"

namespace kelmos::sim {

namespace {

constexpr std::uint8_t kCmdOpenEvents = 19;
constexpr std::uint8_t kCmdEventBlock = 20;
constexpr std::size_t kBlockSize = 512;
// These codes go out through a U32 conversion, so -1 travels as four 0xFF bytes.
constexpr std::int32_t kNoCard = -1;
constexpr std::int32_t kCardInitFailed = -2;
constexpr std::int32_t kNoFile = -3;

CommandOutcome Answer(std::uint8_t requestAck, Bytes data) {
  return CommandOutcome{requestAck == kAckRequest ? std::uint8_t{kAckPositive} : std::uint8_t{kAckNone},
                        std::move(data), false};
}

Bytes SizeReply(std::int32_t size) {
  Bytes reply(4);
  WriteU32LE(reply, 0, static_cast<std::uint32_t>(size));
  return reply;
}

}  // namespace

std::optional<CommandOutcome> EventHandler::Handle(const LoggerState& state, ByteView message,
                                                   std::uint8_t requestAck) {
  if (message.empty()) return std::nullopt;
  if (message[0] == kCmdOpenEvents) return Open(state, message, requestAck);
  if (message[0] == kCmdEventBlock) return Block(message, requestAck);
  return std::nullopt;
}

CommandOutcome EventHandler::Open(const LoggerState& state, ByteView message, std::uint8_t requestAck) {
  open_.clear();
  // The code, a 2-byte year and a month byte need 4 bytes. A shorter message is refused whatever
  // ACK was requested.
  if (message.size() < 4) return CommandOutcome{kAckNegative, {}, false};
  if (!state.card) return Answer(requestAck, SizeReply(kNoCard));
  if (state.rain.initFailed) return Answer(requestAck, SizeReply(kCardInitFailed));
  const std::optional<Bytes> file = state.rain.File(ReadU16LE(message, 1), message[3]);
  if (!file) return Answer(requestAck, SizeReply(kNoFile));
  open_ = *file;
  return Answer(requestAck, SizeReply(static_cast<std::int32_t>(open_.size())));
}

CommandOutcome EventHandler::Block(ByteView message, std::uint8_t requestAck) const {
  if (message.size() < 3) return CommandOutcome{kAckNegative, {}, false};
  const std::size_t block = ReadU16LE(message, 1);
  // A 1300-byte file has blocks 1 to 3: block 3 starts at 1024 and returns 276 bytes. Block 4
  // would start at 1536, past the end, so it gets an empty reply, as does block 0.
  if (block == 0 || (block - 1) * kBlockSize >= open_.size()) return Answer(requestAck, {});
  const auto from = open_.begin() + static_cast<std::ptrdiff_t>((block - 1) * kBlockSize);
  const auto to = from + static_cast<std::ptrdiff_t>(std::min(kBlockSize, open_.size() - (block - 1) * kBlockSize));
  return Answer(requestAck, Bytes(from, to));
}

}  // namespace kelmos::sim
