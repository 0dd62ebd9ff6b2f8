// Start of a session: whole-argument switches, storage mode and caption, the record files,
// and the settings loaded after them.
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "model/station_record.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

// Creates a unique temporary directory and removes it with all its contents on destruction.
// Copying is deleted so that only one object removes it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmos-startup-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so pattern then holds the created path. On failure,
    // path is empty.
    path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::filesystem::path path;
};

// Returns the whole file as raw bytes, including zero bytes.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A switch matches only a whole argument, with letter case ignored. "hd" counts, but
// "/data/HDstation", "XHD", "H D" and "DEBUGX" do not. An empty argument list has no switch.
TEST(StartupSwitches, AreWholeArgumentsInAnyLetterCase) {
  struct Case {
    std::vector<std::string> arguments;
    std::string_view name;
    bool expected;
  };
  const std::vector<Case> cases{
      {{"HD"}, kLocalFilesSwitch, true},
      {{"-d", "/tmp/x", "hd"}, kLocalFilesSwitch, true},
      {{"Debug"}, kStoreTraceSwitch, true},
      {{"-d", "/data/HDstation"}, kLocalFilesSwitch, false},
      {{"--data-dir=/srv/SHD"}, kLocalFilesSwitch, false},
      {{"/home/op/DEBUG-runs"}, kStoreTraceSwitch, false},
      {{"DEBUGX", "XHD", "H D"}, kLocalFilesSwitch, false},
      {{"DEBUGX"}, kStoreTraceSwitch, false},
      {{}, kStoreTraceSwitch, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasSwitch(c.arguments, c.name), c.expected)
        << c.name << " in " << (c.arguments.empty() ? "(none)" : c.arguments.back());
  }
}

// LAN mode needs a server setting and no HD switch. A caption suffix appears only with a server: "
// - LAN - ", or " - HD - " when the switch overrides it.
TEST(StartupStorageMode, ServerSettingAndHdSwitchDecideModeAndCaption) {
  struct Case {
    bool server, hd, lan;
    std::string suffix;
  };
  for (const auto& c : std::vector<Case>{{false, false, false, ""},
                                         {false, true, false, ""},
                                         {true, false, true, " - LAN - "},
                                         {true, true, false, " - HD - "}}) {
    const StorageMode mode = DecideStorageMode(c.server, c.hd);
    EXPECT_EQ(mode.lanMode, c.lan) << c.server << c.hd;
    EXPECT_EQ(mode.titleSuffix, c.suffix) << c.server << c.hd;
  }
}

// A session on an in-memory store, recording which kind of client it asked for.
struct MemorySession {
  ScratchDirectory dir;
  test::ScriptedRuntime env;
  AppState app{dir.path, SourceLanguageDirectory()};
  std::vector<bool> clientsAskedForLan;
  std::vector<std::string> conninfos;

  bool Open(SessionSetup setup) {
    // Replaces the client factory so that no real server is contacted. Each request's LAN flag and
    // connection string are recorded, and an in-memory client is returned.
    setup.makeClient = [this](const Runtime&, bool lan, const std::string& conninfo, const ServerLogin&) {
      clientsAskedForLan.push_back(lan);
      conninfos.push_back(conninfo);
      return std::make_unique<test::MemoryStoreClient>();
    };
    return OpenSession(env.rt, app, setup, dir.path);
  }
};

// The connection string from serverEnv reaches the client unchanged.
TEST(OpenSession, ServerFromEnvironmentGivesLanModeAndCaption) {
  MemorySession s;
  SessionSetup setup;
  setup.serverEnv = "host=records.example port=5433 dbname=kelmos";
  // Paths with the switches' letters inside them are no switches.
  setup.arguments = {"-d", "/data/HD-archive/DEBUG"};
  ASSERT_TRUE(s.Open(setup));
  EXPECT_EQ(s.app.MainTitle, "KELMOS_Cmd - LAN - ");
  ASSERT_NE(s.app.store, nullptr);
  EXPECT_TRUE(s.app.store->LanMode);
  EXPECT_FALSE(s.app.store->TdsDebug);
  EXPECT_EQ(s.clientsAskedForLan, std::vector<bool>{true});
  EXPECT_EQ(s.conninfos, std::vector<std::string>{"host=records.example port=5433 dbname=kelmos"});
  // In LAN mode the files are named without the data path.
  EXPECT_EQ(s.app.store->StationFile.fileName, "ML-STATION.TDF");
}

