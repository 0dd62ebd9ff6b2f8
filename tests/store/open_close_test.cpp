// Opening and closing the record files, the reconnection cycle and the keep-alive.
#include <gtest/gtest.h>

#include "store/record_store.h"
#include "store_fixture.h"

namespace kelmos::test {
namespace {

const char* kNoConnection = "Keine Verbindung möglich! Programm bitte abbrechen!";
const char* kFilesMissing = "Dateien können nicht geöffnet werden!";

struct OpenResult {
  int mode;
  int error;
};

OpenResult OpenStore(FakeStore& f) {
  TDS_SetFileNames(f.store);
  int mode = 0;
  int error = 0;
  TDS_OpenClose(f.store, mode, error);
  return {mode, error};
}

TEST(OpenClose, LocalFilesOpenInTheDataDirectoryWithoutAConnection) {
  FakeStore f(false);
  const OpenResult result = OpenStore(f);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.mode, 0);
  EXPECT_EQ(f.client.Count("Connect"), 0);
  ASSERT_EQ(f.client.Count("Open"), 3);
  const std::string expectedNames[] = {f.dir.File("ML-STATION.TDF"), f.dir.File("ML-SENSOR.TDF"),
                                       f.dir.File("ML-MODEM.TDF")};
  const int expectedLengths[] = {4374, 160, 400};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.client.calls[i].handle, 0);
    EXPECT_EQ(f.client.calls[i].text, expectedNames[i]);
    EXPECT_EQ(f.client.calls[i].op, expectedLengths[i]);
  }
  EXPECT_EQ(f.store.StationFile.handle, 1);
  EXPECT_EQ(f.store.ModemFile.handle, 3);

  int mode = 1;
  int error = 0;
  TDS_OpenClose(f.store, mode, error);
  EXPECT_EQ(f.client.Count("CloseAll"), 1);
  EXPECT_EQ(f.client.Count("Disconnect"), 0);
}

TEST(OpenClose, ServerFilesHaveBareNamesAndCloseEndsTheConnection) {
  FakeStore f(true);
  f.client.connectResults = {12};
  EXPECT_EQ(OpenStore(f).error, 0);
  ASSERT_EQ(f.client.calls.size(), 4u);
  EXPECT_EQ(f.client.calls[0].what, "Connect");
  EXPECT_EQ(f.client.calls[0].text, "KELMOS_Cmd");
  EXPECT_EQ(f.client.calls[1].text, "ML-STATION.TDF");
  EXPECT_EQ(f.client.calls[1].handle, 12);
  EXPECT_EQ(f.client.calls[3].text, "ML-MODEM.TDF");
  int mode = 1;
  int error = 0;
  TDS_OpenClose(f.store, mode, error);
  EXPECT_EQ(f.client.calls[4].what, "CloseAll");
  EXPECT_EQ(f.client.calls[5].what, "Disconnect");
  EXPECT_EQ(f.client.calls[5].handle, 12);
}

TEST(OpenClose, FailuresSetTheResultCodeAndShowTheirMessage) {
  {
    FakeStore f(true);
    f.client.connectResults = {-4};
    const OpenResult result = OpenStore(f);
    EXPECT_EQ(result.error, 1);
    EXPECT_EQ(result.mode, 98);
    EXPECT_EQ(f.client.Count("Open"), 0);
    ASSERT_EQ(f.env.ui.messages.size(), 1u);
    EXPECT_EQ(f.env.ui.messages[0].text, "Server nicht erreichbar");
    EXPECT_EQ(f.env.ui.messages[0].caption, "");
    EXPECT_EQ(f.client.calls[1].what, "ErrorMessage");
    EXPECT_EQ(f.client.calls[1].handle, -4);
  }
  {
    FakeStore f(true);
    f.store.TdsQuiet = true;
    f.client.connectResults = {0};
    EXPECT_EQ(OpenStore(f).mode, 98);
    EXPECT_TRUE(f.env.ui.messages.empty());
  }
  {
    FakeStore f(false);
    f.client.openResults = {5, -1};  // the sensor file will not open: the modem file is not tried
    const OpenResult result = OpenStore(f);
    EXPECT_EQ(result.error, 1);
    EXPECT_EQ(result.mode, 99);
    EXPECT_EQ(f.client.Count("Open"), 2);
    ASSERT_EQ(f.env.ui.messages.size(), 1u);
    EXPECT_EQ(f.env.ui.messages[0].text, std::string(kFilesMissing) + "\r\n" + f.store.SensorFile.fileName);
  }
}

