/*
 * Resets a modem definition to the defaults of a new modem, emptying commands 2 onward.
 */
#include "model/modem_record.h"

namespace kelmos {

void Init_Modem(ModemRecord& m) {
  m.SetName("");
  m.SetDialPrefix("ATDT");
  m.SetInitStrings(1, "AT S0=0 &D2 X3 E0");
  for (int n = 2; n <= ModemRecord::kInitStrings.Last(); ++n) m.SetInitStrings(n, "");
  m.SetCommandPause(1);
  m.SetDialPause(30);
}

}  // namespace kelmos
