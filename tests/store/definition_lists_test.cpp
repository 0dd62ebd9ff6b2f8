// Name lists: record by record on local files, in blocks of 200 from the record server.
#include <gtest/gtest.h>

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

TEST(LoadSenArray, LocalFilesAreReadRecordByRecordFromTheFirstRecord) {
  FakeStore f(false);
  f.Open();
  f.client.getReplies = {{MakeRecord(" Druck", 32, "body", 160), 0},
                         {MakeRecord("Temp 2m", 32, "body", 160), 0},
                         {"", 9}};
  std::vector<std::string> names;
  int count = -1;
  LoadSenArray(f.store, names, count);
  EXPECT_EQ(names, (std::vector<std::string>{"Druck", "Temp 2m"}));
  EXPECT_EQ(count, 2);
  ASSERT_EQ(f.client.calls.size(), 3u);
  EXPECT_EQ(f.client.calls[0].op, 12);  // GetFirst: a name below the blank is listed too
  EXPECT_EQ(f.client.calls[1].op, 6);
  EXPECT_EQ(f.client.calls[2].op, 6);
  EXPECT_TRUE(f.lines().empty());  // the end of the file is not an error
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
  FakeStore f(false);
  f.Open();
  std::vector<std::string> names;
  int count = -1;
  LoadSenArray(f.store, names, count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace kelmos::test
