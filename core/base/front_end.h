#pragma once
// What the core asks of the window (or command line) it runs under. Each front end
// implements this; tests use a recording one.
#include <string>

namespace kelmos {

enum class MsgIcon { None, Information, Question, Exclamation, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// A colour of the window: red, green and blue, 0..255 each.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A message box of the program: caption "KELMOS_Cmd" unless a Part says otherwise,
// the text as built (ending with CR LF where the program's texts do).
struct MessageRequest {
  std::string caption = "KELMOS_Cmd";
  std::string text;
  MsgIcon icon = MsgIcon::Information;
  MsgButtons buttons = MsgButtons::Ok;
  MsgAnswer defaultAnswer = MsgAnswer::Ok;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Dispatches pending window events so the window stays alive during a wait.
  virtual void PumpEvents() {}

  // The modem status window: shown while dialling, its one status line rewritten at
  // every step. The text arrives with CR and LF already shown as <CR> and <LF>.
  virtual void ModemStatusOpen() {}
  virtual void ModemStatusText(const std::string& /*text*/) {}
  virtual void ModemStatusClose() {}

  // Shows a message or asks a question; returns the button pressed. Without a user to
  // ask, a question is answered with its default: No for Yes/No, Cancel for Ok/Cancel.
  virtual MsgAnswer ShowMessage(const MessageRequest& request) { return DefaultAnswer(request); }

  // The main window's label that names the current station, with its colours.
  virtual void SetCurrentStationLabel(const std::string& /*text*/, Rgb /*foreground*/, Rgb /*background*/) {}

  // The status line of a download window: the record just written, at the end the final
  // message, each with its colours.
  virtual void StatusLine(const std::string& /*text*/, Rgb /*foreground*/, Rgb /*background*/) {}
  // The result line of a download window: elapsed time and number of records.
  virtual void ResultText(const std::string& /*text*/) {}

  static MsgAnswer DefaultAnswer(const MessageRequest& request) {
    switch (request.buttons) {
      case MsgButtons::Ok: return MsgAnswer::Ok;
      case MsgButtons::OkCancel: return MsgAnswer::Cancel;
      case MsgButtons::YesNo:
      case MsgButtons::YesNoCancel: return MsgAnswer::No;
    }
    return MsgAnswer::No;
  }
};

// A front end that does nothing: for the simulator and for callers without a window.
class SilentFrontEnd final : public FrontEnd {};

}  // namespace kelmos
