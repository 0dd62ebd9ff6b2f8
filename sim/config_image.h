#pragma once
// Everything the simulated logger keeps across commands: its configuration records as
// byte images (stored exactly as received), the station number it answers to, its
// critical-error number and whether a card is inserted.
#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "commands/config_sizes.h"
#include "mean_state.h"
#include "rain_card.h"
#include "station_record.h"

namespace kelmos::sim {

struct ConfigImage {
  Bytes identity;       // 128 bytes
  Bytes station;        // 298 bytes
  Bytes precipitation;  // 99 bytes
  std::array<Bytes, kCfgChannelInfoCount> channels;  // logger channels 1..34, 99 bytes each
  std::array<Bytes, kCfgVirtualCount> virtuals;      // virtual channels 1..10, 155 bytes each
  std::array<Bytes, kCfgModuleCount> modules;        // modules 1 and 2, 552 bytes each

  bool operator==(const ConfigImage&) const = default;
};

struct LoggerState {
  ConfigImage config;
  std::uint16_t address = 1;       // the station number the logger answers to
  std::uint8_t criticalError = 0;  // 0: none
  bool card = true;
  MeanDataState mean;              // stored mean values, status words, card problems
  RainCard rain;                   // the precipitation event files on the card

  bool operator==(const LoggerState&) const = default;
};

// The factory configuration (README.md lists it byte by byte): a KELMOS 112 identity, the
// station record of the given identity, every channel unassigned, no virtual channels.
ConfigImage FactoryImage(const StationIdentity& station);
// The factory image answering to the station's number, with a card and no critical error.
LoggerState FactoryState(const StationIdentity& station);

}  // namespace kelmos::sim
