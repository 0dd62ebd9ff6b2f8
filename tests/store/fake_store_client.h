#pragma once
// A record store client scripted call by call: each kind of call takes its next result
// from a queue (a default when the queue is empty) and every call is recorded with the
// virtual time at which it was made.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "store/record_store_client.h"
#include "support/virtual_clock.h"

namespace kelmos::test {

struct StoreCall {
  std::string what;  // "Connect", "Open", "Insert", "Get", "Browse", ...
  int handle = 0;    // file or connection handle
  int op = 0;        // operation code of Get and Browse
  std::string text;  // file name, key, record or browse description
  std::uint64_t atMs = 0;
};

class FakeStoreClient final : public RecordStoreClient {
 public:
  explicit FakeStoreClient(const VirtualClock& clock) : clock_(clock) {}

  struct GetReply {
    std::string record;
    int status = 0;
  };
  struct BrowseReply {
    std::string block;
    int count = 0;
    int status = 0;  // what Result() then gives
  };

  std::deque<int> connectResults;  // default 7
  std::deque<int> openResults;     // default: handles 1, 2, 3, ...
  std::deque<int> writeResults;    // insert, update, delete; default 0
  std::deque<GetReply> getReplies; // default: nothing, status 9
  std::deque<int> setBrowseResults;
  std::deque<BrowseReply> browseReplies;  // default: empty block, count 0
  std::string errorText = "Server nicht erreichbar";
  bool throwOnGet = false;

  std::vector<StoreCall> calls;
  int Count(const std::string& what) const;
  std::vector<std::uint64_t> TimesOf(const std::string& what) const;

  int Connect(const std::string& clientName) override;
  std::string ErrorMessage(int code) override;
  int Open(int connection, const std::string& fileName, const StoreFileKind& kind) override;
  void CloseAll(int connection) override;
  void Disconnect(int connection) override;
  int Insert(int file, ByteView record) override;
  int Update(int file, ByteView record) override;
  int Delete(int file) override;
  Bytes Get(int file, StoreOp op, ByteView key) override;
  int Result(int file) override;
  int SetBrowse(int file, const std::string& fieldDescription) override;
  Bytes Browse(int file, StoreOp op, int keyNumber, int maxRecords, int& count) override;
  void Ping(int connection) override;

 private:
  void Record(std::string what, int handle, int op = 0, std::string text = {});
  int NextWrite();

  const VirtualClock& clock_;
  int nextHandle_ = 1;
  int lastStatus_ = 0;  // of the last get or browse
};

}  // namespace kelmos::test
