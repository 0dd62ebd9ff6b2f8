/*
 * Chooses and remembers the file names of the mean-value and event downloads in the workstation
 * record. DownloadFileOf resolves the name and checks it on a copy of the settings. After a
 * download, KeepDownloadFile writes the name into the live settings and saves the workstation
 * through GetSetArbeitsplatz.
 */
#include "download_file.h"

#include "base/bytes.h"

namespace kelmos::cli {

const char* DefaultDownloadFile(WorkstationFile which) {
  return which == WorkstationFile::MeanValues ? "CF.CSV" : "REW.CSV";
}

namespace {

std::string StoredName(const AppState& app, WorkstationFile which) {
  const WorkstationRecord& record = app.workstation.record;
  return TrimBlanks(which == WorkstationFile::MeanValues ? record.CsvFileName() : record.RewFileName());
}

}  // namespace

std::optional<std::string> DownloadFileOf(CliSession& session, const std::optional<std::string>& given,
                                          WorkstationFile which) {
  const std::string stored = StoredName(session.app(), which);
  // The stored name is used only when no name is given; a name given with -o is always checked,
  // even when a name is stored.
  if (!given && !stored.empty()) return stored;
  // With nothing given and nothing stored the default is used, for example "REW.CSV" for the
  // events.
  const std::string name = given.value_or(DefaultDownloadFile(which));
  // Tried on a copy: the name must fit the workstation record before anything is written.
  WorkstationSettings probe = session.app().workstation;
  if (!StoreWorkstationFileName(session.rt().ui, probe, which, name)) return std::nullopt;
  return name;
}

void KeepDownloadFile(CliSession& session, const std::string& name, WorkstationFile which) {
  AppState& app = session.app();
  // An unchanged name skips the save entirely.
  if (StoredName(app, which) == name) return;
  WorkstationSettings settings = app.workstation;
  if (!StoreWorkstationFileName(session.rt().ui, settings, which, name)) return;
  // The live settings are replaced only after the copy has accepted the name, so a refused name
  // leaves them untouched.
  app.workstation = settings;
  GetSetArbeitsplatz(session.rt(), session.store(), app.language, app.workstation, app.current, 1);
}

}  // namespace kelmos::cli
