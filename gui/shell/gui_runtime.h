#pragma once
// The desktop program's surroundings for the core: real time, the Qt front end, the run
// flags of the forms, the debug output on standard error and the POSIX link layers.
#include <QObject>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/file_problems.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/link_trace.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

class GuiRuntime {
 public:
  // workDir holds the port map of the serial layer.
  explicit GuiRuntime(const std::filesystem::path& workDir)
      : workDir_(workDir),
        serial_(workDir, [this](FileProblem problem,
                                const std::filesystem::path& file) { ReportPortMapProblem(problem, file); }),
        rt_{clock_, ui_, flags_, debug_, serial_, tcp_, &trace_} {
    if (LinkTraceSetting(workDir_)) SwitchTraceOn();
  }
  GuiRuntime(const GuiRuntime&) = delete;
  GuiRuntime& operator=(const GuiRuntime&) = delete;

  const Runtime& rt() const { return rt_; }
  QtFrontEnd& ui() { return ui_; }
  RunFlags& flags() { return flags_; }
  // The "Link trace" setting, kept for the next start: on, the link writes to the day's
  // trace file of the data directory. False when that file cannot be written (the trace
  // stays off and the setting unchanged).
  bool SetLinkTrace(bool on) {
    if (on && !SwitchTraceOn()) return false;
    if (!on) trace_.SwitchOff();
    StoreLinkTraceSetting(workDir_, on);
    return true;
  }
  bool LinkTraceOn() const { return trace_.IsOn(); }
  // The language of the messages about the port map; German without one.
  void SetLanguage(const Language* language) { language_ = language; }

 private:
  // A damaged or unreadable port map is told in a stop box, once for each problem and
  // file in a session, and always on the window thread.
  void ReportPortMapProblem(FileProblem problem, const std::filesystem::path& file);
  bool SwitchTraceOn() { return trace_.IsOn() || trace_.SwitchOn(DailyTracePath(workDir_, clock_.Now())); }

  std::filesystem::path workDir_;
  SystemClock clock_;
  QtFrontEnd ui_;
  RunFlags flags_;
  DebugOutput debug_;
  PosixSerialOpener serial_;
  PosixTcpConnector tcp_;
  LinkTraceSwitch trace_{clock_};
  Runtime rt_;
  const Language* language_ = nullptr;
  std::set<std::pair<FileProblem, std::string>> toldMapProblems_;
  QObject windowThread_;  // lives on the window thread; receives the reports of other threads
};

}  // namespace kelmos::gui
