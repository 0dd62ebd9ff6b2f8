/*
 * Builds the factory configuration image and the initial logger state. Each record starts as a
 * zero-filled buffer of its configured size, with a few fields set at fixed offsets. Channel
 * descriptions and modules are copied from one built record into every array element. The initial
 * state answers to the identity's station number and keeps the defaults of its other fields.
 */
#include "config_image.h"

#include <algorithm>
#include <string_view>

namespace kelmos::sim {

namespace {

constexpr std::string_view kFactoryTypeId = "00.48213.500000";  // KELMOS 112
constexpr std::string_view kFactorySerial = "SIM-0001";
constexpr double kFactoryFirmwareDate = 40909.0;  // 2012-01-01
constexpr std::string_view kUnassigned = "---";
constexpr std::uint8_t kUnassignedTypeLetter = '-';
constexpr float kDefaultMmPerImpulse = 0.1F;
constexpr std::size_t kModuleChannelSize = 46;
constexpr std::size_t kModuleChannels = 12;

// The text is copied without a terminator; the bytes after it keep the record's zero fill.
void PutText(Bytes& record, std::size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes FactoryIdentity() {
  Bytes record(kCfgIdentitySize, 0);
  PutText(record, 0, kFactoryTypeId);
  // The serial starts at offset 17 and the firmware date is stored as a little-endian double at
  // offset 30.
  PutText(record, 17, kFactorySerial);
  WriteF64LE(record, 30, kFactoryFirmwareDate);
  return record;
}

// Channel 0 unassigned: not in use, "---" texts, type letter "-", processing 9, 0.1 mm.
Bytes FactoryPrecipitation() {
  Bytes record(kCfgPrecipitationSize, 0);
  for (std::size_t at : {2U, 35U, 68U, 85U}) PutText(record, at, kUnassigned);
  record[92] = kUnassignedTypeLetter;
  record[94] = 9;
  WriteF32LE(record, 95, kDefaultMmPerImpulse);
  return record;
}

// An unassigned channel description: "---" texts, type letter "-", 0.1 mm.
Bytes FactoryChannelInfo() {
  Bytes record(kCfgChannelInfoSize, 0);
  for (std::size_t at : {1U, 34U, 67U, 84U}) PutText(record, at, kUnassigned);
  record[91] = kUnassignedTypeLetter;
  WriteF32LE(record, 95, kDefaultMmPerImpulse);
  return record;
}

// Twelve unassigned inputs: supply switched 1, constant 2, interval code 3, A = 1.0.
Bytes FactoryModule() {
  Bytes record(kCfgModuleSize, 0);
  for (std::size_t input = 0; input < kModuleChannels; ++input) {
    // Each input takes 46 bytes, 12 of them filling the 552-byte record. Input 2 starts at byte
    // 92, so its bytes land at 96, 97 and 99 and its float at 119.
    const std::size_t at = input * kModuleChannelSize;
    record[at + 4] = 1;
    record[at + 5] = 2;
    record[at + 7] = 3;
    WriteF32LE(record, at + 27, 1.0F);
  }
  return record;
}

}  // namespace

ConfigImage FactoryImage(const StationIdentity& station) {
  ConfigImage image;
  image.identity = FactoryIdentity();
  image.station = BuildStationRecord(station);
  image.precipitation = FactoryPrecipitation();
  // fill copies the one built record into every element.
  image.channels.fill(FactoryChannelInfo());
  image.virtuals.fill(Bytes(kCfgVirtualSize, 0));
  image.modules.fill(FactoryModule());
  return image;
}

LoggerState FactoryState(const StationIdentity& station) {
  LoggerState state;
  state.config = FactoryImage(station);
  state.address = station.number;
  return state;
}

}  // namespace kelmos::sim