TEST(Reconnect, GivesUpAfterFourAttemptsInSixtySecondsAcrossTheTickWrap) {
  for (const std::uint32_t startTick : {1000u, 0xFFFFFFFFu - 30000u}) {
    FakeStore f(true, false, startTick);
    f.client.connectResults = {7};
    OpenStore(f);
    f.client.calls.clear();
    for (int i = 0; i < 10; ++i) f.client.connectResults.push_back(-2);
    TDS_Reconnect(f.store);
    EXPECT_EQ(f.client.calls[0].what, "CloseAll");
    EXPECT_EQ(f.client.calls[0].handle, 7);
    EXPECT_EQ(f.client.calls[1].what, "Disconnect");
    EXPECT_EQ(f.client.TimesOf("Connect"), (std::vector<std::uint64_t>{15000, 30000, 45000, 60000})) << startTick;
    EXPECT_EQ(f.client.Count("ErrorMessage"), 0);
    EXPECT_EQ(f.lines(), std::vector<std::string>{"z.Z keine Verbindung zum Server.  Bitte warten!"});
    ASSERT_EQ(f.env.ui.messages.size(), 1u);
    EXPECT_EQ(f.env.ui.messages[0].text, kNoConnection);
    EXPECT_EQ(f.env.ui.messages[0].caption, "");
    EXPECT_TRUE(f.store.TdsQuiet);
    EXPECT_GT(f.env.ui.pumps, 1000);  // the window stays alive through the waits
  }
}

TEST(Reconnect, SucceedsOnALaterAttemptWithoutAMessage) {
  FakeStore f(true);
  OpenStore(f);
  f.client.calls.clear();
  f.client.connectResults = {-2, 21};
  TDS_Reconnect(f.store);
  EXPECT_EQ(f.client.TimesOf("Connect"), (std::vector<std::uint64_t>{15000, 30000}));
  EXPECT_EQ(f.store.TdsConnection, 21);
  EXPECT_GT(f.store.SensorFile.handle, 0);
  EXPECT_FALSE(f.store.TdsQuiet);
  EXPECT_TRUE(f.env.ui.messages.empty());
}

TEST(Reconnect, AMissingFileEndsTheCycleAtOnce) {
  FakeStore f(true);
  OpenStore(f);
  f.client.calls.clear();
  f.client.openResults = {4, 0};
  TDS_Reconnect(f.store);
  EXPECT_EQ(f.client.Count("Connect"), 1);
  EXPECT_EQ(f.client.Count("Open"), 2);
  EXPECT_EQ(f.env.clock().ElapsedMs(), 15000u);
  ASSERT_EQ(f.env.ui.messages.size(), 2u);
  EXPECT_EQ(f.env.ui.messages[0].text, std::string(kFilesMissing) + "\r\nML-SENSOR.TDF");
  EXPECT_EQ(f.env.ui.messages[1].text, kNoConnection);
  EXPECT_EQ(f.store.TdsConnection, 0);
  EXPECT_GE(f.client.Count("Disconnect"), 2);  // the lost connection, then the new one
}

TEST(Ping, OnlyTheServerConnectionIsKeptAlive) {
  {
    FakeStore f(false);
    OpenStore(f);
    f.client.calls.clear();
    TDS_Ping(f.store);
    EXPECT_TRUE(f.client.calls.empty());
    EXPECT_TRUE(f.lines().empty());
  }
  {
    FakeStore f(true);
    f.client.connectResults = {3};
    OpenStore(f);
    f.client.calls.clear();
    TDS_Ping(f.store);
    ASSERT_EQ(f.client.calls.size(), 1u);
    EXPECT_EQ(f.client.calls[0].what, "Ping");
    EXPECT_EQ(f.client.calls[0].handle, 3);
    EXPECT_EQ(f.lines(), std::vector<std::string>{"==> Ping"});
    f.store.TdsConnection = 0;
    TDS_Ping(f.store);
    EXPECT_EQ(f.client.calls.size(), 1u);
  }
}

}  // namespace
}  // namespace kelmos::test
