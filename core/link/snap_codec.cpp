/*
 * Builds and parses SNAP frames: a sync byte, HDB2 and HDB1 header bytes, a two-byte destination
 * and source, the data, then an LRC or CRC-16 over everything after the sync byte. Building picks
 * the smallest NDB size code that fits the message, pads it with blanks and stores it reversed.
 * Decoding scans a byte buffer for sync bytes and accepts a candidate only when its header and
 * check agree. It then returns the data re-reversed and drops the bytes skipped before the frame.
 */
#include "link/snap_codec.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace kelmos {
namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kNdbFlagged = 15;
constexpr std::size_t kHeaderSize = 7;   // sync, HDB2, HDB1, two addresses of two bytes
constexpr std::size_t kFlagBytes = 2;    // length field of a received NDB 15 frame

// Data sizes of NDB 0..14; NDB 15 is 554 when sending and the flag bytes when receiving.
constexpr std::array<std::size_t, 15> kNdbDataSize = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512};

// Check bytes after the data: two for CRC-16, one for the checksum, none for any other mode.
std::size_t CheckSize(std::uint8_t edm) { return edm == kEdmCrc16 ? 2 : edm == kEdmChecksum ? 1 : 0; }

bool AcceptableHeader(std::uint8_t hdb2, std::uint8_t hdb1) {
  std::uint8_t dab = 0, sab = 0, pfb = 0, ack = 0, cmd = 0, edm = 0, ndb = 0;
  Decode_HDB2(hdb2, dab, sab, pfb, ack);
  Decode_HDB1(hdb1, cmd, edm, ndb);
  // Accepts only frames with the command bit clear, a checksum or CRC, two-byte destination and
  // source addresses, and a pfb value of 0 or 2; these match what Build_SNAP writes.
  return cmd == 0 && (edm == kEdmChecksum || edm == kEdmCrc16) && dab == 2 && sab == 2 && (pfb == 0 || pfb == 2);
}

bool CheckMatches(ByteView frame, std::uint8_t edm) {
  const std::size_t checkSize = CheckSize(edm);
  // The check covers every byte between the sync byte and the check itself. A frame always has at
  // least the header plus check bytes, so the subspan is in range.
  const ByteView covered = frame.subspan(1, frame.size() - 1 - checkSize);
  const ByteView received = frame.last(checkSize);
  if (edm == kEdmChecksum) return received[0] == LRC(covered);
  const Bytes crc = SNAP_CRC16(covered);
  return std::equal(crc.begin(), crc.end(), received.begin());
}

enum class FrameScan { kDecoded, kNeedMore, kRejected };

// Looks at the candidate frame starting at the sync byte of `candidate`.
// On kDecoded, `frame` receives the decoded fields.
FrameScan ScanCandidate(ByteView candidate, SnapFrame& frame) {
  // Matches SnapFrameLength, which yields 0 for four or fewer bytes.
  if (candidate.size() <= 3) return FrameScan::kNeedMore;
  const std::uint8_t hdb2 = candidate[1];
  const std::uint8_t hdb1 = candidate[2];
  if (!AcceptableHeader(hdb2, hdb1)) return FrameScan::kRejected;

  std::uint8_t cmd = 0, edm = 0, ndb = 0;
  Decode_HDB1(hdb1, cmd, edm, ndb);
  const std::size_t frameLength = SnapFrameLength(candidate);
  // A length of 0 means the two length bytes of an NDB 15 frame have not arrived yet.
  if (frameLength == 0 || candidate.size() < frameLength) return FrameScan::kNeedMore;
  const std::size_t dataStart = kHeaderSize + (ndb == kNdbFlagged ? kFlagBytes : 0);
  // For example, NDB 3 with CRC gives frameLength 7+3+2 = 12 and dataLength 12-7-2 = 3; for NDB 15
  // data starts at 9.
  const std::size_t dataLength = frameLength - dataStart - CheckSize(edm);

  const ByteView whole = candidate.first(frameLength);
  if (!CheckMatches(whole, edm)) return FrameScan::kRejected;

  std::uint8_t dab = 0, sab = 0, pfb = 0, ack = 0;
  Decode_HDB2(hdb2, dab, sab, pfb, ack);
  frame.Destination = SNAP_String_to_Word(whole.subspan(3, 2));
  frame.Source = SNAP_String_to_Word(whole.subspan(5, 2));
  frame.Ack = ack;
  // The decoded data keeps any padding. A 9-byte message sent as NDB 9 (16 bytes) decodes as the 9
  // bytes followed by 7 blanks.
  frame.Data = Rebuild_Org_Data(whole.subspan(dataStart, dataLength));
  return FrameScan::kDecoded;
}

}  // namespace

