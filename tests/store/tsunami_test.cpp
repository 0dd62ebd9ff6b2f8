// The dispatcher and the wrappers on a scripted store: statuses, retries, trace texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/tsunami.h"
#include "store_fixture.h"

namespace kelmos::test {
namespace {

// A caller buffer filled with one byte value, so a test can tell whether the dispatcher wrote into
// it: all 0xAA means untouched.
Bytes Buffer(std::size_t length, std::uint8_t fill) { return Bytes(length, fill); }

// Counts exact matches rather than substrings, so a test can assert that a trace line appears
// exactly once or not at all.
int CountLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// The key most tests send: "Wind" blank padded to the 32-byte key width, the same way MakeRecord
// pads the name inside a record.
const std::string kWindKey = PaddedKey("Wind", 32);

// The store is not in debug mode here, yet status 5 still produces a whole trace block and a
// closing error line. The traced record shows only its first 40 characters: "Temp 2m" padded to
// 32, then "ABCDEFGH".
TEST(Tsunami, FailedInsertWritesTheTraceAndTheErrorLine) {
  FakeStore f;
  f.Open();
  // The client's next write answers status 5, and that status is passed back to the caller
  // unchanged.
  f.client.writeResults = {5};
  std::string text = MakeRecord("Temp 2m", 32, "ABCDEFGHIJKLMNOP", 160);
  Bytes record(text.begin(), text.end());
  int status = -1;
  // Both the return value and the out parameter carry the store status.
  EXPECT_EQ(TDS_Sensor(f.store, kOpInsert, record, PaddedKey("Temp 2m", 32), status), 5);
  EXPECT_EQ(status, 5);
  const std::string name = f.SensorName();
  // The error line joins the status, CRLF and the full path of the file that failed.
  const std::vector<std::string> expected{
      "-------------------",
      "File: " + name,
      "Operation: Insert",
      "To TTDS: KeyBuf: Temp 2m                         ",
      "To TTDS: Record: Temp 2m                         ABCDEFGH",
      "From TTDS: Record: Temp 2m                         ABCDEFGH",
      "From TTDS: RETCode:  5",
      "Tsunami Error:   5\r\n" + name,
  };
  EXPECT_EQ(f.lines(), expected);
  // The whole record of 160 bytes went to the store.
  ASSERT_EQ(f.client.Count("Insert"), 1);
  // The store received the whole text, so the 40-character cut applies only to the trace.
  EXPECT_EQ(f.client.calls[0].text, text);
}

// The command line reports a refused operation itself: with the failure trace switched off
// the status still comes back, and nothing is traced.
TEST(Tsunami, FailedInsertIsNotTracedWhenFailureTracesAreOff) {
  FakeStore f;
  f.Open();
  // TraceFailures is cleared after Open, so only the failure-triggered logging is switched off;
  // the store call itself is unchanged.
  f.store.TraceFailures = false;
  f.client.writeResults = {5};
  std::string text = MakeRecord("Temp 2m", 32, "ABCDEFGHIJKLMNOP", 160);
  Bytes record(text.begin(), text.end());
  int status = -1;
  EXPECT_EQ(TDS_Sensor(f.store, kOpInsert, record, PaddedKey("Temp 2m", 32), status), 5);
  EXPECT_EQ(status, 5);
  EXPECT_TRUE(f.lines().empty());
  EXPECT_EQ(f.client.Count("Insert"), 1);
}

// Debug mode, the second FakeStore argument, traces even a successful call. The client returns 10
// bytes for a 160-byte buffer. The dispatcher copies the 10 bytes and sets the other 150 to NUL
// instead of leaving 0xAA. The trace then adds the buffer length, the record length and a note.
TEST(Tsunami, ShortRecordIsFilledWithNulsAndTracedInDebugMode) {
  FakeStore f(false, true);
  f.Open();
  // Each getReplies entry is the record text and status for one Get call, consumed in order.
  f.client.getReplies = {{"Wind      ", 0}};
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  EXPECT_EQ(status, 0);
  Bytes expectedRecord = ToBytes("Wind      ");
  expectedRecord.resize(160, 0);
  EXPECT_EQ(record, expectedRecord);
  // A GetEqual trace has no outgoing record line, only the key.
  const std::vector<std::string> expected{
      "-------------------",
      "File: " + f.SensorName(),
      "Operation: GetEqual",
      "To TTDS: KeyBuf: Wind                            ",
      "From TTDS: Record: Wind      ",
      "From TTDS: RETCode:  0",
      "Buffer length:  160",
      "Record length:  10",
      "Nulls appended to Record",
  };
  EXPECT_EQ(f.lines(), expected);
}

// A record of the wrong length comes from a damaged file: the user is told the file and
// the record, once per record however often it is read; the record is used as before.
TEST(Tsunami, RecordOfTheWrongLengthIsReportedOncePerRecord) {
  FakeStore f;
  f.Open();
  const std::string longRecord = MakeRecord("Regen", 32, "", 170, 'x');
  // Four reads: the same 10-byte "Wind" reply twice, a 170-byte "Regen" record, then a correct
  // 160-byte "Druck" record.
  f.client.getReplies = {{"Wind      ", 0}, {"Wind      ", 0}, {longRecord, 0}, {MakeRecord("Druck", 32, "", 160), 0}};
  for (int i = 0; i < 4; ++i) {
    Bytes record = Buffer(160, 0xAA);
    int status = -1;
    TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
    EXPECT_EQ(status, 0);
    if (i == 2) {
      EXPECT_EQ(record, ToBytes(longRecord.substr(0, 160)));  // cut to the record length
    }
  }
  // Two messages: the repeated "Wind" reply is not reported again, and the 160-byte "Druck" record
  // fits the buffer.
  ASSERT_EQ(f.env.ui.messages.size(), 2u);
  EXPECT_EQ(f.env.ui.messages[0].text, "Beschädigter Datensatz (falsche Länge) in der Datei " + f.SensorName() +
                                           ": \"Wind\" (10 / 160 Bytes)\r\n");
  EXPECT_EQ(f.env.ui.messages[1].text, "Beschädigter Datensatz (falsche Länge) in der Datei " + f.SensorName() +
                                           ": \"Regen\" (170 / 160 Bytes)\r\n");
  EXPECT_EQ(f.env.ui.messages[1].icon, MsgIcon::Stop);
}

// Each case uses a fresh store. Only status 0 writes the reply into the buffer. Statuses 4 and 9
// are traced only in debug mode and never get an error line. Status 5 and 8 without debug, and 2
// with debug, are traced and also get an error line.
TEST(Tsunami, StatusDecidesTraceErrorLineAndWhetherTheBufferIsWritten) {
  struct Case {
    int status;
    bool debug;
    bool traced;
    bool errorLine;
  };
  // Example: {4, true, true, false} means status 4 with debug on gives one trace block, no Tsunami
  // Error line, and a buffer still all 0xAA.
  const Case cases[] = {
      {0, false, false, false}, {0, true, true, false},  {4, false, false, false},
      {4, true, true, false},   {9, false, false, false}, {9, true, true, false},
      {5, false, true, true},   {8, false, true, true},   {2, true, true, true},
  };
  for (const Case& c : cases) {
    FakeStore f(false, c.debug);
    f.Open();
    const std::string found = MakeRecord("Wind", 32, "found", 160, 'z');
    f.client.getReplies = {{found, c.status}};
    Bytes record = Buffer(160, 0xAA);
    int status = -1;
    TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
    EXPECT_EQ(status, c.status);
    // Any nonzero status leaves the caller's buffer untouched, even though the client supplied a
    // record.
    EXPECT_EQ(record, c.status == 0 ? ToBytes(found) : Buffer(160, 0xAA)) << c.status;
    // Each trace block starts with one separator line, so the count of separators is the number of
    // blocks.
    EXPECT_EQ(CountLines(f.lines(), "-------------------"), c.traced ? 1 : 0) << c.status << c.debug;
    EXPECT_EQ(CountLines(f.lines(), "Tsunami Error:   " + std::to_string(c.status) + "\r\n" + f.SensorName()),
              c.errorLine ? 1 : 0)
        << c.status;
    if (c.traced) {
      EXPECT_NE(std::find(f.lines().begin(), f.lines().end(), "From TTDS: RETCode:  " + std::to_string(c.status)),
                f.lines().end());
    }
  }
}

// Operation 42 matches nothing: the client is never called, the buffer stays untouched and the
// result is 0. In debug mode the block is still written, with the operation shown as its number
// and an empty returned record.
TEST(Tsunami, UnknownOperationCallsNothingAndIsTracedUnderItsNumber) {
  for (const bool debug : {false, true}) {
    FakeStore f(false, debug);
    f.Open();
    Bytes record = Buffer(160, 0xAA);
    int status = -1;
    EXPECT_EQ(TDS_Sensor(f.store, 42, record, kWindKey, status), 0);
    EXPECT_TRUE(f.client.calls.empty());
    EXPECT_EQ(record, Buffer(160, 0xAA));
    if (debug) {
      // The six lines are: separator, file, operation, outgoing key, empty returned record and
      // return code.
      ASSERT_EQ(f.lines().size(), 6u);
      EXPECT_EQ(f.lines()[2], "Operation:  42");
      EXPECT_EQ(f.lines()[4], "From TTDS: Record: ");
      EXPECT_EQ(f.lines()[5], "From TTDS: RETCode:  0");
    } else {
      EXPECT_TRUE(f.lines().empty());
    }
  }
}

TEST(Tsunami, TraceLinesStopAtTheFirstNulAndAt255Characters) {
  FakeStore f(false, true);
  f.Open();
  Bytes record = Buffer(160, 0);
  int status = -1;
  // A 300-character key is traced as 238 characters, because with the 17-character prefix "To
  // TTDS: KeyBuf: " the line reaches the 255-character limit.
  TDS_Sensor(f.store, kOpGetEqual, record, std::string(300, 'K'), status);
  ASSERT_GE(f.lines().size(), 4u);
  EXPECT_EQ(f.lines()[3], "To TTDS: KeyBuf: " + std::string(238, 'K'));
  f.lines().clear();
  // The length-5 constructor keeps the NUL and "CD" inside the key, but the trace stops at the
  // NUL.
  TDS_Sensor(f.store, kOpGetEqual, record, std::string("AB\0CD", 5), status);
  ASSERT_GE(f.lines().size(), 4u);
  EXPECT_EQ(f.lines()[3], "To TTDS: KeyBuf: AB");
}

// In LAN mode, the first FakeStore argument, status 1201 on the first Get is repeated once one
// virtual second later. The repeat succeeds, so there is no reconnection and nothing is traced.
TEST(Tsunami, LostConnectionIsRepeatedOnceAfterOneSecond) {
  FakeStore f(true);
  f.Open();
  const std::string found = MakeRecord("Wind", 32, "", 160);
  f.client.getReplies = {{"", 1201}, {found, 0}};
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.client.TimesOf("Get"), (std::vector<std::uint64_t>{0, 1000}));
  EXPECT_EQ(f.client.Count("Connect"), 0);
  EXPECT_TRUE(f.lines().empty());
}

TEST(Tsunami, FiveTransientFailuresBecomeALostConnectionAndAReconnection) {
  FakeStore f(true);
  f.Open();
  const std::string found = MakeRecord("Wind", 32, "", 160);
  // Five 1203 answers use up all the one-second tries; the sixth reply is the one consumed after
  // reconnecting.
  for (int i = 0; i < 5; ++i) f.client.getReplies.push_back({"", 1203});
  f.client.getReplies.push_back({found, 0});
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(record, ToBytes(found));
  // Five tries a second apart, no further dispatcher try, then the reconnection: 15 s
  // wait, connect, three files, and the operation once more.
  EXPECT_EQ(f.client.TimesOf("Get"), (std::vector<std::uint64_t>{0, 1000, 2000, 3000, 4000, 20000}));
  EXPECT_EQ(f.client.TimesOf("Connect"), (std::vector<std::uint64_t>{20000}));
  EXPECT_EQ(f.client.Count("Open"), 3);
  // The failure is traced once, with status 1200 rather than the 1203 the client gave, and the
  // wait line appears once. With a final status of 0, no error line or message box follows.
  EXPECT_EQ(CountLines(f.lines(), "From TTDS: RETCode:  1200"), 1);
  EXPECT_EQ(CountLines(f.lines(), "z.Z keine Verbindung zum Server.  Bitte warten!"), 1);
  EXPECT_EQ(std::count_if(f.lines().begin(), f.lines().end(),
                          [](const std::string& l) { return l.rfind("Tsunami Error:", 0) == 0; }),
            0);
  EXPECT_TRUE(f.env.ui.messages.empty());
  // The store's TdsQuiet flag is false when the call returns.
  EXPECT_FALSE(f.store.TdsQuiet);
}

TEST(Tsunami, ACancelEndsTheRepetitionAfterAFailedReconnection) {
  FakeStore f(true);
  f.Open();
  // A hundred answers of each kind keep the client from running out of scripted replies before the
  // cancel takes effect.
  for (int i = 0; i < 100; ++i) {
    f.client.getReplies.push_back({"", 1200});
    f.client.connectResults.push_back(-2);
  }
  // The cancel is due at 10 virtual seconds, during the first reconnection. The test expects that
  // cycle to finish its four Connect calls and no second cycle to start.
  f.env.base.CancelAfter(10000);
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  EXPECT_EQ(status, 1200);
  EXPECT_EQ(f.client.Count("Connect"), 4);  // one whole reconnection cycle, no second one
  ASSERT_EQ(f.env.ui.messages.size(), 1u);
  EXPECT_EQ(f.env.ui.messages[0].text, "Keine Verbindung möglich! Programm bitte abbrechen!");
  // This error line names the file by its short name, where the other tests' error lines give the
  // full path.
  EXPECT_EQ(f.lines().back(), "Tsunami Error:   1200\r\n" + std::string("ML-SENSOR.TDF"));
}

TEST(Tsunami, RuntimeFaultInTheStoreCallIsWrittenAndTheCallFails) {
  FakeStore f;
  f.Open();
  f.client.throwOnGet = true;
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  // A fault must never read as success: the call fails with the I/O error status.
  EXPECT_EQ(status, 2);
  EXPECT_EQ(record, Buffer(160, 0xAA));
  const std::vector<std::string> lines = f.lines();
  ASSERT_GE(lines.size(), 2u);
  // The fault gets its own line first, and the usual error line with status 2 comes last.
  EXPECT_EQ(lines.front(), "***  Runtime ERROR : 9 in  procedure: Tsunami");
  const std::string& last = lines.back();
  EXPECT_EQ(last.rfind("Tsunami Error:   2\r\n", 0), 0u) << last;
  EXPECT_TRUE(last.ends_with("ML-SENSOR.TDF")) << last;
}

// Status 99 is repeated after pauses of 50, 100 and 200 ms, each twice the one before, so Get runs
// at 0, 50, 150 and 350. The wait line is written once, and with the final success there is no
// error line.
TEST(LockedFile, RepeatsWithGrowingPausesAndReportsOnce) {
  FakeStore f;
  f.Open();
  const std::string found = MakeRecord("Wind", 32, "", 160);
  f.client.getReplies = {{"", 99}, {"", 99}, {"", 99}, {found, 0}};
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.client.TimesOf("Get"), (std::vector<std::uint64_t>{0, 50, 150, 350}));
  EXPECT_EQ(CountLines(f.lines(), "Datei:" + f.SensorName() + " ist gesperret. Bitte warten!"), 1);
  EXPECT_EQ(CountLines(f.lines(), "Tsunami Error:   99\r\n" + f.SensorName()), 0);
  EXPECT_TRUE(f.env.ui.messages.empty());
}

