#pragma once
// The command line's arguments: global options, link options and the command words.
// Options may stand before, between or after the command words.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmos::cli {

// Wrong usage: the message goes to standard error and the program exits with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the link is built by hand when --tcp or --serial is given.
struct LinkOptions {
  std::optional<std::string> tcpHost;  // --tcp HOST:PORT
  int tcpPort = 0;
  std::optional<std::string> serialDevice;  // --serial DEVICE: a path or COMn
  int baud = 19200;
  bool rtsCts = false;
  int address = 0;
  int timeoutSeconds = 10;
  int retries = 3;
  bool wakeUp = true;

  bool HasLink() const { return tcpHost.has_value() || serialDevice.has_value(); }
};

struct CliOptions {
  bool help = false;
  std::optional<std::string> dataDir;
  LinkOptions link;
  std::vector<std::string> words;  // the command and its operands
};

// Parses the arguments after the program name. Throws UsageError.
CliOptions ParseArguments(std::span<const std::string> args);

}  // namespace kelmos::cli
