#pragma once
// An in-memory record store client for tests of the procedures above the store layer:
// one ordered map of key -> record per opened file, positioned by every get, with the
// store's status values. Records and keys are the raw fixed-width bytes.
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/record_store_client.h"

namespace kelmos::test {

class MemoryStoreClient final : public RecordStoreClient {
 public:
  struct File {
    std::string name;
    StoreFileKind kind;
    std::map<Bytes, Bytes> records;  // key -> record, in key order
    std::optional<Bytes> position;   // key of the positioned record
    int result = kStoreOk;
    int inserts = 0, updates = 0, gets = 0;
    std::optional<Bytes> browseAfter;  // last key of the listing's block before
  };

  int Connect(const std::string&) override { return 1; }
  std::string ErrorMessage(int) override { return "no server"; }
  int Open(int, const std::string& fileName, const StoreFileKind& kind) override {
    files_.push_back({fileName, kind, {}, {}, kStoreOk, 0, 0, 0, {}});
    return static_cast<int>(files_.size());
  }
  void CloseAll(int) override {}
  void Disconnect(int) override {}

  int Insert(int file, ByteView record) override {
    File& f = At(file);
    const Bytes key = KeyOf(f, record);
    if (f.records.count(key) != 0) return kStoreDuplicateKey;
    f.records.emplace(key, Bytes(record.begin(), record.end()));
    ++f.inserts;
    return kStoreOk;
  }
  int Update(int file, ByteView record) override {
    File& f = At(file);
    if (!f.position || f.records.count(*f.position) == 0) return kStoreNoCurrentRecord;
    f.records.erase(*f.position);
    const Bytes key = KeyOf(f, record);
    f.records[key] = Bytes(record.begin(), record.end());
    f.position = key;
    ++f.updates;
    return kStoreOk;
  }
  int Delete(int file) override {
    File& f = At(file);
    if (!f.position || f.records.erase(*f.position) == 0) return kStoreNoCurrentRecord;
    f.position.reset();
    return kStoreOk;
  }
  Bytes Get(int file, StoreOp op, ByteView key) override {
    File& f = At(file);
    ++f.gets;
    auto found = f.records.end();
    const Bytes wanted(key.begin(), key.end());
    switch (op) {
      case kOpGetEqual: found = f.records.find(wanted); break;
      case kOpGetFirst: found = f.records.begin(); break;
      case kOpGetLast: found = f.records.empty() ? f.records.end() : std::prev(f.records.end()); break;
      case kOpGetNext:
        if (f.position) found = f.records.upper_bound(*f.position);
        break;
      case kOpGetGreater: found = f.records.upper_bound(wanted); break;
      case kOpGetEqualOrGreater: found = f.records.lower_bound(wanted); break;
      default: break;
    }
    if (found == f.records.end()) {
      f.result = op == kOpGetEqual ? kStoreKeyNotFound : kStoreEndOfFile;
      return {};
    }
    f.result = kStoreOk;
    f.position = found->first;
    return found->second;
  }
  int Result(int file) override { return At(file).result; }
  int SetBrowse(int file, const std::string&) override {
    At(file).browseAfter.reset();
    return kStoreOk;
  }
  // The key column ("1;32;s", the listing the program asks for) in blocks after the last key sent.
  Bytes Browse(int file, StoreOp op, int, int maxRecords, int& count) override {
    File& f = At(file);
    count = 0;
    if (op == kOpGetFirst) f.browseAfter = Bytes{};
    f.result = f.browseAfter ? kStoreOk : kStoreBadRequest;
    if (!f.browseAfter) return {};
    Bytes block;
    for (auto it = f.records.upper_bound(*f.browseAfter); it != f.records.end() && count < maxRecords; ++it) {
      Bytes field(it->first.begin(), it->first.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(32, it->first.size())));
      field.resize(32, ' ');
      block.insert(block.end(), field.begin(), field.end());
      block.push_back('\r');
      block.push_back('\n');
      f.browseAfter = it->first;
      ++count;
    }
    return block;
  }
  void Ping(int) override {}

  // The file opened under a name ending with suffix ("ML-SENSOR.TDF").
  File& FileNamed(const std::string& suffix) {
    for (File& f : files_) {
      if (f.name.size() >= suffix.size() && f.name.compare(f.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return f;
      }
    }
    throw std::out_of_range("no file " + suffix);
  }
  // Puts a record straight into a file, as if it had been stored before.
  void Put(const std::string& suffix, ByteView record) {
    File& f = FileNamed(suffix);
    f.records[KeyOf(f, record)] = Bytes(record.begin(), record.end());
  }

 private:
  static Bytes KeyOf(const File& f, ByteView record) {
    const auto width = std::min(record.size(), static_cast<std::size_t>(f.kind.keyLength));
    return Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(width));
  }
  File& At(int handle) { return files_.at(static_cast<std::size_t>(handle - 1)); }

  std::vector<File> files_;
};

}  // namespace kelmos::test
