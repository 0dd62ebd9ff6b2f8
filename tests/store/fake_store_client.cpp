#include "fake_store_client.h"

#include <algorithm>
#include <stdexcept>

namespace kelmos::test {

namespace {
template <typename T>
T Next(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}
}  // namespace

int FakeStoreClient::Count(const std::string& what) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const StoreCall& c) { return c.what == what; }));
}

std::vector<std::uint64_t> FakeStoreClient::TimesOf(const std::string& what) const {
  std::vector<std::uint64_t> times;
  for (const StoreCall& c : calls) {
    if (c.what == what) times.push_back(c.atMs);
  }
  return times;
}

void FakeStoreClient::Record(std::string what, int handle, int op, std::string text) {
  calls.push_back({std::move(what), handle, op, std::move(text), clock_.ElapsedMs()});
}

int FakeStoreClient::NextWrite() { return Next(writeResults, 0); }

int FakeStoreClient::Connect(const std::string& clientName) {
  Record("Connect", 0, 0, clientName);
  return Next(connectResults, 7);
}

std::string FakeStoreClient::ErrorMessage(int code) {
  Record("ErrorMessage", code);
  return errorText;
}

int FakeStoreClient::Open(int connection, const std::string& fileName, const StoreFileKind& kind) {
  Record("Open", connection, kind.recordLength, fileName);
  return Next(openResults, nextHandle_++);
}

void FakeStoreClient::CloseAll(int connection) { Record("CloseAll", connection); }
void FakeStoreClient::Disconnect(int connection) { Record("Disconnect", connection); }

int FakeStoreClient::Insert(int file, ByteView record) {
  Record("Insert", file, 0, ToText(record));
  return NextWrite();
}

int FakeStoreClient::Update(int file, ByteView record) {
  Record("Update", file, 0, ToText(record));
  return NextWrite();
}

int FakeStoreClient::Delete(int file) {
  Record("Delete", file);
  return NextWrite();
}

Bytes FakeStoreClient::Get(int file, StoreOp op, ByteView key) {
  Record("Get", file, op, ToText(key));
  if (throwOnGet) throw std::out_of_range("scripted fault");
  const GetReply reply = Next(getReplies, GetReply{"", 9});
  lastStatus_ = reply.status;
  return ToBytes(reply.record);
}

int FakeStoreClient::Result(int /*file*/) { return lastStatus_; }

int FakeStoreClient::SetBrowse(int file, const std::string& fieldDescription) {
  Record("SetBrowse", file, 0, fieldDescription);
  return Next(setBrowseResults, 0);
}

Bytes FakeStoreClient::Browse(int file, StoreOp op, int keyNumber, int maxRecords, int& count) {
  Record("Browse", file, op, std::to_string(keyNumber) + "/" + std::to_string(maxRecords));
  const BrowseReply reply = Next(browseReplies, BrowseReply{});
  count = reply.count;
  lastStatus_ = reply.status;
  return ToBytes(reply.block);
}

void FakeStoreClient::Ping(int connection) { Record("Ping", connection); }

}  // namespace kelmos::test
