#pragma once
// Reply frames as the logger sends them: up to 512 bytes padded as the PC pads its own
// messages; longer replies as NDB 15 with their true length in two flag bytes.
#include <cstdint>

#include "base/bytes.h"

namespace kelmos::sim {

Bytes BuildReplyFrame(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, ByteView data);
// A reply that must arrive in its exact length (a mean-value record ends with its check
// byte): a length that is no SNAP data size travels as NDB 15 with the length in two flag
// bytes, whatever its size.
Bytes BuildExactReplyFrame(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, ByteView data);

}  // namespace kelmos::sim
