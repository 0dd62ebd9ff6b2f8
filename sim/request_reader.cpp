#include "request_reader.h"

#include <algorithm>

namespace kelmos::sim {

namespace {

constexpr std::size_t kHeaderSize = 7;  // sync, HDB2, HDB1, destination, source
constexpr std::uint8_t kNdbLong = 15;

struct Header {
  std::uint8_t dab = 0, sab = 0, pfb = 0, ack = 0;
  std::uint8_t cmd = 0, edm = 0, ndb = 0;
};

Header ReadHeader(ByteView view) {
  Header h;
  Decode_HDB2(view[1], h.dab, h.sab, h.pfb, h.ack);
  Decode_HDB1(view[2], h.cmd, h.edm, h.ndb);
  return h;
}

bool Acceptable(const Header& h) {
  return h.cmd == 0 && (h.edm == kEdmChecksum || h.edm == kEdmCrc16) && h.dab == 2 && h.sab == 2 &&
         (h.pfb == 0 || h.pfb == 2);
}

std::size_t CheckSize(std::uint8_t edm) { return edm == kEdmChecksum ? 1 : 2; }

// An NDB 15 frame as the PC sends it: 554 data bytes straight after the addresses.
// The shared decoder reads NDB 15 frames with flag bytes (the logger's reply form), so
// this form is checked here with the codec's own check functions.
std::optional<SnapFrame> DecodeLongRequest(ByteView frame, std::uint8_t edm) {
  const std::size_t checkSize = CheckSize(edm);
  const ByteView covered = frame.subspan(1, frame.size() - 1 - checkSize);
  const ByteView check = frame.last(checkSize);
  const bool good = edm == kEdmChecksum ? check[0] == LRC(covered)
                                        : std::ranges::equal(check, SNAP_CRC16(covered));
  if (!good) return std::nullopt;
  SnapFrame decoded;
  decoded.Destination = SNAP_String_to_Word(frame.subspan(3, 2));
  decoded.Source = SNAP_String_to_Word(frame.subspan(5, 2));
  decoded.Ack = static_cast<std::uint8_t>(frame[1] & 0x03);
  decoded.Data = Rebuild_Org_Data(frame.subspan(kHeaderSize, kNdb15SendSize));
  return decoded;
}

std::optional<SnapFrame> DecodeShortRequest(ByteView frame) {
  Bytes copy(frame.begin(), frame.end());
  SnapFrame decoded;
  // The decoder may skip into the candidate when its check fails; only a frame that
  // starts at the candidate's first byte counts.
  if (Decode_SNAP_Record(copy, decoded) != 1 || copy.size() != frame.size()) return std::nullopt;
  return decoded;
}

}  // namespace

std::size_t RequestFrameLength(ByteView view) {
  const Header h = ReadHeader(view);
  if (!Acceptable(h)) return 0;
  const std::size_t data = h.ndb == kNdbLong ? kNdb15SendSize : SnapDataSize(h.ndb);
  return kHeaderSize + data + CheckSize(h.edm);
}

std::optional<SnapFrame> RequestReader::Next() {
  for (;;) {
    const auto sync = std::ranges::find(buffer_, kSnapSync);
    buffer_.erase(buffer_.begin(), sync);
    if (buffer_.size() < 3) return std::nullopt;
    const std::size_t length = RequestFrameLength(buffer_);
    if (length != 0 && buffer_.size() < length) return std::nullopt;
    std::optional<SnapFrame> frame;
    if (length != 0) {
      const ByteView candidate = ByteView(buffer_).first(length);
      const Header h = ReadHeader(candidate);
      frame = h.ndb == kNdbLong ? DecodeLongRequest(candidate, h.edm) : DecodeShortRequest(candidate);
    }
    if (frame) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
      return frame;
    }
    buffer_.erase(buffer_.begin());  // a false sync byte costs only itself
  }
}

}  // namespace kelmos::sim
