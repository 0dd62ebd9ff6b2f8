#pragma once
// The resident memory of this process in kilobytes (VmRSS), -1 when it cannot be read.
#include <cstdlib>
#include <fstream>
#include <string>

namespace kelmos::bench {

inline long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace kelmos::bench
