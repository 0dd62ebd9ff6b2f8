#pragma once
// A record store on local files in a scratch directory, opened once per harness process
// and closed at its end.
#include <string>

#include "harness_support.h"
#include "store/record_store.h"
#include "store/sqlite_store_client.h"
#include "store/tsunami.h"

namespace kelmos::fuzz {

class LocalStore {
 public:
  LocalStore(const Runtime& rt, const std::filesystem::path& dir)
      : store_(rt, client_, false, dir.string(), false) {
    TDS_SetFileNames(store_);
    int mode = 0, error = 0;
    TDS_OpenClose(store_, mode, error);
    Require(error == 0, "local record files open");
  }
  ~LocalStore() {
    int mode = 1, error = 0;
    TDS_OpenClose(store_, mode, error);
  }
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  RecordStore& store() { return store_; }

 private:
  SqliteStoreClient client_;
  RecordStore store_;
};

}  // namespace kelmos::fuzz
