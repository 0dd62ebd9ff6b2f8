#pragma once
// SNAP frames as the logger speaks them: two-byte addresses, the message reversed and
// front-padded with blanks to the next SNAP data size, 8-bit sum or CRC-16 check.
// Pure computation on byte strings: no I/O, no state between calls.
#include <cstdint>

#include "base/bytes.h"

namespace kelmos {

inline constexpr std::uint8_t kSnapSync = 0x54;
inline constexpr std::uint16_t kPcAddress = 0xFFFF;
inline constexpr std::uint8_t kEdmChecksum = 2;
inline constexpr std::uint8_t kEdmCrc16 = 4;
inline constexpr std::size_t kNdb15SendSize = 554;

enum SnapAck : std::uint8_t { kAckNone = 0, kAckRequest = 1, kAckPositive = 2, kAckNegative = 3 };

struct SnapFrame {
  std::uint16_t Source = 0;
  std::uint16_t Destination = 0;
  std::uint8_t Ack = 0;
  Bytes Data;  // the application message in its own order, padding at its end
};

Bytes Build_SNAP(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, std::uint8_t edm,
                 ByteView message);

// Decodes the first valid frame in buffer. The buffer holds everything received so far
// and is changed in place (leading garbage dropped); the decoded frame stays in it.
// Returns 1 when a frame was decoded, 0 otherwise.
int Decode_SNAP_Record(Bytes& buffer, std::uint16_t& source, std::uint16_t& destination, std::uint8_t& ack,
                       Bytes& data);
// The length of the received frame whose sync byte starts candidate, from its header;
// 0 while too little of the header is there to tell.
std::size_t SnapFrameLength(ByteView candidate);

// The same, filling a SnapFrame.
int Decode_SNAP_Record(Bytes& buffer, SnapFrame& frame);

std::uint8_t Create_HDB2(std::uint8_t dab, std::uint8_t sab, std::uint8_t pfb, std::uint8_t ack);
std::uint8_t Create_HDB1(std::uint8_t cmd, std::uint8_t edm, std::uint8_t ndb);
void Decode_HDB2(std::uint8_t hdb2, std::uint8_t& dab, std::uint8_t& sab, std::uint8_t& pfb, std::uint8_t& ack);
void Decode_HDB1(std::uint8_t hdb1, std::uint8_t& cmd, std::uint8_t& edm, std::uint8_t& ndb);
Bytes SNAP_Word_to_String(std::uint16_t word);           // high byte first
std::uint16_t SNAP_String_to_Word(ByteView twoBytes);    // first * 256 + last
std::uint8_t LRC(ByteView bytes);                        // sum modulo 256
Bytes SNAP_CRC16(ByteView bytes);                        // CRC-16/XMODEM, high byte first
Bytes Build_SNAP_Data(ByteView message, std::size_t length, std::size_t paddedLength);
Bytes Rebuild_Org_Data(ByteView field);

// NDB code for a message length when sending, and the data size of an NDB code
// (NDB 15: 554 when sending).
std::uint8_t SnapNdbForLength(std::size_t length);
std::size_t SnapDataSize(std::uint8_t ndb);

}  // namespace kelmos
