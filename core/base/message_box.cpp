/*
 * Packs the text, icon, buttons and default answer into one MessageRequest for the front end and
 * returns the answer it gives.
 */
#include "base/message_box.h"

#include <utility>

namespace kelmos {

MsgAnswer ShowBox(FrontEnd& ui, std::string text, MsgIcon icon, MsgButtons buttons) {
  // Every button set other than Yes/No defaults to Ok.
  const MsgAnswer defaultAnswer = buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
  return ShowBox(ui, std::move(text), icon, buttons, defaultAnswer);
}

MsgAnswer ShowBox(FrontEnd& ui, std::string text, MsgIcon icon, MsgButtons buttons, MsgAnswer defaultAnswer) {
  MessageRequest request;
  request.text = std::move(text);
  request.icon = icon;
  request.buttons = buttons;
  request.defaultAnswer = defaultAnswer;
  return ui.ShowMessage(request);
}

}  // namespace kelmos
