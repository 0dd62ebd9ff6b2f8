// Control commands, the station info and the critical-error query against a scripted logger.
#include <gtest/gtest.h>

#include <functional>

#include "commands/config_commands.h"
#include "commands/critical_error.h"
#include "link/snap_codec.h"
#include "support/scripted_logger.h"

namespace kelmos::test {
namespace {

constexpr std::uint16_t kStation = 1;

LoggerReply Ack(std::uint8_t ack) { return LoggerReply{ack, {}}; }

// Each control command runs once against a logger that accepts it and once against one that
// refuses it. A refusal is retried until MaxErrors 3 is used up, so four frames go out and the
// command returns 0.
TEST(ControlCommands, FramesOnTheWireAndTheirAcknowledgement) {
  struct Case {
    const char* name;
    int (*command)(const Runtime&, CommSettings&);
    const char* frame;
  };
  // Each checksum is the low byte of the sum of every byte after the leading 54. For restart,
  // A1+28+00+01+FF+FF = 2C8, and the eight message bytes add 225, giving 4ED, so ED.
  const Case cases[] = {
      // 00 "RESTART", 8 bytes reversed, no padding.
      {"restart", ML_Restart, "54 A1 28 00 01 FF FF 54 52 41 54 53 45 52 00 ED"},
      // FF "RESET", 6 bytes.
      {"reset", ML_Reset, "54 A1 26 00 01 FF FF 54 45 53 45 52 FF 48"},
      // CC "CLEAR_CF", 9 bytes: NDB 9, seven blanks in front.
      {"clear card", ML_Clear_CF, "54 A1 29 00 01 FF FF 20 20 20 20 20 20 20 46 43 5F 52 41 45 4C 43 CC C4"},
      {"write configuration", ML_Write_CFG, "54 A1 21 00 01 FF FF CD 8E"},
  };
  for (const Case& c : cases) {
    for (const std::uint8_t answer : {kAckPositive, kAckNegative}) {
      TestRuntime t;
      CommSettings cs = OpenTestLink(t, kStation);  // MaxErrors 3
      ScriptedLogger logger(t, kStation, [answer](const ReceivedFrame&) { return Ack(answer); });

      EXPECT_EQ(c.command(t.rt, cs), answer == kAckPositive ? 1 : 0) << c.name;

      const std::size_t attempts = answer == kAckPositive ? 1 : 4;
      ASSERT_EQ(logger.frames.size(), attempts) << c.name;
      // written holds every attempt back to back, so only the first frame's length of it is
      // compared.
      EXPECT_EQ(HexString(ByteView(t.line().written).first(FromHex(c.frame).size())), c.frame) << c.name;
    }
  }
}

// A restart waits twice the reply time-out: 20 s at 10 s; the caller's 10 comes back.
TEST(Restart, WaitsTwiceTheTimeoutAndRestoresIt) {
  // The first attempt gets no reply. The second is answered with 19'000 in the last field, a
  // figure between the caller's 10 s and the doubled 20 s.
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  cs.TimeoutSeconds = 10;
  cs.MaxErrors = 1;
  int attempt = 0;
  ScriptedLogger logger(t, kStation, [&attempt](const ReceivedFrame&) -> std::optional<LoggerReply> {
    if (attempt++ == 0) return std::nullopt;  // the first attempt stays unanswered
    return LoggerReply{kAckPositive, {}, false, 19'000};
  });

  EXPECT_EQ(ML_Restart(t.rt, cs), 1);

  ASSERT_EQ(logger.frames.size(), 2U);
  // After one silent attempt, the gap between the two frames is the full 20 s reply wait plus the
  // 250 ms pause; the upper bound leaves 150 ms of slack.
  const std::uint64_t between = logger.frames[1].atMs - logger.frames[0].atMs;
  EXPECT_GE(between, 20'250U) << "20 s reply wait and the 250 ms pause";
  EXPECT_LT(between, 20'400U);
  EXPECT_EQ(cs.TimeoutSeconds, 10);

  // Failing restarts give the caller's value back too.
  TestRuntime t2;
  CommSettings cs2 = OpenTestLink(t2, kStation);
  cs2.TimeoutSeconds = 10;
  // MaxErrors 0 allows a single attempt, so the clock must run through at least one doubled 20 s
  // wait before the restart gives up.
  cs2.MaxErrors = 0;
  ScriptedLogger silent(t2, kStation, [](const ReceivedFrame&) { return std::optional<LoggerReply>(); });
  EXPECT_EQ(ML_Restart(t2.rt, cs2), 0);
  EXPECT_EQ(cs2.TimeoutSeconds, 10);
  EXPECT_GE(t2.clock.ElapsedMs(), 20'000U);
}

TEST(SetIdentitat, SucceedsOnlyWhenTheRestartIsAcknowledgedToo) {
  for (const std::uint8_t restartAnswer : {kAckPositive, kAckNegative}) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = 0;
    // The handler tells the two frames apart by their first message byte. A 1 marks the identity
    // record, which is always accepted; any other value is the restart, which gets the answer
    // under test.
    ScriptedLogger logger(t, kStation, [restartAnswer](const ReceivedFrame& f) {
      return Ack(f.message[0] == 1 ? std::uint8_t{kAckPositive} : restartAnswer);
    });
    CfgIdentityBytes identity{};
    identity[0] = 0x30;
    identity[127] = 0x7F;

    EXPECT_EQ(ML_Set_Identitat(t.rt, cs, identity), restartAnswer == kAckPositive ? 1 : 0);

    ASSERT_EQ(logger.frames.size(), 2U);
    const Bytes& first = logger.frames[0].message;
    // Code 1 plus the 128-byte record make 129 bytes, so identity byte i sits at message byte i +
    // 1.
    ASSERT_EQ(first.size(), 256U) << "129 bytes padded to 256";
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[1], 0x30);
    EXPECT_EQ(first[128], 0x7F);
    // Unlike the wire bytes, the message the logger reads starts with the restart code 00 and then
    // the text in reading order.
    EXPECT_EQ(HexString(logger.frames[1].message), "00 52 45 53 54 41 52 54");
    EXPECT_GE(logger.frames[1].atMs - logger.frames[0].atMs, 2000U);
  }
}

TEST(SetIdentitat, RefusedRecordIsNotFollowedByARestart) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  // With MaxErrors 0 the refused record is sent once and the command returns 0 at once, so no
  // restart frame follows.
  cs.MaxErrors = 0;
  ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return Ack(kAckNegative); });
  EXPECT_EQ(ML_Set_Identitat(t.rt, cs, CfgIdentityBytes{}), 0);
  EXPECT_EQ(logger.frames.size(), 1U);
}

// A station record: time 39887.5 (F64 00 00 00 00 F0 79 E3 40), number 42, a name with
// blanks around it and an "Ö" in Windows-1252 (D6), then garbage after its NUL.
Bytes StationRecordReply(std::size_t length) {
  // The record is filled with 0x41, so every byte the helper does not set is garbage the decoder
  // must ignore.
  Bytes record(length, 0x41);
  // Eight bytes of little-endian double come first, then 2A 00, which is 42 little-endian, so the
  // name starts at offset 10.
  const Bytes head = FromHex("00 00 00 00 F0 79 E3 40 2A 00");
  std::copy(head.begin(), head.end(), record.begin());
  const std::string name = "  WETTER \xD6ST  ";
  std::copy(name.begin(), name.end(), record.begin() + 10);
  // The name is 14 bytes long, so its NUL lands at offset 24 and the 0x41 bytes after it stay as
  // trailing garbage.
  record[10 + name.size()] = 0x00;
  return record;
}

TEST(StationsInfo, WakesTheLoggerOnItsOwnCopyOfTheSettings) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);  // 19200 baud
  // Even with WakeUp 0 in the caller's settings the command sends wake-up bytes. Afterwards the
  // caller's WakeUp, TimeoutSeconds and StationAddress are all unchanged.
  cs.WakeUp = 0;
  cs.TimeoutSeconds = 7;
  ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) {
    return LoggerReply{kAckNone, StationRecordReply(298), true};
  });
  std::string name = "old";
  std::uint16_t number = 0;
  double time = 0.0;

  EXPECT_EQ(ML_Get_StationsInfo(t.rt, cs, name, number, time), 1);

  // The surrounding blanks are trimmed, and the Windows-1252 D6 comes back as the two UTF-8 bytes
  // C3 96.
  EXPECT_EQ(name, "WETTER \xC3\x96ST");  // UTF-8, as the program compares names
  EXPECT_EQ(number, 42);
  EXPECT_EQ(time, 39887.5);
  // Eight NULs at 19200 baud, then the station record request after the 500 ms pause.
  EXPECT_EQ(HexString(t.line().written), "00 00 00 00 00 00 00 00 54 A0 21 00 01 FF FF 04 C4");
  ASSERT_EQ(logger.frames.size(), 1U);
  // The request arrives at 500 ms, so the pause after the NULs is the only time that passes before
  // it.
  EXPECT_EQ(logger.frames[0].atMs, 500U);
  EXPECT_EQ(cs.WakeUp, 0);
  EXPECT_EQ(cs.TimeoutSeconds, 7);
  EXPECT_EQ(cs.StationAddress, kStation);
}

