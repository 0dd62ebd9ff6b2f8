#pragma once
// A record store opened once per harness process and closed at its end: on local files in
// a scratch directory (SQLite, as the program keeps them), or in memory for harnesses that
// test what lies above the store. The store's lock file lives in the directory either way.
#include <string>

#include "harness_support.h"
#include "store/record_store.h"
#include "store/sqlite_store_client.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"

namespace kelmos::fuzz {

template <class Client>
class OpenStore {
 public:
  OpenStore(const Runtime& rt, const std::filesystem::path& dir) : store_(rt, client_, false, dir.string(), false) {
    TDS_SetFileNames(store_);
    int mode = 0, error = 0;
    TDS_OpenClose(store_, mode, error);
    Require(error == 0, "record files open");
  }
  ~OpenStore() {
    int mode = 1, error = 0;
    TDS_OpenClose(store_, mode, error);
  }
  OpenStore(const OpenStore&) = delete;
  OpenStore& operator=(const OpenStore&) = delete;

  RecordStore& store() { return store_; }
  Client& client() { return client_; }

 private:
  Client client_;
  RecordStore store_;
};

using LocalStore = OpenStore<SqliteStoreClient>;
using MemoryStore = OpenStore<test::MemoryStoreClient>;

}  // namespace kelmos::fuzz
