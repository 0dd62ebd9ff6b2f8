// Name lists: in blocks of 200 from local files and the record server, record by record
// on local files with the full trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "store/definition_lists.h"
#include "store_fixture.h"

namespace kelmos::test {
namespace {

// One browse entry as the server sends it: the 32-byte field and two separator bytes.
std::string Entry(const std::string& name) { return PaddedKey(name, 32) + "\r\n"; }

std::string SensorName(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "S%03d", number);
  return text;
}

// LoadSenArray's names; its count must be their number.
std::vector<std::string> ListedSensors(FakeStore& f) {
  std::vector<std::string> names{"old"};
  int count = -1;
  LoadSenArray(f.store, names, count);
  EXPECT_EQ(static_cast<std::size_t>(count), names.size());
  return names;
}

TEST(LoadSenArray, ServerListsFourHundredFiftyNamesInThreeBlocks) {
  FakeStore f(true);
  f.Open();
  int next = 1;
  for (const int size : {200, 200, 50}) {
    std::string block;
    for (int i = 0; i < size; ++i) block += Entry(SensorName(next++));
    f.client.browseReplies.push_back({block, size});
  }
  f.client.browseReplies.push_back({"", 0});
  std::vector<std::string> names;
  int count = -1;
  LoadSenArray(f.store, names, count);
  EXPECT_EQ(count, 450);
  ASSERT_EQ(names.size(), 450u);
  EXPECT_EQ(names[0], "S001");
  EXPECT_EQ(names[199], "S200");
  EXPECT_EQ(names[200], "S201");
  EXPECT_EQ(names[449], "S450");

  ASSERT_EQ(f.client.calls.size(), 5u);
  EXPECT_EQ(f.client.calls[0].what, "SetBrowse");
  EXPECT_EQ(f.client.calls[0].handle, f.store.SensorFile.handle);
  EXPECT_EQ(f.client.calls[0].text, "1;32;s");
  const int expectedOps[] = {12, 6, 6, 6};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f.client.calls[i + 1].what, "Browse");
    EXPECT_EQ(f.client.calls[i + 1].op, expectedOps[i]);
    EXPECT_EQ(f.client.calls[i + 1].text, "1/200");  // key number 1, at most 200 records
  }
  EXPECT_TRUE(f.lines().empty());
}

TEST(LoadStatArray, ServerNamesAreTrimmedAndAShortTailYieldsNoName) {
  FakeStore f(true);
  f.Open();
  const std::string full(32, 'X');
  const std::string block = Entry("  Zugspitze ") + Entry(full) + std::string(31, 'Q');
  f.client.browseReplies = {{block, 3}, {"", 0}};
  std::vector<std::string> names;
  int count = -1;
  LoadStatArray(f.store, names, count);
  EXPECT_EQ(names, (std::vector<std::string>{"Zugspitze", full}));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(f.client.calls[0].handle, f.store.StationFile.handle);
}

