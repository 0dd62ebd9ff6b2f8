// Configuration transfer commands against a scripted logger, in virtual time.
#include "commands/config_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/snap_codec.h"
#include "request_reader.h"
#include "support/scripted_logger.h"

namespace kelmos::test {
namespace {

constexpr std::uint16_t kStation = 1;

LoggerReply Ack(std::uint8_t ack) { return LoggerReply{ack, {}}; }

// The scripted logger reads frames as the PC receives them (NDB 15 with flag bytes); the
// PC's 554-byte messages travel without them, so this logger cuts its requests with the
// simulator's request reader and acknowledges every one.
struct AcknowledgingLogger {
  AcknowledgingLogger(TestRuntime& t, std::uint16_t station) {
    t.line().onWrite = [this, &t, station](ByteView chunk) {
      reader.Append(chunk);
      while (auto request = reader.Next()) {
        frames.push_back(ReceivedFrame{t.clock.ElapsedMs(), request->Destination, request->Ack, request->Data});
        t.line().Deliver(Build_SNAP(station, kPcAddress, kAckPositive, kEdmChecksum, {}));
      }
    };
  }
  sim::RequestReader reader;
  std::vector<ReceivedFrame> frames;
};

// A record whose byte i is i modulo 256, so any shift or reversal shows.
template <std::size_t N>
std::array<std::uint8_t, N> CountingRecord() {
  std::array<std::uint8_t, N> record{};
  for (std::size_t i = 0; i < N; ++i) record[i] = static_cast<std::uint8_t>(i);
  return record;
}

TEST(SetMessmodul, Module2TravelsAsAnNdb15FrameOf562Bytes) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  AcknowledgingLogger logger(t, kStation);

  EXPECT_EQ(ML_Set_Messmodul(t.rt, cs, CountingRecord<552>(), 2), 1);

  const Bytes& wire = t.line().written;
  ASSERT_EQ(wire.size(), 562U);
  // Header: ACK requested (A1), EDM 2 with NDB 15 (2F), station 1, PC; then the 554-byte
  // message reversed without padding or flag bytes: record byte 551 (0x27) comes first.
  EXPECT_EQ(HexString(ByteView(wire).first(10)), "54 A1 2F 00 01 FF FF 27 26 25");
  // Tail: record bytes 1 and 0, module 2, code 5, then the 8-bit sum:
  // A1+2F+00+01+FF+FF = 0x2CF, record 2*32640+780 = 66060, module and code 7 -> 66786 mod 256 = E2.
  EXPECT_EQ(HexString(ByteView(wire).last(6)), "02 01 00 02 05 E2");
  ASSERT_EQ(logger.frames.size(), 1U);
  EXPECT_EQ(logger.frames[0].message.size(), 554U);
}

// Each setter: code, record number where there is one, then the record; padded on the wire
// to the next SNAP data size, which the logger sees as blanks after the record.
TEST(RecordSetters, CodeNumberAndRecordInOneAcknowledgedMessage) {
  struct Case {
    const char* name;
    std::function<int(TestRuntime&, CommSettings&)> call;
    const char* head;  // code and number
    std::size_t recordSize;
    std::size_t dataSize;  // SNAP data size on the wire
  };
  const Case cases[] = {
      {"station", [](TestRuntime& t, CommSettings& cs) { return ML_Set_Station(t.rt, cs, CountingRecord<298>()); },
       "03", 298, 512},
      {"precipitation",
       [](TestRuntime& t, CommSettings& cs) { return ML_Set_Niederschlag(t.rt, cs, CountingRecord<99>()); }, "0B", 99,
       128},
      {"virtual 10",
       [](TestRuntime& t, CommSettings& cs) { return ML_Set_Virtuell(t.rt, cs, CountingRecord<155>(), 10); }, "07 0A",
       155, 256},
      {"channel 34",
       [](TestRuntime& t, CommSettings& cs) { return ML_Set_Hauptmodul(t.rt, cs, CountingRecord<99>(), 34); },
       "09 22", 99, 128},
      {"module 1", [](TestRuntime& t, CommSettings& cs) { return ML_Set_Messmodul(t.rt, cs, CountingRecord<552>(), 1); },
       "05 01", 552, 554},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    AcknowledgingLogger logger(t, kStation);

    EXPECT_EQ(c.call(t, cs), 1) << c.name;

    ASSERT_EQ(logger.frames.size(), 1U) << c.name;
    const ReceivedFrame& f = logger.frames[0];
    EXPECT_EQ(f.ack, kAckRequest) << c.name;
    const Bytes head = FromHex(c.head);
    ASSERT_EQ(f.message.size(), c.dataSize) << c.name;
    EXPECT_EQ(Bytes(f.message.begin(), f.message.begin() + static_cast<std::ptrdiff_t>(head.size())), head) << c.name;
    const auto recordAt = f.message.begin() + static_cast<std::ptrdiff_t>(head.size());
    for (std::size_t i = 0; i < c.recordSize; ++i) {
      ASSERT_EQ(recordAt[static_cast<std::ptrdiff_t>(i)], static_cast<std::uint8_t>(i)) << c.name << " byte " << i;
    }
    const std::size_t used = head.size() + c.recordSize;
    EXPECT_EQ(Bytes(f.message.begin() + static_cast<std::ptrdiff_t>(used), f.message.end()),
              Bytes(c.dataSize - used, 0x20))
        << c.name;
  }
}

TEST(RecordSetters, RefusedOrLostRecordFails) {
  for (const std::optional<LoggerReply>& reply : {std::optional<LoggerReply>(Ack(kAckNegative)),
                                                 std::optional<LoggerReply>(Ack(kAckNone)),
                                                 std::optional<LoggerReply>()}) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = 1;
    ScriptedLogger logger(t, kStation, [&reply](const ReceivedFrame&) { return reply; });
    EXPECT_EQ(ML_Set_Niederschlag(t.rt, cs, CountingRecord<99>()), 0);
    EXPECT_EQ(logger.frames.size(), 2U);
  }
}

