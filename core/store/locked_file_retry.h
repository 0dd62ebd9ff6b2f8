#pragma once
// What the store procedures do after a failed operation on a record file: repeat it while
// the file is locked (pauses that grow from 50 to 500 ms, up to the store's bound), and
// write the "Tsunami Error:" line for a status that is no ordinary outcome.
#include <cstdint>

#include "store/record_store.h"

namespace kelmos {

class LockedFileRetry {
 public:
  LockedFileRetry(RecordStore& store, const StoreFile& file);

  // After status 99: false when the operation is to be given up, else true after a pause.
  bool PauseBeforeRepeat();

 private:
  void GiveUp();

  RecordStore& store_;
  const StoreFile& file_;
  bool reported_ = false;
  std::uint32_t startTick_ = 0;
  std::uint32_t pauseMs_;
};

// The "Tsunami Error:" line for a final status other than 0, 4 and 9, when failures (or
// all operations) are traced.
void ReportStoreFailure(const RecordStore& store, const StoreFile& file, int status);

}  // namespace kelmos
