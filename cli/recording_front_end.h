#pragma once
// A front end that passes everything on to the call's front end and keeps the texts of
// the messages shown, so the command line can tell how a core procedure ended (the port
// message, the text of a found logger).
#include <algorithm>
#include <string>
#include <vector>

#include "base/front_end.h"
#include "base/runtime.h"

namespace kelmos::cli {

class RecordingFrontEnd final : public FrontEnd {
 public:
  explicit RecordingFrontEnd(FrontEnd& inner) : inner_(inner) {}

  void PumpEvents() override { inner_.PumpEvents(); }
  void ModemStatusOpen() override { inner_.ModemStatusOpen(); }
  void ModemStatusText(const std::string& text) override { inner_.ModemStatusText(text); }
  void ModemStatusClose() override { inner_.ModemStatusClose(); }
  MsgAnswer ShowMessage(const MessageRequest& request) override {
    shown.push_back(request);
    return inner_.ShowMessage(request);
  }

  bool Showed(const std::string& text) const {
    return std::any_of(shown.begin(), shown.end(), [&](const MessageRequest& r) { return r.text == text; });
  }
  // A message that begins with text: the port message may be followed by its cause.
  bool ShowedStartingWith(const std::string& text) const {
    return std::any_of(shown.begin(), shown.end(), [&](const MessageRequest& r) { return r.text.starts_with(text); });
  }

  std::vector<MessageRequest> shown;

 private:
  FrontEnd& inner_;
};

}  // namespace kelmos::cli
