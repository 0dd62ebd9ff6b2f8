// Feeds arbitrary bytes to the SNAP decoder as a received stream, and round-trips them
// as an application message through Build_SNAP and the decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/snap_codec.h"

namespace {

using kelmos::Bytes;
using kelmos::ByteView;

// Length of the frame at the front of a buffer the decoder has just accepted.
std::size_t DecodedFrameLength(const Bytes& buffer) {
  std::uint8_t cmd = 0, edm = 0, ndb = 0;
  kelmos::Decode_HDB1(buffer[2], cmd, edm, ndb);
  const std::size_t check = edm == kelmos::kEdmCrc16 ? 2 : 1;
  if (ndb == 15) return 7 + 2 + kelmos::SNAP_String_to_Word(ByteView(buffer).subspan(7, 2)) + check;
  return 7 + kelmos::SnapDataSize(ndb) + check;
}

void DecodeAsStream(const std::uint8_t* data, std::size_t size) {
  Bytes buffer(data, data + size);
  kelmos::SnapFrame frame;
  while (kelmos::Decode_SNAP_Record(buffer, frame) == 1) {
    if (buffer.empty() || buffer[0] != kelmos::kSnapSync) std::abort();
    const std::size_t length = DecodedFrameLength(buffer);
    if (length > buffer.size()) std::abort();
    if (frame.Data.size() + 7 + 1 > length) std::abort();
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
  }
  if (!buffer.empty() && buffer[0] != kelmos::kSnapSync) std::abort();
}

void RoundTrip(const std::uint8_t* data, std::size_t size) {
  const ByteView message(data, size);
  const std::uint8_t ack = size > 0 ? static_cast<std::uint8_t>(data[0] & 0x3) : 0;
  const std::uint8_t edm = size % 2 == 0 ? kelmos::kEdmChecksum : kelmos::kEdmCrc16;
  Bytes buffer = kelmos::Build_SNAP(kelmos::kPcAddress, 0x0102, ack, edm, message);
  kelmos::SnapFrame frame;
  const int decoded = kelmos::Decode_SNAP_Record(buffer, frame);
  // Frames longer than 512 data bytes are sent without flag bytes, so only the padded
  // sizes up to 512 come back through the receiving decoder.
  if (size > 512) return;
  if (decoded != 1 || frame.Source != kelmos::kPcAddress || frame.Destination != 0x0102 || frame.Ack != ack) {
    std::abort();
  }
  const std::size_t padded = kelmos::SnapDataSize(kelmos::SnapNdbForLength(size));
  if (frame.Data.size() != padded) std::abort();
  for (std::size_t i = 0; i < padded; ++i) {
    const std::uint8_t expected = i < size ? data[i] : 0x20;
    if (frame.Data[i] != expected) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodeAsStream(data, size);
  RoundTrip(data, size);
  return 0;
}
