#pragma once
// The --help text.

namespace kelmos::cli {

extern const char* const kUsageText;

}  // namespace kelmos::cli