TEST(StationsInfo, ShortReplyLeavesTheOutputs) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) {
    return LoggerReply{kAckNone, StationRecordReply(297), true};
  });
  std::string name = "old";
  std::uint16_t number = 9;
  double time = 1.5;
  // 297 bytes is one short of the 298-byte station record, so the command returns 0 and leaves
  // name, number and time as the caller set them.
  EXPECT_EQ(ML_Get_StationsInfo(t.rt, cs, name, number, time), 0);
  EXPECT_EQ(name, "old");
  EXPECT_EQ(number, 9);
  EXPECT_EQ(time, 1.5);
}

TEST(CriticalError, ReplyToErrorNumber) {
  struct Case {
    const char* reply;  // nullptr: no reply at all
    int result;
  };
  // The reply must be exactly two bytes starting with 17. The second byte is the error number,
  // except that 00 reports 255. A wrong first byte, a single byte or three bytes all give 0.
  const Case cases[] = {
      {"17 00", 255}, {"17 05", 5}, {"17 FE", 254}, {"18 05", 0}, {"17", 0}, {"17 05 00", 0}, {nullptr, 0},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);  // MaxErrors 3, 1 s time-out
    ScriptedLogger logger(t, kStation, [&c](const ReceivedFrame&) -> std::optional<LoggerReply> {
      if (c.reply == nullptr) return std::nullopt;
      return LoggerReply{kAckNone, FromHex(c.reply), true};
    });

    EXPECT_EQ(ML_Get_Critical_Error(t.rt, cs), c.result) << (c.reply ? c.reply : "none");

    // The query requests no acknowledgement (A0) and carries one message byte, 18. Its checksum is
    // A0+21+00+01+FF+FF+18 = 2D8, so D8.
    EXPECT_EQ(HexString(ByteView(t.line().written).first(9)), "54 A0 21 00 01 FF FF 18 D8");
    if (c.reply != nullptr) {
      // Any reply, even a malformed one, ends the attempts after the first frame.
      EXPECT_EQ(logger.frames.size(), 1U) << c.reply;
    } else {
      // With no reply at all, the four frames use up MaxErrors 3 plus one.
      ASSERT_EQ(logger.frames.size(), 4U);
      // The 1 s reply wait, and no 250 ms pause after it.
      EXPECT_GE(logger.frames[1].atMs - logger.frames[0].atMs, 1000U);
      EXPECT_LT(logger.frames[1].atMs - logger.frames[0].atMs, 1250U);
    }
  }
}

// Cancel pressed while the query is written: the reply is still read.
TEST(CriticalError, CancelBetweenSendAndReadIsNotLookedAt) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  // The handler sets cancel after the send, and it is not checked again before the read, so the
  // reply 17 05 still yields 5.
  ScriptedLogger logger(t, kStation, [&t](const ReceivedFrame&) {
    t.flags.CancelRequested = true;
    return LoggerReply{kAckNone, FromHex("17 05")};
  });
  EXPECT_EQ(ML_Get_Critical_Error(t.rt, cs), 5);

  // A cancel already set before the call stops it before anything is written: the result is 0 and
  // the frame count stays at 1.
  t.flags.CancelRequested = true;
  EXPECT_EQ(ML_Get_Critical_Error(t.rt, cs), 0) << "cancelled before the attempt";
  EXPECT_EQ(logger.frames.size(), 1U);
}

}  // namespace
}  // namespace kelmos::test
