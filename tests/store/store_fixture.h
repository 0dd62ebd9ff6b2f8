#pragma once
// A record store on a scripted client in virtual time, with a temporary data directory
// for the store lock file and a front end that records its message boxes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_store_client.h"
#include "store/record_store.h"
#include "support/scripted_front_end.h"
#include "support/test_runtime.h"

namespace kelmos::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmos-store-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// Runtime pieces with a recording front end and a chosen start tick.
struct StoreRuntime {
  explicit StoreRuntime(std::uint32_t startTick = 1000) : base(startTick) {}
  TestRuntime base;
  ScriptedFrontEnd ui;
  Runtime rt{base.clock, ui, base.flags, base.debug, base.serial, base.tcp};
  std::vector<std::string>& lines() { return base.debugLines; }
  VirtualClock& clock() { return base.clock; }
};

struct FakeStore {
  explicit FakeStore(bool lanMode = false, bool debug = false, std::uint32_t startTick = 1000)
      : env(startTick), client(env.clock()), store(env.rt, client, lanMode, dir.path, debug) {}

  // Sets the file names and opens the three files; forgets the calls and lines of that.
  void Open() {
    TDS_SetFileNames(store);
    int mode = 0;
    int error = 0;
    TDS_OpenClose(store, mode, error);
    client.calls.clear();
    env.lines().clear();
  }

  std::vector<std::string>& lines() { return env.lines(); }
  std::string SensorName() const { return dir.path + "/ML-SENSOR.TDF"; }

  TempDir dir;
  StoreRuntime env;
  FakeStoreClient client;
  RecordStore store;
};

// A record of the given length: the name blank padded to keyLength, then body, then fill.
inline std::string MakeRecord(const std::string& name, std::size_t keyLength, const std::string& body,
                              std::size_t length, char fill = '\0') {
  std::string record = name;
  record.resize(keyLength, ' ');
  record += body;
  record.resize(length, fill);
  return record;
}

inline std::string PaddedKey(const std::string& name, std::size_t width) {
  std::string key = name;
  key.resize(width, ' ');
  return key;
}

}  // namespace kelmos::test
