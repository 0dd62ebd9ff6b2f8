#include "store/definition_lists.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

using Wrapper = int (*)(RecordStore&, int, std::span<std::uint8_t>, std::string_view, int&);

void AppendName(std::vector<std::string>& names, int& count, ByteView field) {
  ++count;
  names.push_back(TrimBlanks(ToText(field)));
}

// Local files: GetFirst, then GetNext until the status is not 0. Starting at the first
// record lists names that begin with a character below the blank too.
void ListRecordByRecord(RecordStore& store, Wrapper wrapper, int recordLength, int keyLength,
                        std::vector<std::string>& names, int& count) {
  Bytes record(static_cast<std::size_t>(recordLength), 0);
  const std::string key(static_cast<std::size_t>(keyLength), ' ');
  const auto keyBytes = static_cast<std::size_t>(keyLength);
  int status = 0;
  wrapper(store, kOpGetFirst, record, key, status);
  while (status == kStoreOk) {
    AppendName(names, count, ByteView(record).first(std::min(keyBytes, record.size())));
    wrapper(store, kOpGetNext, record, key, status);
  }
}

// Waits for the store mutex before a listing step; false (after the line) when the wait failed.
bool WaitForListingStep(RecordStore& store) {
  if (store.TdsMutex.Wait(store.rt.clock, kListingMutexWaitMs) != LockWait::Failed) return true;
  store.rt.debug.Line("LAN ACCESS ERROR");
  return false;
}

Bytes BrowseStep(RecordStore& store, const StoreFile& file, StoreOp op, int& n) {
  Bytes block = store.client.Browse(file.handle, op, 1, kBrowseBlockRecords, n);
  store.TdsMutex.Release();
  return block;
}

// Record server: the key column in blocks, each name 32 bytes and 2 separator bytes.
void ListByBlocks(RecordStore& store, const StoreFile& file, std::vector<std::string>& names,
                  int& count) {
  if (!WaitForListingStep(store)) return;
  const int browseResult = store.client.SetBrowse(file.handle, kBrowseFieldDescription);
  store.TdsMutex.Release();
  if (browseResult != 0) return;
  if (!WaitForListingStep(store)) return;
  int n = 0;
  Bytes block = BrowseStep(store, file, kOpGetFirst, n);
  while (n != 0) {
    ByteView rest(block);
    while (rest.size() >= kBrowseFieldBytes) {
      AppendName(names, count, rest.first(kBrowseFieldBytes));
      rest = rest.subspan(std::min(kBrowseEntryBytes, rest.size()));
    }
    if (!WaitForListingStep(store)) return;
    block = BrowseStep(store, file, kOpGetNext, n);
  }
}

void LoadNames(RecordStore& store, const StoreFile& file, Wrapper wrapper, int recordLength,
               std::vector<std::string>& names, int& count, const char* procedure) {
  names.clear();
  count = 0;
  try {
    if (store.LanMode) {
      ListByBlocks(store, file, names, count);
    } else {
      ListRecordByRecord(store, wrapper, recordLength, static_cast<int>(kBrowseFieldBytes), names, count);
    }
  } catch (...) {
    store.TdsMutex.Release();
    store.rt.debug.RuntimeError(std::current_exception(), procedure);
  }
}

}  // namespace

void LoadStatArray(RecordStore& store, std::vector<std::string>& names, int& count) {
  LoadNames(store, store.StationFile, TDS_Station, kStationRecordLength, names, count, "LoadStatArray");
}

void LoadSenArray(RecordStore& store, std::vector<std::string>& names, int& count) {
  LoadNames(store, store.SensorFile, TDS_Sensor, kSensorRecordLength, names, count, "LoadSenArray");
}

void LoadModemArray(RecordStore& store, std::vector<std::string>& names, int& count) {
  names.clear();
  count = 0;
  try {
    ListRecordByRecord(store, TDS_Modem, kModemRecordLength, kModemKeyLength, names, count);
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "LoadModemArray");
  }
}

}  // namespace kelmos
