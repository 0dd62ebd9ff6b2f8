#pragma once
// The program's message boxes: caption "KELMOS_Cmd", an icon, buttons and the default.
#include <string>

#include "base/front_end.h"

namespace kelmos {

// Shows a box; a Yes/No box has Yes as its default unless told otherwise.
MsgAnswer ShowBox(FrontEnd& ui, std::string text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok);
MsgAnswer ShowBox(FrontEnd& ui, std::string text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultAnswer);

inline void ShowInformation(FrontEnd& ui, std::string text) { ShowBox(ui, std::move(text), MsgIcon::Information); }
inline void ShowStop(FrontEnd& ui, std::string text) { ShowBox(ui, std::move(text), MsgIcon::Stop); }

}  // namespace kelmos
