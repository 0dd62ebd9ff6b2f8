// kelmos where things go wrong: wrong usage, a link that cannot be opened, and Ctrl-C
// while the logger keeps silent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_env.h"

namespace kelmos::e2e {
namespace {

const char* const kPortMessage =
    "Die angwählte Schnittstelle kann nicht göffnet werden.\r\n"
    "Sie ist entweder nicht vorhanden, oder bereits durch eine \r\n"
    "andere Anwendung geöffnet!\r\n";

// Each test gets its own scratch data directory through -d. No station is current there, and
// nothing from another test is present.
class CliWithoutLogger : public ::testing::Test {
 protected:
  // An ASSERT that fails in SetUp skips the test body, so an unset binary directory reports one
  // clear failure instead of many failed runs.
  void SetUp() override { ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set"; }

  // Puts the binary and "-d <scratch dir>" first and the caller's arguments after them in order.
  // For example, Argv({"clock","get"}) gives {binary, "-d", dir, "clock", "get"}.
  std::vector<std::string> Argv(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{BinaryPath("cli/kelmos"), "-d", dataDir_.path().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  ScratchDir dataDir_;
};

// A call that must be refused, with a piece of text that stderr must contain to show which word or
// value was rejected.
struct UsageCase {
  std::vector<std::string> args;
  std::string stderrPart;
};

// Covers impossible values such as 30 February, hour 24, day-first dates, a port above 65535 and a
// host with no port, as well as missing, unknown or surplus words and options. Each case must end
// with exit code 2 and print nothing on stdout.
TEST_F(CliWithoutLogger, WrongUsageExitsWithTwo) {
  // A link to a closed port: were the arguments accepted, the exit code would be 3.
  const std::vector<UsageCase> cases = {
      {{}, "command"},
      {{"--tcp", "127.0.0.1:1"}, "command"},
      {{"--tcp", "127.0.0.1:1", "clock"}, "clock"},
      {{"--tcp", "127.0.0.1:1", "clock", "get", "now"}, "clock get"},
      {{"--tcp", "127.0.0.1:1", "clock", "tell"}, "tell"},
      {{"--tcp", "127.0.0.1:1", "clock", "set", "2031-02-30 07:08:09"}, "2031-02-30"},
      {{"--tcp", "127.0.0.1:1", "clock", "set", "2031-05-06 24:00:00"}, "24:00:00"},
      {{"--tcp", "127.0.0.1:1", "clock", "set", "06.05.2031 07:08:09"}, "06.05.2031"},
      {{"--tcp", "127.0.0.1:1", "--baud", "4800", "clock", "get"}, "--baud"},
      {{"--tcp", "127.0.0.1", "clock", "get"}, "--tcp"},
      {{"--tcp", "127.0.0.1:70000", "clock", "get"}, "--tcp"},
      {{"--tcp", "127.0.0.1:1", "--address", "-1", "clock", "get"}, "--address"},
      {{"--tcp", "127.0.0.1:1", "--timeout", "ten", "clock", "get"}, "--timeout"},
      {{"--tcp", "127.0.0.1:1", "clock", "get", "--retries"}, "--retries"},
      {{"--tcp", "127.0.0.1:1", "--frobnicate", "clock", "get"}, "--frobnicate"},
      {{"--tcp", "127.0.0.1:1", "reboot-all"}, "reboot-all"},
      // Without link options the link comes from the current station, and none is chosen.
      {{"clock", "get"}, "no current station"},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Puts each argument in brackets, so the trace shows an empty argument list and arguments with
    // spaces, such as the date, without ambiguity.
    for (const auto& a : c.args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    const RunResult r = RunProgram(Argv(c.args));
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.stderrPart), std::string::npos) << r.err;
  }
}

// A part of the text on standard output.
struct ShownCase {
  // The arguments, and a fragment that must appear on stdout. Several cases use the same
  // arguments, each checking a different fragment.
  std::vector<std::string> args;
  std::string stdoutPart;
};

// Only the exit code 0 and stdout are checked. Help and version text may go with any stderr
// output.
TEST_F(CliWithoutLogger, HelpPrintsTheCommandsAndExitsWithZero) {
  const std::vector<ShownCase> cases = {
      {{"--help"}, "clock get"}, {{"--help"}, "clock set"}, {{"--help"}, "station-number"}, {{"--help"}, "--no-wake"},
      {{"clock", "get", "-h"}, "kelmos clock get"}, {{"clock", "get", "-h"}, "--serial"},
      {{"clock", "get", "-h"}, "--no-wake"}, {{"--version"}, "kelmos "},
  };
  for (const auto& c : cases) {
    // Only the first argument is traced, so the four --help cases are told apart by the fragment
    // streamed at the expectation.
    SCOPED_TRACE(c.args.front());
    const RunResult r = RunProgram(Argv(c.args));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.stdoutPart), std::string::npos) << c.stdoutPart;
  }
}

// Covers three ways a link can fail to open: a COM name that the port map does not list, a device
// path that does not exist, and a TCP port that refuses the connection. All three must end with
// exit code 3 and the same port message.
TEST_F(CliWithoutLogger, LinkThatCannotBeOpenedShowsThePortMessage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--serial", "COM77", "station-number"},       // no such number in the port map
      {"--serial", "/dev/kelmos-no-such-device", "clock", "get"},
      {"--tcp", "127.0.0.1:1", "clock", "get"},      // nothing listens there
  };
  for (const auto& args : cases) {
    // Element 1 is the link target, and it differs in every case.
    SCOPED_TRACE(args.at(1));
    const RunResult r = RunProgram(Argv(args));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(kPortMessage), std::string::npos) << r.err;
    // The port message must be the only report; a generic runtime-error text must not appear as
    // well.
    EXPECT_EQ(r.err.find("Runtime Error"), std::string::npos) << r.err;
  }
}

