#include "store/definition_lists.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "store/locked_file_retry.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

using Wrapper = int (*)(RecordStore&, int, std::span<std::uint8_t>, std::string_view, int&);

void AppendName(std::vector<std::string>& names, int& count, ByteView field) {
  ++count;
  names.push_back(TrimBlanks(std::string_view(reinterpret_cast<const char*>(field.data()), field.size())));
}

// GetFirst, then GetNext until the status is not 0, each through the wrapper (and its trace).
// Starting at the first record lists names that begin with a character below the blank too.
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

// One step of a listing under the store mutex; its status, or nothing when the listing
// ends here. Record server: a failed mutex wait ends the listing with "LAN ACCESS ERROR",
// and the step is neither repeated nor traced. Local files: as in the wrappers, a failed
// wait or a locked file repeats the step after the pauses of a locked file, and a failed
// step writes the "Tsunami Error:" line.
template <typename Step>
std::optional<int> ListingStep(RecordStore& store, const StoreFile& file, const Step& step) {
  if (store.LanMode) {
    if (store.TdsMutex.Wait(store.rt.clock, kListingMutexWaitMs) == LockWait::Failed) {
      store.rt.debug.Line("LAN ACCESS ERROR");
      return std::nullopt;
    }
    const int status = step();
    store.TdsMutex.Release();
    return status;
  }
  LockedFileRetry lockedRetry(store, file);
  for (;;) {
    int status = kStoreLocked;
    if (store.TdsMutex.Wait(store.rt.clock, kListingMutexWaitMs) != LockWait::Failed) {
      status = step();
      store.TdsMutex.Release();
    }
    if (status == kStoreLocked && lockedRetry.PauseBeforeRepeat()) continue;
    ReportStoreFailure(store, file, status);
    return status;
  }
}

// The key column in blocks of 200, each name 32 bytes and 2 separator bytes; one store
// call per block instead of one per record.
void ListByBlocks(RecordStore& store, const StoreFile& file, std::vector<std::string>& names,
                  int& count) {
  const std::optional<int> described =
      ListingStep(store, file, [&] { return store.client.SetBrowse(file.handle, kBrowseFieldDescription); });
  if (described != kStoreOk) return;
  Bytes block;
  int n = 0;
  auto browse = [&](StoreOp op) {
    block.clear();
    n = 0;
    return ListingStep(store, file, [&] {
             block = store.client.Browse(file.handle, op, 1, kBrowseBlockRecords, n);
             return store.client.Result(file.handle);
           }).has_value();
  };
  if (!browse(kOpGetFirst)) return;
  while (n != 0) {
    ByteView rest(block);
    while (rest.size() >= kBrowseFieldBytes) {
      AppendName(names, count, rest.first(kBrowseFieldBytes));
      rest = rest.subspan(std::min(kBrowseEntryBytes, rest.size()));
    }
    if (!browse(kOpGetNext)) return;
  }
}

void LoadNames(RecordStore& store, const StoreFile& file, Wrapper wrapper, int recordLength,
               std::vector<std::string>& names, int& count, const char* procedure) {
  names.clear();
  count = 0;
  try {
    // The trace of every operation (DEBUG) shows a local listing record by record.
    if (store.LanMode || !store.TdsDebug) {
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
