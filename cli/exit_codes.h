#pragma once
// Exit codes of the command line; scripts rely on these numbers.

namespace kelmos::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;    // the logger refused or did not answer, or a check failed
inline constexpr int kExitUsage = 2;      // wrong usage
inline constexpr int kExitNoLink = 3;     // the link could not be opened
inline constexpr int kExitCancelled = 130;

}  // namespace kelmos::cli
