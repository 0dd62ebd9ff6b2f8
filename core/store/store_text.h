#pragma once
// Texts of the store layer's debug output and message boxes.
#include <string>
#include <string_view>

#include "base/runtime.h"

namespace kelmos {

// A number as the trace writes it: a leading blank when not negative, else the minus sign.
std::string StoreNumberText(long long number);
// A trace line as it reaches the debug output: cut at its first NUL byte and at 255 characters.
std::string StoreTraceLine(std::string_view text);
// The store's message boxes: no caption of their own, only an OK button.
void ShowStoreMessage(const Runtime& rt, const std::string& text, MsgIcon icon = MsgIcon::None);

}  // namespace kelmos