// For example, NDB 10 with checksum gives 7+32+1 = 40. NDB 15 with length bytes 0x01 0x2C and CRC
// gives 7+2+300+2 = 311.
std::size_t SnapFrameLength(ByteView candidate) {
  if (candidate.size() <= 3) return 0;
  std::uint8_t cmd = 0, edm = 0, ndb = 0;
  Decode_HDB1(candidate[2], cmd, edm, ndb);
  std::size_t dataLength = 0;
  std::size_t flagBytes = 0;
  if (ndb == kNdbFlagged) {
    if (candidate.size() < kHeaderSize + kFlagBytes) return 0;
    dataLength = SNAP_String_to_Word(candidate.subspan(kHeaderSize, kFlagBytes));
    flagBytes = kFlagBytes;
  } else {
    dataLength = kNdbDataSize[ndb];
  }
  return kHeaderSize + flagBytes + dataLength + CheckSize(edm);
}

std::uint8_t Create_HDB2(std::uint8_t dab, std::uint8_t sab, std::uint8_t pfb, std::uint8_t ack) {
  // Each field is masked to two bits before shifting, so Create_HDB2(2, 2, 0, 1) gives
  // 0x80|0x20|0x01 = 0xA1.
  return static_cast<std::uint8_t>(((dab & 0x3) << 6) | ((sab & 0x3) << 4) | ((pfb & 0x3) << 2) | (ack & 0x3));
}

std::uint8_t Create_HDB1(std::uint8_t cmd, std::uint8_t edm, std::uint8_t ndb) {
  return static_cast<std::uint8_t>(((cmd & 0x1) << 7) | ((edm & 0x7) << 4) | (ndb & 0xF));
}

void Decode_HDB2(std::uint8_t hdb2, std::uint8_t& dab, std::uint8_t& sab, std::uint8_t& pfb, std::uint8_t& ack) {
  dab = static_cast<std::uint8_t>((hdb2 >> 6) & 0x3);
  sab = static_cast<std::uint8_t>((hdb2 >> 4) & 0x3);
  pfb = static_cast<std::uint8_t>((hdb2 >> 2) & 0x3);
  ack = static_cast<std::uint8_t>(hdb2 & 0x3);
}

void Decode_HDB1(std::uint8_t hdb1, std::uint8_t& cmd, std::uint8_t& edm, std::uint8_t& ndb) {
  cmd = static_cast<std::uint8_t>((hdb1 >> 7) & 0x1);
  edm = static_cast<std::uint8_t>((hdb1 >> 4) & 0x7);
  ndb = static_cast<std::uint8_t>(hdb1 & 0xF);
}

Bytes SNAP_Word_to_String(std::uint16_t word) {
  return Bytes{static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF)};
}

std::uint16_t SNAP_String_to_Word(ByteView twoBytes) {
  if (twoBytes.empty()) return 0;
  // Big-endian: the first byte is the high one. An empty view gives 0.
  return static_cast<std::uint16_t>(twoBytes.front() * 256 + twoBytes.back());
}

std::uint8_t LRC(ByteView bytes) {
  unsigned sum = 0;
  for (const std::uint8_t b : bytes) sum += b;
  // Sum modulo 256: bytes 0xFF and 0x02 sum to 0x101 and give 0x01.
  return static_cast<std::uint8_t>(sum & 0xFF);
}

Bytes SNAP_CRC16(ByteView bytes) {
  // Bitwise CRC with polynomial 0x1021 and register starting at 0, taking each byte's most
  // significant bit first; the result is returned high byte first.
  std::uint16_t reg = 0;
  for (const std::uint8_t b : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool dataBit = ((b >> bit) & 1) != 0;
      const bool topBit = (reg & 0x8000) != 0;
      reg = static_cast<std::uint16_t>((reg & 0x7FFF) << 1);
      if (dataBit != topBit) reg ^= 0x1021;
    }
  }
  return SNAP_Word_to_String(reg);
}

