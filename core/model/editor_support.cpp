/*
 * Cuts UTF-8 text after a count of characters, never inside one.
 */
#include "model/editor_support.h"

namespace kelmos {

std::string FirstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < utf8.size(); ++n) {
    // Each step takes a lead byte plus its continuation bytes.
    ++at;
    while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
  }
  return std::string(utf8.substr(0, at));
}

}  // namespace kelmos
