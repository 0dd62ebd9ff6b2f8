#pragma once
// What the core asks of the window (or command line) it runs under. Each front end
// implements this; tests use a recording one.
#include <optional>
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

// A message box of the program: caption "KELMOS_Cmd" unless a procedure sets its own,
// the text as built (ending with CR LF where the program's texts do).
struct MessageRequest {
  std::string caption = "KELMOS_Cmd";
  std::string text;
  MsgIcon icon = MsgIcon::Information;
  MsgButtons buttons = MsgButtons::Ok;
  MsgAnswer defaultAnswer = MsgAnswer::Ok;
};

// A file dialog of the program. The filter is written as the program writes it:
// "KELMOS files (*.CSV)|*.CSV" (description, bar, pattern; pairs separated by bars).
struct FileRequest {
  std::string title;
  std::string filter;
  std::string defaultExtension;  // without the dot, added when the chosen name has none
  std::string proposedName;      // shown in the dialog at first
  bool save = true;              // a save dialog (else an open dialog: the file must exist)
  bool overwritePrompt = true;   // a save dialog asks before an existing file is replaced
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

  // Runs a file dialog; nothing when it was cancelled. Without a user to ask, the proposed
  // name is taken.
  virtual std::optional<std::string> ChooseFile(const FileRequest& request) {
    if (request.proposedName.empty()) return std::nullopt;
    return request.proposedName;
  }
  // The main window's label that names the current station, with its colours.
  virtual void SetCurrentStationLabel(const std::string& /*text*/, Rgb /*foreground*/, Rgb /*background*/) {}

  // The status line of a download window: the record just written, at the end the final
  // message, each with its colours.
  virtual void StatusLine(const std::string& /*text*/, Rgb /*foreground*/, Rgb /*background*/) {}
  // The result line of a download window: elapsed time and number of records.
  virtual void ResultText(const std::string& /*text*/) {}
  // How far a download has come: done items of an expected number (an estimate, which
  // done may pass).
  virtual void Progress(long /*done*/, long /*expected*/) {}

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
