// The state file of kelmos-sim with arbitrary contents, read over the factory state.
// A malformed file is named by a line number and leaves the state as it was; a good file
// is saved and read back over a different starting state to the same state, and saving
// that gives the same text again (so the simulator restarts where it stopped).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "harness_support.h"
#include "state_file.h"

namespace {

using kelmos::fuzz::Require;

const kelmos::sim::LoggerState& Factory() {
  static const kelmos::sim::LoggerState state = kelmos::sim::FactoryState({});
  return state;
}

// Another starting state: every record and value differs from the factory's.
const kelmos::sim::LoggerState& Other() {
  static const kelmos::sim::LoggerState state = [] {
    kelmos::sim::LoggerState other = kelmos::sim::FactoryState({4711, "ANDERE", 45000.25});
    other.criticalError = 9;
    other.card = false;
    for (kelmos::Bytes* record : {&other.config.identity, &other.config.precipitation}) {
      for (std::uint8_t& b : *record) b = static_cast<std::uint8_t>(b ^ 0x5A);
    }
    return other;
  }();
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(data, data + size);
  kelmos::sim::LoggerState state = Factory();
  const std::string error = kelmos::sim::ParseStateFile(text, state);
  if (!error.empty()) {
    Require(error.rfind("line ", 0) == 0, "an error names its line");
    Require(state == Factory(), "a malformed file leaves the state alone");
    return 0;
  }
  const std::string saved = kelmos::sim::FormatStateFile(state);
  kelmos::sim::LoggerState reread = Other();
  const std::string again = kelmos::sim::ParseStateFile(saved, reread);
  if (!again.empty()) std::fprintf(stderr, "%s\n", again.c_str());
  Require(again.empty(), "a saved state reads back");
  Require(kelmos::sim::FormatStateFile(reread) == saved, "a saved state reads back the same");
  return 0;
}
