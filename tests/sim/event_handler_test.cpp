// The simulated logger's precipitation event commands and their state-file keys.
#include <gtest/gtest.h>

#include <string>

#include "base/bytes.h"
#include "event_handler.h"
#include "event_source.h"
#include "link/snap_codec.h"
#include "state_file.h"

namespace kelmos::sim {
namespace {

// The identity each test's factory state starts from.
const StationIdentity kFactory{1, "KELMOS-SIM", 0.0};

// An empty string from ParseStateFile means the text was accepted; on an error the check fails but
// the state is still returned.
LoggerState StateOf(const std::string& text) {
  LoggerState state = FactoryState(kFactory);
  EXPECT_EQ(ParseStateFile(text, state), "");
  return state;
}

// The data of the reply to a query, which must be carried out.
Bytes Reply(EventHandler& handler, const LoggerState& state, const std::string& messageHex) {
  // A query passes kAckNone and must come back unacknowledged and without changing the state;
  // Handle returns nothing for codes the event handler does not take.
  const auto outcome = handler.Handle(state, FromHex(messageHex), kAckNone);
  EXPECT_TRUE(outcome.has_value());
  if (!outcome) return {};
  EXPECT_EQ(outcome->ack, kAckNone);
  EXPECT_FALSE(outcome->stateChanged);
  return outcome->data;
}

TEST(SimEvents, OpenAnswersTheSizeOrTheStateOfTheMonth) {
  struct Case {
    const char* state;
    // Code 19, then the year as two little-endian bytes, then the month.
    const char* open;  // 19, year, month
    const char* size;
  };
  // The size is a little-endian 32-bit count of bytes, 40 events of 13 bytes giving 520 = 0x208;
  // negative values report why there is no file: -3 no such month, -2 card init failed, -1 no
  // card.
  const Case cases[] = {
      {"rain.2024-02 = 40\n", "13 E8 07 02", "08 02 00 00"},              // 520 bytes
      {"rain.2024-02 = 0\n", "13 E8 07 02", "00 00 00 00"},               // an empty file
      {"rain-file.2023-11 = 01 02 03\n", "13 E7 07 0B", "03 00 00 00"},
      {"rain.2024-02 = 40\n", "13 E8 07 03", "FD FF FF FF"},              // -3 no file
      {"rain.2024-02 = 40\n", "13 E8 07 0D", "FD FF FF FF"},              // month 13
      {"card-init = failed\nrain.2024-02 = 4\n", "13 E8 07 02", "FE FF FF FF"},  // -2
      {"card = no\nrain.2024-02 = 4\n", "13 E8 07 02", "FF FF FF FF"},    // -1 no card
      {"rain.2024-02 = 40\n", "13 E8 07 02 20 20 20", "08 02 00 00"},     // PC's padding
  };
  for (const Case& c : cases) {
    // A fresh handler per case, since the handler remembers the file it opened.
    EventHandler handler;
    EXPECT_EQ(HexString(Reply(handler, StateOf(c.state), c.open)), c.size) << c.state << c.open;
  }
}

TEST(SimEvents, BlocksCutTheOpenedFileInto512Bytes) {
  const LoggerState state = StateOf("rain.2024-02 = 40\nrain.2024-03 = 1\n");
  EventHandler handler;
  // Block reads before any open return nothing.
  EXPECT_TRUE(Reply(handler, state, "14 01 00").empty()) << "nothing opened yet";
  Reply(handler, state, "13 E8 07 02");
  const Bytes file = GeneratedRainFile(2024, 2, 40);
  // Blocks count from 1: block 1 is bytes 0 to 511, block 2 the remaining 8 of the 520; block 3
  // lies past the end and block 0 is not a block.
  EXPECT_EQ(Reply(handler, state, "14 01 00"), Bytes(file.begin(), file.begin() + 512));
  EXPECT_EQ(Reply(handler, state, "14 02 00"), Bytes(file.begin() + 512, file.end()));
  EXPECT_TRUE(Reply(handler, state, "14 03 00").empty());
  EXPECT_TRUE(Reply(handler, state, "14 00 00").empty());
  // Opening another month replaces the file; a month without a file leaves none open.
  Reply(handler, state, "13 E8 07 03");
  // March holds a single event, one 13-byte block.
  EXPECT_EQ(Reply(handler, state, "14 01 00").size(), 13u);
  Reply(handler, state, "13 E8 07 04");
  // April has no file, and opening it also closes March.
  EXPECT_TRUE(Reply(handler, state, "14 01 00").empty());
}

TEST(SimEvents, OtherCodesAndShortMessagesAreNotCarriedOut) {
  EventHandler handler;
  const LoggerState state = StateOf("");
  // Code 0x12 is not an event command, so nothing is carried out; an open missing its month is
  // taken but refused with a negative acknowledgement.
  EXPECT_FALSE(handler.Handle(state, FromHex("12"), kAckNone).has_value());
  const auto shortOpen = handler.Handle(state, FromHex("13 E8 07"), kAckNone);
  ASSERT_TRUE(shortOpen.has_value());
  EXPECT_EQ(shortOpen->ack, kAckNegative);
}

TEST(SimEvents, StateFileKeysReadBackAndRefuseBadValues) {
  // The file bytes are written without spaces here and come back from FormatStateFile as "01 02".
  const LoggerState state = StateOf("card-init = failed\nrain-file.2023-11 = 0102\nrain.2024-02 = 7\n");
  const std::string text = FormatStateFile(state);
  EXPECT_NE(text.find("card-init = failed\nrain-file.2023-11 = 01 02\nrain.2024-02 = 7\n"), std::string::npos)
      << text.substr(text.size() - 120);
  LoggerState read = FactoryState(kFactory);
  EXPECT_EQ(ParseStateFile(text, read), "");
  EXPECT_TRUE(read == state);

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"rain.2024-13 = 1\n", "line 1: unknown key rain.2024-13"},
      {"rain.24-01 = 1\n", "line 1: unknown key rain.24-01"},
      {"rain.2024-01 = many\n", "line 1: rain.2024-01 needs a number of events from 0 to 100000"},
      {"rain.2024-01 = 100001\n", "line 1: rain.2024-01 needs a number of events from 0 to 100000"},
      {"rain-file.2024-01 = 0G\n", "line 1: rain-file.2024-01 is not hex bytes"},
      {"rain.2024-01 = 1\nrain-file.2024-01 = 00\n", "line 2: month 2024-01 given twice"},
      {"card-init = maybe\n", "line 1: card-init must be ok or failed"},
  };
  for (const Case& c : cases) {
    LoggerState untouched = FactoryState(kFactory);
    EXPECT_EQ(ParseStateFile(c.text, untouched), c.error) << c.text;
    // A bad line leaves the rain data empty, even when an earlier line was valid, as in the month
    // given twice.
    EXPECT_TRUE(untouched.rain == RainCard{}) << c.text;
  }
}

}  // namespace
}  // namespace kelmos::sim
