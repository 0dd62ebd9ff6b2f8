#pragma once
// The measured-data side of the simulated logger's state, as the state file sets it:
//   mean.from = 2031-03-01 00:00              first stored mean-value record (its stamp, the
//   mean.to = 2031-03-03 00:00                start of its interval) and the last one
//   mean.status.2031-03-01T10:30 = 0009       status word (hex) of the record of that stamp
//   mean.problem.2031-03-01T12:00 = 7         card problem: that record is answered 17 07
//   mean.problem = 6                          card problem of every mean-value request
//   instant.12 = 9999923                      instantaneous value 12 (1..35) is this number
// Records lie on the grid of the configured interval from midnight; without both ends of
// the range the logger holds no mean values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kelmos::sim {

// A point in time in whole minutes since 30 December 1899 00:00 (the OLE date epoch).
using MeanMinute = std::int64_t;

struct MeanDataState {
  std::optional<MeanMinute> from;
  std::optional<MeanMinute> to;
  std::map<MeanMinute, std::uint16_t> status;   // status word by record stamp
  std::map<MeanMinute, std::uint8_t> problems;  // card problem code by record stamp
  std::uint8_t problem = 0;                     // 0: none
  std::map<int, float> instant;                 // instantaneous value (1..35) replaced
  bool weather = false;                         // live mode: values of a day's weather

  bool operator==(const MeanDataState&) const = default;
};

bool IsMeanDataKey(const std::string& key);
// Sets one key of the list above; an error text when key or value is bad.
std::string SetMeanDataKey(MeanDataState& state, const std::string& key, const std::string& value);
// The keys that are set, one "key = value" line each.
std::string FormatMeanData(const MeanDataState& state);

// "YYYY-MM-DD HH:MM" (or with a "T" between date and time) as a minute; nothing for
// another form or a time that does not exist.
std::optional<MeanMinute> ParseMeanMinute(const std::string& text);
std::string FormatMeanMinute(MeanMinute minute, char separator = ' ');

}  // namespace kelmos::sim
