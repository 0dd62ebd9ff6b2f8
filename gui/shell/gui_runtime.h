#pragma once
// The desktop program's surroundings for the core: real time, the Qt front end, the run
// flags of the forms, the debug output on standard error and the POSIX link layers.
#include <filesystem>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

class GuiRuntime {
 public:
  // workDir holds the port map of the serial layer.
  explicit GuiRuntime(const std::filesystem::path& workDir)
      : serial_(workDir), rt_{clock_, ui_, flags_, debug_, serial_, tcp_} {}
  GuiRuntime(const GuiRuntime&) = delete;
  GuiRuntime& operator=(const GuiRuntime&) = delete;

  const Runtime& rt() const { return rt_; }
  QtFrontEnd& ui() { return ui_; }
  RunFlags& flags() { return flags_; }

 private:
  SystemClock clock_;
  QtFrontEnd ui_;
  RunFlags flags_;
  DebugOutput debug_;
  PosixSerialOpener serial_;
  PosixTcpConnector tcp_;
  Runtime rt_;
};

}  // namespace kelmos::gui
