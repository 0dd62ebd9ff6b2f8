/*
 * Checks and converts single option values, throwing UsageError with the option's name in the
 * message.
 */
#include "option_values.h"

#include <charconv>

namespace kelmos::cli {

int ParseInt(std::string_view option, std::string_view text, int low, int high) {
  int value = 0;
  // from_chars accepts no leading blanks or plus sign, and a value that does not fit in int sets
  // error. Requiring end to reach the end of text refuses trailing characters, e.g. "10s" for
  // --timeout.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
    throw UsageError(std::string(option) + ": expected a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", got '" + std::string(text) + "'");
  return value;
}

void ParseTcp(LinkOptions& link, std::string_view text) {
  // The last colon splits host from port, so "[::1]:8000" gives host "::1" once the brackets are
  // stripped. A leading colon means an empty host and is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0)
    throw UsageError("--tcp: expected HOST:PORT, got '" + std::string(text) + "'");
  std::string_view host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  link.tcpHost = std::string(host);
  link.tcpPort = ParseInt("--tcp", text.substr(colon + 1), 1, 65535);
}

int ParseBaud(std::string_view text) {
  // The number is parsed first so that non-numeric text gets the general message; after that only
  // the three supported rates pass.
  const int baud = ParseInt("--baud", text, 0, 1000000);
  if (baud != 9600 && baud != 19200 && baud != 38400)
    throw UsageError("--baud: expected 9600, 19200 or 38400, got '" + std::string(text) + "'");
  return baud;
}

std::string NonEmpty(std::string_view option, std::string_view value) {
  if (value.empty()) throw UsageError(std::string(option) + " needs a value");
  return std::string(value);
}

std::string OneOf(std::string_view option, std::string_view value, std::initializer_list<std::string_view> allowed) {
  for (const auto word : allowed)
    if (value == word) return std::string(value);
  std::string list;
  // Builds "a or b or c" from the allowed words for the message.
  for (const auto word : allowed) list += (list.empty() ? "" : " or ") + std::string(word);
  throw UsageError(std::string(option) + ": expected " + list + ", got '" + std::string(value) + "'");
}

void SetEraseCard(CliOptions& options, bool erase) {
  // Giving the same choice twice is accepted; only a value that conflicts with one already set is
  // refused, whichever came first.
  if (options.eraseCard && *options.eraseCard != erase) throw UsageError("--erase and --keep exclude each other");
  options.eraseCard = erase;
}

}  // namespace kelmos::cli
