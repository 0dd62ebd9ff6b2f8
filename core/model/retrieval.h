#pragma once
// "CFG abrufen" of the station window: reads every configuration record of the attached
// logger, rebuilds a station definition and its sensor definitions from them and stores
// the station, under the edited station's name or the logger's, as the user decides.
#include <string>
#include <vector>

#include "model/transfer.h"

namespace kelmos {

struct RecordStore;

// What the retrieval needs of the station window besides the other transfers' needs.
class RetrievalWindow : public StationWindow {
 public:
  // The rebuild named at least one sensor: fill the measuring channel page (Fill_Messbox).
  virtual void FillMeasuringChannels() {}
  // The station list was read again (LoadStatArray); selected is the name to select.
  virtual void StationListReloaded(const std::vector<std::string>& /*names*/, const std::string& /*selected*/) {}
};

// "CFG abrufen". Outcomes: NotStarted for new mode, no list name, or No to the overwrite
// question (the rebuilt station is then not stored; sensor definitions created by the
// rebuild stay); PortFailed; Failed when the logger could not be read (nothing stored) or
// the station file refused the record; Done when the station was stored.
TransferOutcome RetrieveConfiguration(TransferContext& context, RetrievalWindow& window, RecordStore& store);

}  // namespace kelmos
