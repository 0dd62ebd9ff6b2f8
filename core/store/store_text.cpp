/*
 * Formats numbers and lines for the store trace and shows the store's message boxes through the
 * runtime's UI.
 */
#include "store/store_text.h"

#include <algorithm>

namespace kelmos {

std::string StoreNumberText(long long number) {
  const std::string digits = std::to_string(number);
  // For example, 42 gives " 42" and -7 gives "-7", so both take a sign position.
  return number < 0 ? digits : " " + digits;
}

std::string StoreTraceLine(std::string_view text) {
  constexpr std::size_t kMaxLine = 255;
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  return std::string(text.substr(0, std::min(text.size(), kMaxLine)));
}

void ShowStoreMessage(const Runtime& rt, const std::string& text, MsgIcon icon) {
  MessageRequest request;
  request.caption = "";
  request.text = text;
  request.icon = icon;
  request.buttons = MsgButtons::Ok;
  rt.ui.ShowMessage(request);
}

}  // namespace kelmos
