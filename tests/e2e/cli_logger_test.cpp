// kelmos against kelmos-sim, over loopback TCP and over the simulator's pseudo-terminal.
// The simulator is station 7 and its clock runs one hour ahead of the PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_env.h"

namespace kelmos::e2e {
namespace {

class CliAgainstSimulator : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    sim_ = StartSimulator({"--tcp", "0", "--pty", "--station", "7", "--clock-offset", "3600"});
    ASSERT_NE(sim_.process, nullptr) << "kelmos-sim did not announce its TCP port and pty";
  }

  std::vector<std::string> LinkArgs() const {
    if (GetParam() == "tcp") return {"--tcp", "127.0.0.1:" + std::to_string(sim_.tcpPort)};
    return {"--serial", sim_.ptyPath};
  }

  // kelmos in the scratch data directory with the link to the simulator, then `args`.
  RunResult Kelmos(const std::vector<std::string>& args, bool withLink = true) const {
    std::vector<std::string> argv{BinaryPath("cli/kelmos"), "-d", dataDir_.path().string()};
    if (withLink) {
      const auto link = LinkArgs();
      argv.insert(argv.end(), link.begin(), link.end());
    }
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
  }

  RunningSimulator sim_;
  ScratchDir dataDir_;
};

std::string TransportName(const ::testing::TestParamInfo<std::string>& param) { return param.param; }

// Output line without its newline, checking there is exactly one line.
std::string OnlyLine(const std::string& out) {
  EXPECT_TRUE(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1) << "output: " << out;
  return out.empty() ? out : out.substr(0, out.size() - 1);
}

TEST_P(CliAgainstSimulator, StationNumberIsPrintedInDecimal) {
  const RunResult r = Kelmos({"station-number"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "7\n");
}

TEST_P(CliAgainstSimulator, ClockGetShowsTheLoggerClockAnHourAhead) {
  const std::string before = LocalNowText();
  const RunResult r = Kelmos({"clock", "get"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto ahead = SecondsAfter(OnlyLine(r.out), before);
  ASSERT_TRUE(ahead.has_value()) << "not YYYY-MM-DD HH:MM:SS: " << r.out;
  EXPECT_GE(*ahead, 3600 - 2);
  EXPECT_LE(*ahead, 3600 + 5);
}

TEST_P(CliAgainstSimulator, ClockSetIsReadBackByClockGet) {
  const RunResult set = Kelmos({"clock", "set", "2031-05-06 07:08:09"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "2031-05-06 07:08:09\n");

  const RunResult get = Kelmos({"clock", "get"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  const auto later = SecondsAfter(OnlyLine(get.out), "2031-05-06 07:08:09");
  ASSERT_TRUE(later.has_value()) << get.out;
  EXPECT_GE(*later, 0);
  EXPECT_LE(*later, 6);
}

INSTANTIATE_TEST_SUITE_P(Transports, CliAgainstSimulator, ::testing::Values("tcp", "pty"),
                         TransportName);

// Over TCP a silent logger costs the link's fixed 20 s receive bound and a 10 s reconnect
// whatever --timeout says, so the silent case runs on the serial line.
using CliOverPty = CliAgainstSimulator;

TEST_P(CliOverPty, StationAddressSelectsTheLogger) {
  // Options after the command words count as well.
  const RunResult own = Kelmos({"clock", "get", "--address", "7"});
  EXPECT_EQ(own.exitCode, 0) << own.err;
  EXPECT_EQ(own.out.size(), 20u) << own.out;

  const RunResult other = Kelmos({"--address", "8", "--timeout", "1", "--retries", "0", "clock", "get"});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_EQ(other.out, "");
  EXPECT_NE(other.err.find("KELMOS antwortet nicht!"), std::string::npos) << other.err;
  EXPECT_LT(other.seconds, 5.0);
}

using CliOverTcp = CliAgainstSimulator;

TEST_P(CliOverTcp, ClockSetWithoutDateTakesThePcTime) {
  const std::string before = LocalNowText();
  const RunResult set = Kelmos({"clock", "set"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const auto setAhead = SecondsAfter(OnlyLine(set.out), before);
  ASSERT_TRUE(setAhead.has_value()) << set.out;
  EXPECT_GE(*setAhead, 0);
  EXPECT_LE(*setAhead, 5);

  // The hour of offset is gone from the logger clock.
  const RunResult get = Kelmos({"clock", "get"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  const auto getAhead = SecondsAfter(OnlyLine(get.out), before);
  ASSERT_TRUE(getAhead.has_value()) << get.out;
  EXPECT_GE(*getAhead, 0);
  EXPECT_LE(*getAhead, 8);
}

INSTANTIATE_TEST_SUITE_P(Pty, CliOverPty, ::testing::Values("pty"), TransportName);
INSTANTIATE_TEST_SUITE_P(Tcp, CliOverTcp, ::testing::Values("tcp"), TransportName);

}  // namespace
}  // namespace kelmos::e2e
