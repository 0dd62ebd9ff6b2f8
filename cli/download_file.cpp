#include "download_file.h"

#include "base/bytes.h"

namespace kelmos::cli {

const char* DefaultDownloadFile(WorkstationFile which) {
  return which == WorkstationFile::MeanValues ? "CF.CSV" : "REW.CSV";
}

bool ChooseDownloadFile(CliSession& session, const std::optional<std::string>& given, WorkstationFile which) {
  AppState& app = session.app();
  const WorkstationRecord& record = app.workstation.record;
  const std::string stored =
      TrimBlanks(which == WorkstationFile::MeanValues ? record.CsvFileName() : record.RewFileName());
  const std::string name = given.value_or(stored);
  if (!given && !name.empty()) return true;
  WorkstationSettings settings = app.workstation;
  if (!StoreWorkstationFileName(session.rt().ui, settings, which, name.empty() ? DefaultDownloadFile(which) : name))
    return false;
  app.workstation = settings;
  GetSetArbeitsplatz(session.rt(), session.store(), app.language, app.workstation, app.current, 1);
  return true;
}

}  // namespace kelmos::cli
