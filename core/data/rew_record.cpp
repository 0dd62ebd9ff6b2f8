/*
 * Reads and writes the 13-byte event record: little-endian year, then month and day bytes, the
 * second of the day, the float amount and one spare byte. Stamp hands the leading date bytes to
 * the clock conversion.
 */
#include "data/rew_record.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace kelmos {

RewRecord RewRecord::FromBytes(ByteView data) {
  // Only the first 13 bytes are copied, so a longer view, as in ConvertMonth's subspan, is
  // allowed.
  if (data.size() < kSize) throw std::out_of_range("event record needs 13 bytes");
  RewRecord record;
  std::copy_n(data.begin(), kSize, record.bytes.begin());
  return record;
}

RewRecord RewRecord::Pack(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint32_t secondOfDay,
                          float amount, std::uint8_t spare) {
  RewRecord record;
  WriteU16LE(record.bytes, 0, year);
  record.bytes[2] = month;
  record.bytes[3] = day;
  // The second of the day and the amount sit at fixed offsets 4 and 8, after the four date bytes.
  WriteU32LE(record.bytes, kSecondOffset, secondOfDay);
  WriteF32LE(record.bytes, kAmountOffset, amount);
  record.bytes[kSpareOffset] = spare;
  return record;
}

MeanTimeStamp RewRecord::Stamp() const {
  MeanTimeStamp stamp;
  // The time stamp is taken from the start of the record, so it covers the year, month and day
  // bytes.
  std::copy_n(bytes.begin(), MeanTimeStamp::kSize, stamp.bytes.begin());
  return stamp;
}

std::string RewFileName(int year, int month) {
  char name[32];
  // The name is "YYYYMMDD"-free: four-digit year, two-digit month, then ".REW", as the part files
  // and conversion expect.
  std::snprintf(name, sizeof name, "%04d%02d.REW", year, month);
  return name;
}

}  // namespace kelmos
