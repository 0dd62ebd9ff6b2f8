// The simulator's state file: written, read back, and refused when malformed.
#include "state_file.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmos::sim {
namespace {

const StationIdentity kFactory{1, "KELMOS-SIM", 0.0};

TEST(SimStateFile, WrittenStateReadsBackUnchanged) {
  LoggerState state = FactoryState(kFactory);
  state.address = 42;
  state.criticalError = 7;
  state.card = false;
  state.config.modules[1].assign(552, 0xA5);
  state.config.virtuals[9][154] = 0x01;

  const std::string text = FormatStateFile(state);
  EXPECT_EQ(text.rfind("# kelmos-sim state\naddress = 42\ncritical-error = 7\ncard = no\n"
                       "identity = 30 30 2E 34 38 32 31 33 2E 35 30 30 30 30 30 00 ",
                       0),
            0U)
      << text.substr(0, 200);

  LoggerState read = FactoryState(kFactory);
  EXPECT_EQ(ParseStateFile(text, read), "");
  EXPECT_TRUE(read == state);
}

TEST(SimStateFile, LeftOutKeysKeepTheirFactoryValues) {
  LoggerState state = FactoryState(kFactory);
  const std::string text =
      "# hand-written\n"
      "\n"
      "  card = no  \n"
      "critical-error=9\n"
      "channel.2 = " + std::string(99 * 2, '4') + "\n";
  EXPECT_EQ(ParseStateFile(text, state), "");
  EXPECT_FALSE(state.card);
  EXPECT_EQ(state.criticalError, 9);
  EXPECT_EQ(state.address, 1);
  EXPECT_EQ(state.config.channels[1], Bytes(99, 0x44));
  EXPECT_EQ(state.config.channels[0][1], 0x2D) << "channel 1 still unassigned";
}

TEST(SimStateFile, MalformedFilesAreRefusedWithTheirLineAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"address = 2\ncard yes\n", "line 2: no '='"},
      {"colour = red\n", "line 1: unknown key colour"},
      {"address = 2\naddress = 3\n", "line 2: key address given twice"},
      {"address = 65536\n", "line 1: address needs a number from 0 to 65535"},
      {"critical-error = -1\n", "line 1: critical-error needs a number from 0 to 255"},
      {"card = maybe\n", "line 1: card must be yes or no"},
      {"station = 00 01\n", "line 1: station needs 298 bytes, has 2"},
      {"precipitation = 0G\n", "line 1: precipitation is not hex bytes"},
      {"module.3 = 00\n", "line 1: unknown key module.3"},
      {"channel.0 = 00\n", "line 1: unknown key channel.0"},
  };
  for (const Case& c : cases) {
    LoggerState state = FactoryState(kFactory);
    const std::string error = ParseStateFile(c.text, state);
    EXPECT_EQ(error.rfind(c.error, 0), 0U) << c.text << " -> " << error;
    EXPECT_TRUE(state == FactoryState(kFactory)) << c.text;
  }
}

}  // namespace
}  // namespace kelmos::sim
