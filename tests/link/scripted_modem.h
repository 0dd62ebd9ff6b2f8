#pragma once
// A Hayes modem on the scripted serial line: collects each command up to its CR, asks
// the test's answer function and delivers the answer a little later. An answer that
// contains CONNECT (in any letter case) raises the carrier; after that the line is
// "online" and further bytes are only recorded.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "support/test_runtime.h"

namespace kelmos::test {

class ScriptedModem {
 public:
  using Answer = std::function<std::string(const std::string& command)>;

  ScriptedModem(TestRuntime& t, Answer answer, std::uint64_t delayMs = 50)
      : t_(t), answer_(std::move(answer)), delayMs_(delayMs) {
    t_.line().carrier = false;
    t_.line().onWrite = [this](ByteView chunk) { OnWrite(chunk); };
  }

  std::vector<std::string> commands;  // every command received, without its CR
  Bytes online;                       // bytes written once connected

  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

 private:
  void OnWrite(ByteView chunk) {
    if (connected_) {
      online.insert(online.end(), chunk.begin(), chunk.end());
      return;
    }
    pending_.append(chunk.begin(), chunk.end());
    for (std::size_t cr = pending_.find('\r'); cr != std::string::npos; cr = pending_.find('\r')) {
      const std::string command = pending_.substr(0, cr);
      pending_.erase(0, cr + 1);
      commands.push_back(command);
      Reply(answer_(command));
    }
  }

  void Reply(const std::string& text) {
    if (text.empty()) return;
    t_.line().Deliver(ToBytes(text), delayMs_);
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("CONNECT") != std::string::npos) {
      connected_ = true;
      t_.clock.At(delayMs_, [this] { t_.line().carrier = true; });
    }
  }

  TestRuntime& t_;
  Answer answer_;
  std::uint64_t delayMs_;
  std::string pending_;
  bool connected_ = false;
};

}  // namespace kelmos::test