// lanOption also counts as a server setting, so the caption shows HD. The client is still
// requested, but with LAN off, and files are named by absolute path under the data directory.
// "DEBUG" turns on TdsDebug.
TEST(OpenSession, HdSwitchForcesLocalFilesDespiteAServer) {
  MemorySession s;
  SessionSetup setup;
  setup.lanOption = "host=records.example dbname=kelmos";
  setup.arguments = {"hd", "DEBUG"};
  ASSERT_TRUE(s.Open(setup));
  EXPECT_EQ(s.app.MainTitle, "KELMOS_Cmd - HD - ");
  EXPECT_FALSE(s.app.store->LanMode);
  EXPECT_TRUE(s.app.store->TdsDebug);
  EXPECT_EQ(s.clientsAskedForLan, std::vector<bool>{false});
  EXPECT_EQ(s.app.store->StationFile.fileName,
            (std::filesystem::absolute(s.dir.path) / "ML-STATION.TDF").string());
}

// Without any server setting the caption stays plain and local files are used.
TEST(OpenSession, WithoutServerUsesLocalFilesAndKeepsTheCaption) {
  MemorySession s;
  ASSERT_TRUE(s.Open(SessionSetup{}));
  EXPECT_EQ(s.app.MainTitle, "KELMOS_Cmd");
  EXPECT_FALSE(s.app.store->LanMode);
  EXPECT_TRUE(s.app.StoreOpen);
  // First start: CSV defaults written as 8 zero bytes; no station chosen.
  EXPECT_EQ(ReadFile(s.dir.path / "KELMOS_CSV.CFG"), std::string(8, '\0'));
  ASSERT_FALSE(s.env.ui.labels.empty());
  EXPECT_EQ(s.env.ui.labels.back().text, "Keine Station angewählt!");
}

// A file at the station record file's name that is not a record file fails the session with a file
// system message. Its bytes are left untouched, and no settings file is created.
TEST(OpenSession, ForeignRecordFileStopsTheSessionAndIsLeftAlone) {
  ScratchDirectory dir;
  const std::string foreign = "not a record file, but somebody's notes\n";
  { std::ofstream(dir.path / "ML-STATION.TDF", std::ios::binary) << foreign; }
  test::ScriptedRuntime env;
  AppState app(dir.path, SourceLanguageDirectory());
  EXPECT_FALSE(OpenSession(env.rt, app, SessionSetup{}, dir.path));
  EXPECT_FALSE(app.StoreOpen);
  ASSERT_FALSE(env.ui.messages.empty());
  EXPECT_EQ(env.ui.messages.back().text, "ERROR File System  99");
  EXPECT_EQ(env.ui.messages.back().caption, "KELMOS_Cmd");
  EXPECT_EQ(ReadFile(dir.path / "ML-STATION.TDF"), foreign);
  // Settings are read only after the record files opened.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "KELMOS_CSV.CFG"));
}

// The first session stores station "Zugspitze" and makes it the workstation's current station
// through GetSetArbeitsplatz with mode 1. A second session on the same directory must load it and
// show it in the label.
TEST(OpenSession, LoadsTheWorkstationsCurrentStationFromLocalFiles) {
  ScratchDirectory dir;
  {
    test::ScriptedRuntime env;
    AppState app(dir.path, SourceLanguageDirectory());
    ASSERT_TRUE(OpenSession(env.rt, app, SessionSetup{}, dir.path));
    StationRecord station;
    station.SetName("Zugspitze");
    station.SetConfiguredStationNumber(42);
    int status = -1;
    // The insert key is the name padded with blanks to 32 characters.
    TDS_Station(*app.store, kOpInsert, station.bytes, std::string("Zugspitze").append(23, ' '), status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(app.workstation.record.SetCurrentStationName("Zugspitze"));
    GetSetArbeitsplatz(env.rt, *app.store, app.language, app.workstation, app.current, 1, dir.path);
    CloseSession(app);
  }
  test::ScriptedRuntime env;
  AppState app(dir.path, SourceLanguageDirectory());
  ASSERT_TRUE(OpenSession(env.rt, app, SessionSetup{}, dir.path));
  EXPECT_EQ(app.current.station.Name(), "Zugspitze");
  EXPECT_EQ(app.current.station.ConfiguredStationNumber(), 42);
  ASSERT_FALSE(env.ui.labels.empty());
  EXPECT_EQ(env.ui.labels.back().text, "Station:    Zugspitze");
  CloseSession(app);
}

}  // namespace
}  // namespace kelmos
