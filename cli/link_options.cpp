/*
 * Builds the CommSettings of a direct link from the command-line options: a TCP host, a numbered
 * COM port, or a serial device path. The framing is fixed at 8 data bits with modem and GSM off,
 * and the baud rate, handshake, timeout, retries, wake-up and address come from the options.
 */
#include "link_options.h"

#include <charconv>

namespace kelmos::cli {

std::optional<int> ComPortNumber(std::string_view device) {
  if (device.size() < 4) return std::nullopt;
  const std::string_view prefix = device.substr(0, 3);
  // OR-ing with 0x20 folds the letters to lower case, so "COM", "com" and "Com" all match.
  for (std::size_t i = 0; i < 3; ++i)
    if ((prefix[i] | 0x20) != "com"[i]) return std::nullopt;
  const std::string_view digits = device.substr(3);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Trailing text, a sign or a number below 1 fails: "COM0" and "COM5x" are device paths, while
  // "com12" gives 12.
  if (error != std::errc{} || end != digits.data() + digits.size() || number < 1) return std::nullopt;
  return number;
}

CommSettings BuildCommSettings(const LinkOptions& link) {
  CommSettings cs;
  if (link.tcpHost) {
    // A TCP host takes precedence over any serial device given alongside it.
    cs.Port = 0;
    cs.HostName = *link.tcpHost;
    cs.HostPort = link.tcpPort;
  } else if (const auto number = ComPortNumber(link.serialDevice.value_or(""))) {
    cs.Port = *number;
  } else {
    // A device named by its path: the port map is bypassed.
    cs.Port = 1;
    cs.DevicePath = link.serialDevice.value_or("");
  }
  cs.Baud = link.baud;
  cs.DataBits = 8;
  cs.FrameA = 1;
  cs.FrameB = 1;
  cs.Handshake = link.rtsCts ? 1 : 0;
  cs.TimeoutSeconds = link.timeoutSeconds;
  cs.IsModem = 0;
  cs.IsGsm = 0;
  cs.MaxErrors = link.retries;
  cs.WakeUp = link.wakeUp ? 1 : 0;
  // Without an address the station address is 0.
  cs.StationAddress = link.address.value_or(0);
  return cs;
}

}  // namespace kelmos::cli