Bytes Build_SNAP_Data(ByteView message, std::size_t length, std::size_t paddedLength) {
  const std::size_t n = std::min(length, message.size());
  // The blanks come first and the reversed message follows, so message "AB" with padded length 4
  // becomes two blanks then "BA".
  Bytes field(paddedLength > n ? paddedLength - n : 0, kBlank);
  field.reserve(field.size() + n);
  field.insert(field.end(), std::make_reverse_iterator(message.begin() + static_cast<std::ptrdiff_t>(n)),
               message.rend());
  return field;
}

Bytes Rebuild_Org_Data(ByteView field) { return Bytes(field.rbegin(), field.rend()); }

std::uint8_t SnapNdbForLength(std::size_t length) {
  // Lengths 0 to 8 are their own code; larger ones take the first size that fits, so 100 bytes
  // gets NDB 12 (128). Anything above 512 gets NDB 15.
  if (length <= 8) return static_cast<std::uint8_t>(length);
  for (std::uint8_t ndb = 9; ndb < kNdbFlagged; ++ndb) {
    if (length <= kNdbDataSize[ndb]) return ndb;
  }
  return kNdbFlagged;
}

std::size_t SnapDataSize(std::uint8_t ndb) {
  if (ndb < kNdbDataSize.size()) return kNdbDataSize[ndb];
  // Any code past the table, NDB 15 included, gets the send size.
  return kNdb15SendSize;
}

Bytes Build_SNAP(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, std::uint8_t edm,
                 ByteView message) {
  const std::uint8_t ndb = SnapNdbForLength(message.size());
  const Bytes data = Build_SNAP_Data(message, message.size(), SnapDataSize(ndb));

  Bytes frame;
  // The extra 2 reserves room for the largest check, a CRC-16.
  frame.reserve(kHeaderSize + data.size() + 2);
  frame.push_back(kSnapSync);
  // Two-byte addresses, pfb 0 and a clear command bit: the same values AcceptableHeader requires
  // on receipt.
  frame.push_back(Create_HDB2(2, 2, 0, ack));
  frame.push_back(Create_HDB1(0, edm, ndb));
  const Bytes dest = SNAP_Word_to_String(destination);
  const Bytes src = SNAP_Word_to_String(source);
  frame.insert(frame.end(), dest.begin(), dest.end());
  frame.insert(frame.end(), src.begin(), src.end());
  frame.insert(frame.end(), data.begin(), data.end());

  // Skips the sync byte, the same range that CheckMatches verifies on receipt.
  const ByteView covered = ByteView(frame).subspan(1);
  if (edm == kEdmChecksum) {
    frame.push_back(LRC(covered));
  } else if (edm == kEdmCrc16) {
    const Bytes crc = SNAP_CRC16(covered);
    frame.insert(frame.end(), crc.begin(), crc.end());
  }
  return frame;
}

int Decode_SNAP_Record(Bytes& buffer, SnapFrame& frame) {
  // Destination is left as the caller set it, which the other overload uses to hand it back
  // unchanged when nothing decodes.
  frame.Source = 0;
  frame.Ack = 0;
  frame.Data.clear();

  // Scan by index and drop the skipped prefix once at the end: a false sync byte costs
  // one position, never a copy of the buffer.
  const ByteView view(buffer);
  std::size_t start = 0;
  int result = 0;
  for (;;) {
    const auto sync = std::find(view.begin() + static_cast<std::ptrdiff_t>(start), view.end(), kSnapSync);
    if (sync == view.end()) {
      // No sync byte anywhere means no byte can begin a frame, so the whole buffer is discarded.
      buffer.clear();
      return 0;
    }
    start = static_cast<std::size_t>(sync - view.begin());
    const FrameScan scan = ScanCandidate(view.subspan(start), frame);
    if (scan == FrameScan::kRejected) {
      // Only this false sync byte is skipped, because a real frame may begin inside the rejected
      // candidate.
      ++start;
      continue;
    }
    // On kNeedMore the partial frame is kept for the next call. Either way the candidate stays at
    // the front of the buffer after the erase.
    result = scan == FrameScan::kDecoded ? 1 : 0;
    break;
  }
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(start));
  return result;
}

int Decode_SNAP_Record(Bytes& buffer, std::uint16_t& source, std::uint16_t& destination, std::uint8_t& ack,
                       Bytes& data) {
  SnapFrame frame;
  // Preset so that destination comes back unchanged when no frame is decoded.
  frame.Destination = destination;
  const int result = Decode_SNAP_Record(buffer, frame);
  source = frame.Source;
  destination = frame.Destination;
  ack = frame.Ack;
  data = std::move(frame.Data);
  return result;
}

}  // namespace kelmos