// With 99 on every try, the dispatcher gives up after 30 virtual seconds; the test allows the last
// pause to run up to 500 ms over. It then writes the abort line, ends with the error line, and
// shows one stop message box with an empty caption.
TEST(LockedFile, GivesUpAfterThirtySecondsWithAMessage) {
  FakeStore f;
  f.Open();
  for (int i = 0; i < 1000; ++i) f.client.getReplies.push_back({"", 99});
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  EXPECT_EQ(status, 99);
  EXPECT_EQ(record, Buffer(160, 0xAA));
  EXPECT_GE(f.env.clock().ElapsedMs(), 30000u);
  EXPECT_LE(f.env.clock().ElapsedMs(), 30500u);
  const std::string name = f.SensorName();
  EXPECT_EQ(CountLines(f.lines(), "Datei:" + name + " ist gesperret. Bitte warten!"), 1);
  EXPECT_EQ(CountLines(f.lines(), "Datei:" + name + " ist gesperrt. Vorgang nach 30 s abgebrochen."), 1);
  EXPECT_EQ(f.lines().back(), "Tsunami Error:   99\r\n" + name);
  ASSERT_EQ(f.env.ui.messages.size(), 1u);
  EXPECT_EQ(f.env.ui.messages[0].text, "Datei: " + name + " ist gesperrt. Der Vorgang wurde abgebrochen.");
  EXPECT_EQ(f.env.ui.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(f.env.ui.messages[0].caption, "");
}

TEST(LockedFile, AnUnopenableLockFileCountsAsLockedAndCallsNothing) {
  StoreRuntime env;
  FakeStoreClient client(env.clock());
  // The data directory does not exist, so the lock file inside it cannot be opened. Only the file
  // names are set; the files are never opened.
  RecordStore store(env.rt, client, false, "/nonexistent-kelmos-dir/data", false);
  TDS_SetFileNames(store);
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(store, kOpGetEqual, record, kWindKey, status);
  // The outcome matches a locked file: status 99 after the 30-second wait and one message box,
  // with Get never called.
  EXPECT_EQ(status, 99);
  EXPECT_EQ(client.Count("Get"), 0);
  EXPECT_GE(env.clock().ElapsedMs(), 30000u);
  EXPECT_EQ(env.ui.messages.size(), 1u);
}

TEST(StoreMutex, ATimeOutDoesNotStopTheOperation) {
  FakeStore f;
  f.Open();
  // A second lock on the same lock file, taken before the call, makes the store's own wait on
  // TdsMutex time out.
  StoreLock other(f.dir.File(".kelmos-store.lock"));
  ASSERT_EQ(other.Wait(f.env.clock(), 0), LockWait::Acquired);
  f.client.getReplies = {{MakeRecord("Wind", 32, "", 160), 0}};
  Bytes record = Buffer(160, 0xAA);
  int status = -1;
  TDS_Sensor(f.store, kOpGetEqual, record, kWindKey, status);
  EXPECT_EQ(status, 0);
  // The Get still runs, at 100 virtual ms, after the store's wait gave up without the lock;
  // TdsMutex is not left held.
  EXPECT_EQ(f.client.TimesOf("Get"), std::vector<std::uint64_t>{100});
  EXPECT_FALSE(f.store.TdsMutex.Held());
  // Once the other holder lets go the wait succeeds at once.
  other.Release();
  // The lock is exclusive between the two objects: while TdsMutex holds it, the other times out
  // after 20 ms, and it gets the lock once TdsMutex releases.
  EXPECT_EQ(f.store.TdsMutex.Wait(f.env.clock(), 100), LockWait::Acquired);
  EXPECT_EQ(other.Wait(f.env.clock(), 20), LockWait::TimedOut);
  f.store.TdsMutex.Release();
  EXPECT_EQ(other.Wait(f.env.clock(), 20), LockWait::Acquired);
}

}  // namespace
}  // namespace kelmos::test