TEST(LoadStatArray, RefusedBrowseAndUnusableLockGiveAnEmptyList) {
  {
    FakeStore f(true);
    f.Open();
    f.client.setBrowseResults = {1};
    std::vector<std::string> names{"old"};
    int count = -1;
    LoadStatArray(f.store, names, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(f.client.Count("Browse"), 0);
  }
  {
    StoreRuntime env;
    FakeStoreClient client(env.clock());
    RecordStore store(env.rt, client, true, "/nonexistent-kelmos-dir", false);
    TDS_SetFileNames(store);
    std::vector<std::string> names;
    int count = -1;
    LoadStatArray(store, names, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(client.calls.empty());
    EXPECT_EQ(env.lines(), std::vector<std::string>{"LAN ACCESS ERROR"});
  }
}

TEST(LoadSenArray, LocalFilesAreReadInBlocksToo) {
  FakeStore f(false);
  f.Open();
  f.client.browseReplies = {{Entry(" Druck") + Entry("Temp 2m"), 2}, {"", 0}};
  EXPECT_EQ(ListedSensors(f), (std::vector<std::string>{"Druck", "Temp 2m"}));
  ASSERT_EQ(f.client.calls.size(), 3u);
  EXPECT_EQ(f.client.calls[0].what, "SetBrowse");
  EXPECT_EQ(f.client.calls[0].text, "1;32;s");
  EXPECT_EQ(f.client.calls[1].op, 12);  // from the first record: a name below the blank is listed too
  EXPECT_EQ(f.client.calls[2].op, 6);
  EXPECT_EQ(f.client.Count("Get"), 0);
  EXPECT_TRUE(f.lines().empty());  // the end of the file is not an error
}

// Local files keep the wrappers' rules for a block: a locked file is read again after the
// pauses of a locked file; any other failure ends the list with the "Tsunami Error:" line.
TEST(LoadSenArray, LocalBlockOfALockedFileIsReadAgainAndAFailedOneEndsTheList) {
  FakeStore f(false);
  f.Open();
  f.client.browseReplies = {{Entry("A"), 1}, {"", 0, 99}, {"", 0, 99}, {Entry("B"), 1}, {"", 0, 2}};
  EXPECT_EQ(ListedSensors(f), (std::vector<std::string>{"A", "B"}));
  const std::vector<std::uint64_t> times = f.client.TimesOf("Browse");
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(times[2] - times[1], 50u);  // the locked file's pauses: 50 ms, then 100 ms
  EXPECT_EQ(times[3] - times[2], 100u);
  EXPECT_EQ(f.lines(), (std::vector<std::string>{"Datei:" + f.SensorName() + " ist gesperret. Bitte warten!",
                                                 "Tsunami Error:   2\r\n" + f.SensorName()}));
}

// The record server's blocks are neither repeated nor traced (their statuses are not looked at).
TEST(LoadSenArray, ServerBlockStatusesAreNotLookedAt) {
  FakeStore f(true);
  f.Open();
  f.client.browseReplies = {{Entry("A"), 1, 99}, {"", 0, 2}};
  EXPECT_EQ(ListedSensors(f), std::vector<std::string>{"A"});
  EXPECT_EQ(f.client.Count("Browse"), 2);
  EXPECT_TRUE(f.lines().empty());
}

// With the trace of every operation, local files are read record by record through the
// wrapper, so the trace shows each step.
TEST(LoadSenArray, LocalFilesWithTheFullTraceAreReadRecordByRecordFromTheFirstRecord) {
  FakeStore f(false, true);
  f.Open();
  f.client.getReplies = {{MakeRecord(" Druck", 32, "body", 160), 0},
                         {MakeRecord("Temp 2m", 32, "body", 160), 0},
                         {"", 9}};
  EXPECT_EQ(ListedSensors(f), (std::vector<std::string>{"Druck", "Temp 2m"}));
  ASSERT_EQ(f.client.calls.size(), 3u);
  EXPECT_EQ(f.client.calls[0].op, 12);  // GetFirst: a name below the blank is listed too
  EXPECT_EQ(f.client.calls[1].op, 6);
  EXPECT_EQ(f.client.calls[2].op, 6);
  EXPECT_EQ(std::count(f.lines().begin(), f.lines().end(), "Operation: GetNext"), 2);
  EXPECT_EQ(std::count(f.lines().begin(), f.lines().end(), "From TTDS: RETCode:  9"), 1);
}

TEST(LoadModemArray, UsesFortyByteNamesInBothModes) {
  for (const bool lan : {false, true}) {
    FakeStore f(lan);
    f.Open();
    const std::string longName(40, 'M');
    f.client.getReplies = {{MakeRecord(longName, 40, "AT", 400), 0}, {MakeRecord("GSM", 40, "AT", 400), 0}};
    std::vector<std::string> names;
    int count = -1;
    LoadModemArray(f.store, names, count);
    EXPECT_EQ(names, (std::vector<std::string>{longName, "GSM"}));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(f.client.calls[0].text, std::string(40, ' '));
    EXPECT_EQ(f.client.calls[0].handle, f.store.ModemFile.handle);
    EXPECT_EQ(f.client.Count("Browse"), 0);
  }
}

TEST(LoadSenArray, EmptyFileGivesNoNames) {
  for (const bool trace : {false, true}) {
    FakeStore f(false, trace);
    f.Open();
    EXPECT_TRUE(ListedSensors(f).empty());
  }
}

}  // namespace
}  // namespace kelmos::test
