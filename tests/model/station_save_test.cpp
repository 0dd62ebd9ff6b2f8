// Storing a station under its name: insert, update, a stored station kept by the caller,
// the caller's change before an update, and a store that refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "model/station_record.h"
#include "model/station_save.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// Only the name, number and PC port are set; the other fields keep a new record's bytes.
StationRecord Station(const std::string& name, std::int16_t number, std::int32_t pcPort) {
  StationRecord station;
  station.SetName(name);
  station.SetStationNumber(number);
  station.SetPcPort(pcPort);
  return station;
}

// A record store over an in-memory client, with a temp directory as its path. File names are set
// first, and the store is opened unless open is false.
struct SaveBench {
  explicit SaveBench(bool open = true) {
    TDS_SetFileNames(store);
    if (!open) return;
    // mode and error are out-parameters of TDS_OpenClose; a nonzero error fails the test.
    int mode = 0, error = 0;
    TDS_OpenClose(store, mode, error);
    EXPECT_EQ(error, 0);
  }
  // The stored station of that name, as the file holds it.
  std::optional<StationRecord> Stored(const std::string& name) {
    // The probe is built only for its key, which is used to look the name up in the client's
    // records for the station file.
    const StationRecord probe = Station(name, 0, 0);
    const auto& records = client.FileNamed(kStationFileName).records;
    const auto found = records.find(Bytes(probe.Key().begin(), probe.Key().end()));
    if (found == records.end()) return std::nullopt;
    // The stored bytes are turned back into a record, so a wrong length would come back as
    // nullopt.
    return RecordFromBytes<StationRecord>(found->second);
  }

  ScriptedRuntime s;
  MemoryStoreClient client;
  RecordStore store{s.rt, client, false, fs::temp_directory_path().string(), false};
};

// None leaves the hook empty. Keep refuses the update. TakeStoredPort copies the stored PC port
// into the record being saved and accepts.
enum class Hook { None, Keep, TakeStoredPort };

TEST(InsertOrUpdateStation, InsertsUpdatesOrKeepsByTheCallersDecision) {
  struct Case {
    const char* what;
    bool storedBefore;  // "WETTER", number 3, PC port 5
    Hook hook;
    StationSaved result;
    std::int16_t storedNumber;  // of "WETTER" afterwards
    std::int32_t storedPort;
    bool hookCalled;
  };
  // The hook is only asked when the name is already stored. Returning false leaves the stored 3/5
  // and reports Kept. Returning true stores the caller's record including the hook's edits, giving
  // 7 with port 5.
  const Case cases[] = {
      {"new name", false, Hook::None, StationSaved::Inserted, 7, 2, false},
      {"new name, hook not asked", false, Hook::Keep, StationSaved::Inserted, 7, 2, false},
      {"stored name replaced", true, Hook::None, StationSaved::Updated, 7, 2, false},
      {"stored name kept", true, Hook::Keep, StationSaved::Kept, 3, 5, true},
      {"stored port taken over", true, Hook::TakeStoredPort, StationSaved::Updated, 7, 5, true},
  };
  for (const Case& c : cases) {
    SaveBench b;
    // A second station, "ANDERE", must come through every case unchanged.
    b.client.Put(kStationFileName, Station("ANDERE", 9, 9).bytes);
    if (c.storedBefore) b.client.Put(kStationFileName, Station("WETTER", 3, 5).bytes);
    StationRecord station = Station("WETTER", 7, 2);
    bool called = false;
    // Default-constructed, so Hook::None passes an empty hook.
    BeforeStationUpdate hook;
    if (c.hook == Hook::Keep) {
      // Checks that the hook is shown the record as stored, not the one being saved.
      hook = [&](const StationRecord& stored, StationRecord&) {
        called = true;
        EXPECT_EQ(stored.StationNumber(), 3) << c.what;
        return false;
      };
    } else if (c.hook == Hook::TakeStoredPort) {
      hook = [&](const StationRecord& stored, StationRecord& toStore) {
        called = true;
        toStore.SetPcPort(stored.PcPort());
        return true;
      };
    }
    EXPECT_EQ(InsertOrUpdateStation(b.store, station, hook), c.result) << c.what;
    EXPECT_EQ(called, c.hookCalled) << c.what;
    const std::optional<StationRecord> stored = b.Stored("WETTER");
    ASSERT_TRUE(stored.has_value()) << c.what;
    EXPECT_EQ(stored->StationNumber(), c.storedNumber) << c.what;
    EXPECT_EQ(stored->PcPort(), c.storedPort) << c.what;
    ASSERT_TRUE(b.Stored("ANDERE").has_value()) << c.what;
    EXPECT_EQ(b.Stored("ANDERE")->StationNumber(), 9) << c.what;
  }
}

// File names are set but the store is never opened, so the save is refused.
TEST(InsertOrUpdateStation, AStoreThatIsNotOpenRefuses) {
  SaveBench b(false);
  StationRecord station = Station("WETTER", 7, 2);
  EXPECT_EQ(InsertOrUpdateStation(b.store, station), StationSaved::Refused);
}

}  // namespace
}  // namespace kelmos::test
