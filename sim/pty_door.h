#pragma once
// The simulator as a serial line: a pseudo-terminal whose slave side the PC opens.
// The simulator keeps a slave descriptor open itself, so the master never sees a
// hang-up when the PC closes the line and opens it again.
#include <string>

#include "unique_fd.h"

namespace kelmos::sim {

struct PtyLine {
  UniqueFd master;       // non-blocking; the logger reads and writes here
  UniqueFd slaveKeeper;  // held open for the simulator's whole life
  std::string slavePath; // "/dev/pts/N", for the PC side
};

// Opens a pseudo-terminal in raw mode. Throws std::system_error on failure.
PtyLine OpenPtyLine();

}  // namespace kelmos::sim
