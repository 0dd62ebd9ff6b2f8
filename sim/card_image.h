#pragma once
// The simulated logger's CompactFlash card as a directory, for the card reader of the
// program: DIR/KELMOS/KELMOS.CFG (the configuration records one after another, 6545
// bytes), one YYYYMM.KMH per month of the stored mean values (every record of the range
// on the configured interval, by the mean-value generator, with the stored status words)
// and one YYYYMM.REW per month of precipitation event files, byte for byte.
#include <cstddef>
#include <filesystem>
#include <string>

#include "base/bytes.h"
#include "config_image.h"

namespace kelmos::sim {

// The card's configuration file: identity, station, precipitation, virtual channels 1..10,
// channel descriptions 1..34, modules 1 and 2. Throws std::invalid_argument when a record
// of the image has not its size.
Bytes CardConfigFile(const ConfigImage& config);

// "YYYYMM.KMH".
std::string KmhFileName(int year, int month);

struct CardImageSummary {
  std::size_t meanFiles = 0;
  std::size_t meanRecords = 0;
  std::size_t eventFiles = 0;
};

// Writes the card of the state into dir/KELMOS (created; files of the same names are
// replaced). Mean values are written record by record, so a long range needs no memory of
// its size. Throws std::runtime_error when a file cannot be written.
CardImageSummary WriteCardImage(const std::filesystem::path& dir, const LoggerState& state);

}  // namespace kelmos::sim
