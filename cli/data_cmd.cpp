/*
 * Dispatches on the first command word. Any word other than mean, instant, last or status goes to
 * RunView.
 */
#include "data_cmd.h"

namespace kelmos::cli {

int RunDataCommand(CliRuntime& runtime, const CliOptions& options) {
  const std::string& w = options.words[0];
  if (w == "mean") return RunMean(runtime, options);
  if (w == "instant") return RunInstant(runtime, options);
  if (w == "last") return RunLast(runtime, options);
  if (w == "status") return RunStatus(runtime, options);
  return RunView(runtime, options);
}

}  // namespace kelmos::cli