// Every outcome of the acknowledged exchange: what the replies were and what it returns.
TEST(SendKonfiguration, ResultTellsHowItEnded) {
  struct Case {
    const char* name;
    std::function<std::optional<LoggerReply>(int attempt)> logger;
    bool cancelFirst;
    int result;
    std::size_t attempts;
  };
  const Case cases[] = {
      {"every reply ACK 3", [](int) { return std::optional<LoggerReply>(Ack(kAckNegative)); }, false, 3, 4},
      {"no replies", [](int) { return std::optional<LoggerReply>(); }, false, 0, 4},
      {"a reply without ACK", [](int) { return std::optional<LoggerReply>(Ack(kAckNone)); }, false, 0, 4},
      {"ACK 3 then lost", [](int n) { return n == 0 ? std::optional<LoggerReply>(Ack(kAckNegative)) : std::nullopt; },
       false, 0, 4},
      {"lost then ACK 3", [](int n) { return n < 3 ? std::nullopt : std::optional<LoggerReply>(Ack(kAckNegative)); },
       false, 3, 4},
      {"refused once, then accepted",
       [](int n) { return std::optional<LoggerReply>(Ack(n == 0 ? kAckNegative : kAckPositive)); }, false, 2, 2},
      {"cancelled before the first send", [](int) { return std::optional<LoggerReply>(Ack(kAckPositive)); }, true, 1,
       0},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);  // MaxErrors 3
    int attempt = 0;
    ScriptedLogger logger(t, kStation, [&](const ReceivedFrame&) { return c.logger(attempt++); });
    t.flags.CancelRequested = c.cancelFirst;

    EXPECT_EQ(ML_SendKonfiguration(t.rt, cs, FromHex("CD")), c.result) << c.name;
    EXPECT_EQ(logger.frames.size(), c.attempts) << c.name;
  }
}

// A refusal answered at once is followed by the 250 ms pause; a cancel between send and
// read ends with 1 (no reply taken), a cancel after a refusal keeps the refusal's 3.
TEST(SendKonfiguration, PauseAndCancelBetweenAttempts) {
  {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = 2;
    ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return Ack(kAckNegative); });
    EXPECT_EQ(ML_SendKonfiguration(t.rt, cs, FromHex("CD")), 3);
    ASSERT_EQ(logger.frames.size(), 3U);
    EXPECT_EQ(logger.frames[1].atMs - logger.frames[0].atMs, 250U);
    EXPECT_EQ(logger.frames[2].atMs - logger.frames[1].atMs, 250U);
  }
  {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    ScriptedLogger logger(t, kStation, [&t](const ReceivedFrame&) {
      t.flags.CancelRequested = true;  // pressed while the command is written
      return Ack(kAckPositive);
    });
    EXPECT_EQ(ML_SendKonfiguration(t.rt, cs, FromHex("CD")), 1);
    EXPECT_EQ(logger.frames.size(), 1U);
  }
  {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return Ack(kAckNegative); });
    t.CancelAfter(100);  // during the pause after the first refusal
    EXPECT_EQ(ML_SendKonfiguration(t.rt, cs, FromHex("CD")), 3);
    EXPECT_EQ(logger.frames.size(), 1U);
  }
}