// --lang comes before the link options here. The English first line must appear, and the German
// message must not appear in any part.
TEST_F(CliWithoutLogger, PortMessageComesInTheLanguageOfTheCall) {
  const RunResult r = RunProgram(Argv({"--lang", "ENGLISH", "--tcp", "127.0.0.1:1", "clock", "get"}));
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // The English file's text, its "|" written as CR LF.
  EXPECT_NE(r.err.find("The selected serial port cannot be opened.\r\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Schnittstelle"), std::string::npos) << r.err;
}

// A TCP port server that accepts the connection and never says a word.
class SilentListener {
 public:
  // Binds the loopback address with port 0 and reads the chosen port back with getsockname. If
  // socket, bind, listen or getsockname fails, port_ stays 0, and the test checks for that before
  // it starts kelmos.
  SilentListener() {
    // SOCK_CLOEXEC keeps the listening descriptor from being passed on through exec into a child
    // process.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  // Closes the accepted peer and then the listener. A descriptor of -1 means it was never opened.
  ~SilentListener() {
    if (peer_ >= 0) close(peer_);
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptors a second time.
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }
  // Waits up to timeoutMs for a pending connection and returns false on timeout or poll error. The
  // accepted socket is kept in peer_ and is never read or written, so kelmos stays connected to a
  // peer that never replies.
  bool Accept(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) return false;
    peer_ = accept(fd_, nullptr, nullptr);
    return peer_ >= 0;
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

// Without wake-up the interrupt arrives while the link waits for the reply.
TEST_F(CliWithoutLogger, CtrlCEndsASilentExchangeWithExitCode130) {
  // The listener outlives the child, so the connection stays open until kelmos has exited.
  SilentListener listener;
  ASSERT_NE(listener.port(), 0);
  const auto start = std::chrono::steady_clock::now();
  // A 30 s timeout is far beyond the test's time limits, so only SIGINT can end the run in time.
  ChildProcess kelmos(Argv({"--tcp", "127.0.0.1:" + std::to_string(listener.port()), "--timeout", "30", "--no-wake",
                          "clock", "get"}));
  ASSERT_TRUE(listener.Accept(2000)) << "kelmos did not connect";
  // The sleep is measured from before the launch, so the signal comes about 300 ms after start. If
  // the connection itself took longer than that, there is no further wait.
  std::this_thread::sleep_until(start + std::chrono::milliseconds(300));
  kelmos.Signal(SIGINT);
  const auto interrupted = std::chrono::steady_clock::now();
  // Wait gives an empty value if kelmos is still running after 5 s.
  const auto code = kelmos.Wait(std::chrono::seconds(5));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - interrupted).count();
  ASSERT_TRUE(code.has_value()) << "kelmos still running 5 s after SIGINT";
  // If kelmos had been ended by SIGINT's default action instead of handling the signal, this flag
  // would be set and no exit code would be set.
  EXPECT_FALSE(kelmos.EndedBySignal()) << "SIGINT was not handled";
  // 130 is 128 plus the number of SIGINT (2), the shell convention for a run stopped by Ctrl-C.
  EXPECT_EQ(*code, 130) << kelmos.err();
  // Counted from the signal, not from the start, so the time spent connecting does not count
  // against the 2 s.
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(kelmos.out(), "");
}

}  // namespace
}  // namespace kelmos::e2e
