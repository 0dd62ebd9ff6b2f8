#pragma once
// What the core asks of the window (or command line) it runs under. Each front end
// implements this; tests use a recording one.
#include <string>

namespace kelmos {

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
};

// A front end that does nothing: for the simulator and for callers without a window.
class SilentFrontEnd final : public FrontEnd {};

}  // namespace kelmos
