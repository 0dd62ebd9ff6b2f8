#pragma once
// A complete Runtime for tests: virtual clock, recording front end, captured debug
// output, scripted serial line and TCP connections.
#include <string>
#include <vector>

#include "base/runtime.h"
#include "support/fake_link.h"
#include "support/virtual_clock.h"

namespace kelmos::test {

class RecordingFrontEnd final : public FrontEnd {
 public:
  void PumpEvents() override { ++pumps; }
  void ModemStatusOpen() override { ++statusOpened; }
  void ModemStatusText(const std::string& text) override { statusLines.push_back(text); }
  void ModemStatusClose() override { ++statusClosed; }
  int pumps = 0;
  int statusOpened = 0;
  int statusClosed = 0;
  std::vector<std::string> statusLines;
};

struct TestRuntime {
  explicit TestRuntime(std::uint32_t startTick = 1000)
      : clock(startTick), serial(clock), tcp(clock),
        debug([this](std::string_view line) { debugLines.emplace_back(line); }) {}

  VirtualClock clock;
  RecordingFrontEnd ui;
  RunFlags flags;
  FakeSerialOpener serial;
  FakeTcpConnector tcp;
  std::vector<std::string> debugLines;
  DebugOutput debug;
  Runtime rt{clock, ui, flags, debug, serial, tcp};

  FakeSerialLine& line() { return *serial.line; }
  // Cancel pressed afterMs from now.
  void CancelAfter(std::uint64_t afterMs) {
    clock.At(afterMs, [this] { flags.CancelRequested = true; });
  }
};

}  // namespace kelmos::test
