#pragma once
// The command line's surroundings for the core: real time, a front end on standard
// error, the run flags (set by Ctrl-C), the debug output and the POSIX link layers.
#include <memory>
#include <string>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/link_trace.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"

namespace kelmos::cli {

// No window: messages and modem status lines go to standard error, there are no events
// to pump. A question is asked on the terminal (y/n); --yes answers every question Yes;
// without a terminal and without --yes it is answered No, and the question and the
// answer are written to standard error.
class CliFrontEnd final : public FrontEnd {
 public:
  explicit CliFrontEnd(bool assumeYes) : assumeYes_(assumeYes) {}
  void ModemStatusText(const std::string& text) override;
  MsgAnswer ShowMessage(const MessageRequest& request) override;

 private:
  bool assumeYes_;
};

// A message text for standard error: CR LF as line ends, no trailing line end.
std::string MessageLines(const std::string& text);
// Writes a message text to standard error as it stands, ending with a line end.
void WriteMessage(const std::string& text);
// Writes one result line to standard output at once (a script may read it while the call goes on).
// Both show control characters of names and files as \xNN (base/terminal_text.h); every
// text of the command line reaches the terminal through them.
void PrintLine(const std::string& text);

// True once SIGINT or SIGTERM came during this call (the run flag itself is cleared by
// the procedure that ends on it).
bool CancelSignalled();

// Build one after changing into the data directory: the serial layer reads its port
// map from the current directory. While it lives, SIGINT and SIGTERM request a cancel.
class CliRuntime {
 public:
  explicit CliRuntime(bool assumeYes = false);
  ~CliRuntime();
  CliRuntime(const CliRuntime&) = delete;
  CliRuntime& operator=(const CliRuntime&) = delete;

  const Runtime& rt() const { return rt_; }
  RunFlags& flags() { return flags_; }
  // Appends the link trace of this call to the file; false when it cannot be written.
  bool StartLinkTrace(const std::string& path);

 private:
  SystemClock clock_;
  CliFrontEnd ui_;
  RunFlags flags_;
  DebugOutput debug_;
  PosixSerialOpener serial_;
  PosixTcpConnector tcp_;
  std::unique_ptr<LinkTraceFile> trace_;
  Runtime rt_;
};

}  // namespace kelmos::cli
