#pragma once
// A front end that records every message and label and answers questions from a script,
// and a Runtime around it that shares the rest of a TestRuntime.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "support/test_runtime.h"

namespace kelmos::test {

class ScriptedFrontEnd final : public FrontEnd {
 public:
  struct Label {
    std::string text;
    Rgb foreground, background;
  };

  MsgAnswer ShowMessage(const MessageRequest& request) override {
    messages.push_back(request);
    if (request.buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (answers.empty()) return MsgAnswer::Cancel;  // an unexpected question shows as Cancel
    const MsgAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void SetCurrentStationLabel(const std::string& text, Rgb foreground, Rgb background) override {
    labels.push_back({text, foreground, background});
  }
  void StatusLine(const std::string& text, Rgb foreground, Rgb background) override {
    statusLines.push_back({text, foreground, background});
  }
  void ResultText(const std::string& text) override { results.push_back(text); }
  void PumpEvents() override { ++pumps; }
  void Progress(long done, long expected) override { progress.emplace_back(done, expected); }

  std::deque<MsgAnswer> answers;
  std::vector<MessageRequest> messages;
  std::vector<Label> labels;
  std::vector<Label> statusLines;    // every status line drawn, in order
  std::vector<std::string> results;  // every result line shown
  std::vector<std::pair<long, long>> progress;  // every progress report: done, expected
  int pumps = 0;
};

struct ScriptedRuntime {
  TestRuntime base;
  ScriptedFrontEnd ui;
  Runtime rt{base.clock, ui, base.flags, base.debug, base.serial, base.tcp};
};

}  // namespace kelmos::test
