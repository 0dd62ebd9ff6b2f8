#pragma once
// The state file of a simulated logger (kelmos-sim --state) with one channel, for the tests
// that read its card or ask it for its newest mean value.
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "model/cfg_records.h"

namespace kelmos::test {

// A logger "KARTE" no. 7 whose channel 1 "Temp" (two decimals) is in use, mean values
// every `interval` minutes stamped from `from` to `to`, single precipitation events on
// ("Regen"); `extra` adds lines (mean.status.*, rain.*).
inline std::string OneChannelLoggerState(const std::string& from, const std::string& to, int interval,
                                         const std::string& extra) {
  CfgStation station;
  station.SetStationNumber(7);
  station.SetStationName("KARTE");
  station.SetOperatingMode(1);
  station.SetMeanIntervalMinutes(static_cast<std::uint8_t>(interval));
  CfgPrecipitation rain;
  rain.SetSingleValues(1);
  rain.SetDisplayName("Regen");
  CfgChannelInfo temp;
  temp.SetInUse(1);
  temp.SetName("TEMP");
  temp.SetDisplayName("Temp");
  temp.SetDecimals(2);
  CfgModule module;
  CfgModuleChannel input;
  input.SetInUse(1);
  module.SetInput(1, input);
  std::string state = "address = 7\nstation = " + HexString(station.bytes) +
                      "\nprecipitation = " + HexString(rain.bytes) + "\nchannel.1 = " + HexString(temp.bytes) +
                      "\nmodule.1 = " + HexString(module.bytes) + "\n";
  if (!from.empty()) state += "mean.from = " + from + "\nmean.to = " + to + "\n";
  return state + extra;
}

}  // namespace kelmos::test
