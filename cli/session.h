#pragma once
// The session of one call of kelmos: opened only when a command needs the record store,
// closed when the call ends. It knows the current station and modem of this call: those
// of KELMOS.WRK, or the ones named with --station and --modem (nothing is stored).
#include <optional>
#include <string>

#include "cli_runtime.h"
#include "options.h"
#include "shell/app_state.h"

namespace kelmos::cli {

class CliSession {
 public:
  CliSession(CliRuntime& runtime, const CliOptions& options);
  ~CliSession();
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  // Opens the store, the settings and the current definitions once; false when the store
  // would not open (its messages have been written).
  bool Open();
  AppState& app() { return app_; }
  RecordStore& store() { return *app_.store; }
  const Runtime& rt() const { return runtime_.rt(); }
  CliRuntime& runtime() { return runtime_; }

  // The current station and modem for a logger link: --station/--modem, else those of the
  // workstation. False, with a message, when no station is chosen or it is not stored.
  bool SelectLinkDefinitions();

  // The language of this call's messages (the stored choice or --lang), also when the
  // store is never opened.
  const Language& MessageLanguage();

 private:
  CliRuntime& runtime_;
  const CliOptions& options_;
  AppState app_;
  bool opened_ = false;
  bool languageChosen_ = false;
};

}  // namespace kelmos::cli
