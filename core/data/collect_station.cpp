/*
 * Runs one station's collection: it reads the state, ties it to the station folder, cuts the month
 * files back to the lengths in the state and completes a pending status entry, and only then
 * collects mean values and, if they ended well, events. A state that cannot be read ends the
 * station before anything is touched, and any CollectFileFault from the later steps ends it with
 * FileFault.
 */
#include "data/collect_station.h"

#include <algorithm>
#include <system_error>

#include "data/collect_events.h"
#include "data/collect_files.h"
#include "data/collect_mean.h"
#include "data/collect_month_files.h"
#include "data/status_codes.h"

namespace kelmos {
namespace fs = std::filesystem;

void CompleteStatusEntry(const Runtime& rt, const fs::path& workDir, const fs::path& stateFile, CollectState& state) {
  if (!state.pendingStatus) return;
  const std::vector<StatusRecord> held = ReadStatusFile(workDir);
  if (std::find(held.begin(), held.end(), *state.pendingStatus) == held.end())
    AppendStatusRecord(rt, workDir, *state.pendingStatus);
  state.pendingStatus.reset();
  SaveCollectState(stateFile, state);
}

CollectResult CollectStationData(CollectContext& context, CommSettings& cs) {
  CollectResult result;
  std::optional<CollectState> state = ReadCollectState(context.stateFile);
  if (!state) {
    context.rt.debug.Line("collect: cannot read " + context.stateFile.string());
    result.failure = CollectFailure::FileFault;
    return result;
  }
  try {
    std::error_code error;
    fs::create_directories(context.stationDir, error);
    const std::string dir = fs::absolute(context.stationDir).lexically_normal().string();
    // A state written for another folder says nothing about this folder's files, so it starts
    // afresh and keeps only the pending status entry, which belongs to the status file in workDir
    // and not to the folder.
    if (state->dir != dir) *state = CollectState{dir, {}, {}, {}, {}, state->pendingStatus};
    RestoreCollectFiles(context.stationDir, *state);
    CompleteStatusEntry(context.rt, context.workDir, context.stateFile, *state);
    // A station whose events have no start yet: from the month of the time asked for.
    if (!state->eventMonth && context.from) state->eventMonth = CollectMonthOfTime(*context.from);
    CollectMeanValues(context, cs, *state, result);
    // Events follow only a clean end of the mean values, so their months are never ahead of the
    // records.
    if (result.Succeeded()) CollectEvents(context, cs, *state, result);
  } catch (const CollectFileFault& fault) {
    context.rt.debug.Line(std::string("collect: ") + fault.what());
    result.failure = CollectFailure::FileFault;
  }
  return result;
}

}  // namespace kelmos
