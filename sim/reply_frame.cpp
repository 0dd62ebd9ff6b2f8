/*
 * Builds a logger reply frame either with the codec's padded SNAP builder or by hand as NDB 15,
 * where two flag bytes carry the exact data length.
 */
#include "reply_frame.h"

#include "link/snap_codec.h"

namespace kelmos::sim {

namespace {

constexpr std::size_t kLongestPaddedReply = 512;
constexpr std::uint8_t kNdbLong = 15;
constexpr std::uint8_t kTwoFlagBytes = 2;

void AppendWord(Bytes& frame, std::uint16_t word) {
  const Bytes two = SNAP_Word_to_String(word);
  frame.insert(frame.end(), two.begin(), two.end());
}

Bytes LongReplyFrame(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, ByteView data) {
  // The header is HDB2 with two-byte addresses and two flag bytes, then HDB1 with the checksum EDM
  // and NDB 15; the destination, source and length words follow in that order.
  Bytes frame{kSnapSync, Create_HDB2(2, 2, kTwoFlagBytes, ack), Create_HDB1(0, kEdmChecksum, kNdbLong)};
  AppendWord(frame, destination);
  AppendWord(frame, source);
  AppendWord(frame, static_cast<std::uint16_t>(data.size()));
  // The data bytes are appended in reverse, so the last data byte comes first in the frame.
  frame.insert(frame.end(), data.rbegin(), data.rend());
  // The LRC covers every byte after the sync byte, from HDB2 through the last data byte.
  frame.push_back(LRC(ByteView(frame).subspan(1)));
  return frame;
}

}  // namespace

Bytes BuildReplyFrame(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, ByteView data) {
  if (data.size() <= kLongestPaddedReply) return Build_SNAP(source, destination, ack, kEdmChecksum, data);
  return LongReplyFrame(source, destination, ack, data);
}

Bytes BuildExactReplyFrame(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, ByteView data) {
  // A data length takes the padded path only when the padded size of its NDB is exactly that
  // length, so no padding byte is added.
  const bool dataSize = data.size() <= kLongestPaddedReply && SnapDataSize(SnapNdbForLength(data.size())) == data.size();
  if (dataSize) return Build_SNAP(source, destination, ack, kEdmChecksum, data);
  return LongReplyFrame(source, destination, ack, data);
}

}  // namespace kelmos::sim
