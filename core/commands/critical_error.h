#pragma once
// The logger's critical-error query (command 24).
#include <cstdint>

#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

inline constexpr int kNoCriticalError = 255;
inline constexpr std::uint8_t kStatusReplyMark = 0x17;

// 255 no critical error, 1..254 the logger's error number, 0 no valid answer.
int ML_Get_Critical_Error(const Runtime& rt, CommSettings& cs);

}  // namespace kelmos
