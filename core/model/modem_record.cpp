#include "model/modem_record.h"

namespace kelmos {

namespace ml = modem_layout;

void Init_Modem(ModemRecord& m) {
  const std::span<std::uint8_t> b(m.bytes);
  WriteAsciiField(b, ml::kName, ml::kNameWidth, "");
  WriteAsciiField(b, ml::kDialPrefix, ml::kDialPrefixWidth, "ATDT");
  WriteAsciiField(b, ml::kInitStrings, ml::kInitStringWidth, "AT S0=0 &D2 X3 E0");
  for (std::size_t n = 1; n < std::size_t{ml::kInitStringCount}; ++n) {
    WriteAsciiField(b, ml::kInitStrings + n * ml::kInitStringWidth, ml::kInitStringWidth, "");
  }
  m.SetCommandPause(1);
  m.SetDialPause(30);
}

}  // namespace kelmos
