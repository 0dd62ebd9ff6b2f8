/*
 * Scans the arguments left to right, keeping all of them for later use, consumes the value after
 * options that take one and stops at the first error; words that do not start with "--", such as
 * HD and DEBUG, pass through untouched.
 */
#include "shell/command_line.h"

namespace kelmos::gui {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  line.arguments = arguments;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (word == "--data-dir" || word == "-d") {
      if (!hasValue) line.error = word + " needs a directory";
      else line.dataDir = arguments[++i];
    } else if (word == "--demo-logger") {
      if (hasValue) line.demoLogger = ParseDemoLogger(arguments[++i]);
      // A missing value and one that ParseDemoLogger rejects both end with this message.
      if (!line.demoLogger) line.error = "--demo-logger needs HOST:PORT";
    } else if (word == "--quit-when-shown") {
      line.quitWhenShown = true;
    } else if (word.rfind("--", 0) == 0) {
      line.error = "unknown option " + word;
    }
    if (!line.error.empty()) break;
  }
  return line;
}

}  // namespace kelmos::gui
