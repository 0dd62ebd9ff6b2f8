#pragma once
// The stored modem definition: one PC-side modem, 400 bytes, keyed by its name.
// The reserved tail is never written by the program and kept as read.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/record_bytes.h"

namespace kelmos {

namespace modem_layout {
inline constexpr std::size_t kName = 0, kNameWidth = 40;
inline constexpr std::size_t kDialPrefix = 40, kDialPrefixWidth = 40;
inline constexpr std::size_t kInitStrings = 80, kInitStringWidth = 40;  // commands 1..5
inline constexpr int kInitStringCount = 5;
inline constexpr std::size_t kCommandPause = 280;
inline constexpr std::size_t kDialPause = 284;
inline constexpr std::size_t kReserved = 288, kReservedWidth = 112;
inline constexpr std::size_t kSize = 400;
}  // namespace modem_layout

struct ModemRecord : FixedRecord<modem_layout::kSize> {
  ByteView Key() const { return ByteView(bytes).first(modem_layout::kNameWidth); }

  std::string Name() const { return Text(modem_layout::kName, modem_layout::kNameWidth); }
  void SetName(std::string_view v) { SetText(modem_layout::kName, modem_layout::kNameWidth, v); }
  std::string DialPrefix() const { return Text(modem_layout::kDialPrefix, modem_layout::kDialPrefixWidth); }
  void SetDialPrefix(std::string_view v) { SetText(modem_layout::kDialPrefix, modem_layout::kDialPrefixWidth, v); }
  // Initialisation command n (1..5).
  std::string InitStrings(int n) const { return Text(InitAt(n), modem_layout::kInitStringWidth); }
  void SetInitStrings(int n, std::string_view v) { SetText(InitAt(n), modem_layout::kInitStringWidth, v); }
  std::int32_t CommandPause() const { return I32(modem_layout::kCommandPause); }
  void SetCommandPause(std::int32_t v) { SetI32(modem_layout::kCommandPause, v); }
  std::int32_t DialPause() const { return I32(modem_layout::kDialPause); }
  void SetDialPause(std::int32_t v) { SetI32(modem_layout::kDialPause, v); }

 private:
  static std::size_t InitAt(int n) {
    return modem_layout::kInitStrings +
           modem_layout::kInitStringWidth * ArrayPosition(n, 1, modem_layout::kInitStringCount);
  }
};
static_assert(ModemRecord::kSize == 400);

// Sets the first 288 bytes to the defaults of a new modem; the reserved tail keeps its bytes.
void Init_Modem(ModemRecord& modem);

}  // namespace kelmos