// Each getter: its request, and the first record-size bytes of a reply of exactly that size.
TEST(RecordGetters, RequestAndRecordOfEachKind) {
  struct Case {
    const char* name;
    const char* request;
    std::size_t size;
    std::function<int(TestRuntime&, CommSettings&, Bytes&)> call;
  };
  // Calls a getter on a fixed-size record and hands back what the record then holds.
  const auto get = [](auto getter, auto record) {
    return [getter, record](TestRuntime& t, CommSettings& cs, Bytes& out) mutable {
      const int result = getter(t, cs, record);
      out.assign(record.begin(), record.end());
      return result;
    };
  };
  const Case cases[] = {
      {"identity", "54 A0 21 00 01 FF FF 02 C2", 128,
       get([](TestRuntime& t, CommSettings& cs, CfgIdentityBytes& r) { return ML_Get_Identitat(t.rt, cs, r); },
           CfgIdentityBytes{})},
      {"station", "54 A0 21 00 01 FF FF 04 C4", 298,
       get([](TestRuntime& t, CommSettings& cs, CfgStationBytes& r) { return ML_Get_Station(t.rt, cs, r); },
           CfgStationBytes{})},
      {"precipitation", "54 A0 21 00 01 FF FF 0C CC", 99,
       get([](TestRuntime& t, CommSettings& cs, CfgPrecipitationBytes& r) { return ML_Get_Niederschlag(t.rt, cs, r); },
           CfgPrecipitationBytes{})},
      {"module 2", "54 A0 22 00 01 FF FF 02 06 C9", 552,
       get([](TestRuntime& t, CommSettings& cs, CfgModuleBytes& r) { return ML_Get_Messmodul(t.rt, cs, r, 2); },
           CfgModuleBytes{})},
      {"virtual 10", "54 A0 22 00 01 FF FF 0A 08 D3", 155,
       get([](TestRuntime& t, CommSettings& cs, CfgVirtualBytes& r) { return ML_Get_Virtuell(t.rt, cs, r, 10); },
           CfgVirtualBytes{})},
      {"channel 34", "54 A0 22 00 01 FF FF 22 0A ED", 99,
       get([](TestRuntime& t, CommSettings& cs, CfgChannelInfoBytes& r) { return ML_Get_Hauptmodul(t.rt, cs, r, 34); },
           CfgChannelInfoBytes{})},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    Bytes sent(c.size);
    for (std::size_t i = 0; i < c.size; ++i) sent[i] = static_cast<std::uint8_t>(i * 3 + 1);
    ScriptedLogger logger(t, kStation, [&sent](const ReceivedFrame&) { return LoggerReply{kAckNone, sent, true}; });
    Bytes got;

    EXPECT_EQ(c.call(t, cs, got), 1) << c.name;

    EXPECT_EQ(HexString(t.line().written), c.request) << c.name;
    EXPECT_EQ(got, sent) << c.name;
  }
}

TEST(RecordGetters, LongerReplyIsCutShorterOneLeavesTheRecord) {
  struct Case {
    std::size_t replyLength;
    int result;
  };
  for (const Case c : {Case{300, 1}, Case{298, 1}, Case{297, 0}, Case{0, 0}}) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    Bytes reply(c.replyLength);
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i + 7);
    ScriptedLogger logger(t, kStation, [&reply](const ReceivedFrame&) { return LoggerReply{kAckNone, reply, true}; });
    CfgStationBytes record;
    record.fill(0xAB);

    EXPECT_EQ(ML_Get_Station(t.rt, cs, record), c.result) << c.replyLength;

    EXPECT_EQ(logger.frames.size(), 1U) << "a short reply is a reply: no retry";
    for (std::size_t i = 0; i < record.size(); ++i) {
      const std::uint8_t expected = c.result == 1 ? static_cast<std::uint8_t>(i + 7) : 0xAB;
      ASSERT_EQ(record[i], expected) << c.replyLength << " byte " << i;
    }
  }
}

TEST(RecordGetters, NoReplyAfterMaxErrorsPlusOneAttemptsWithPauses) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);  // 1 s reply time-out
  cs.MaxErrors = 2;
  ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return std::optional<LoggerReply>(); });
  CfgIdentityBytes record;
  record.fill(0x5A);

  EXPECT_EQ(ML_Get_Identitat(t.rt, cs, record), 0);

  ASSERT_EQ(logger.frames.size(), 3U);
  EXPECT_EQ(logger.frames[0].ack, kAckNone);
  EXPECT_GE(logger.frames[1].atMs - logger.frames[0].atMs, 1250U);
  EXPECT_LT(logger.frames[1].atMs - logger.frames[0].atMs, 1300U);
  EXPECT_EQ(record[0], 0x5A);
}

}  // namespace
}  // namespace kelmos::test
