#pragma once
// The workstation's file names of the downloads: the mean values and the precipitation
// events, with the names taken when none is stored.
#include <optional>
#include <string>

#include "session.h"
#include "model/workstation.h"

namespace kelmos::cli {

// "CF.CSV" for the mean values, "REW.CSV" for the events.
const char* DefaultDownloadFile(WorkstationFile which);

// The file of a download: the name given with -o, else the stored one, else the default.
// Nothing when the name does not fit the workstation record (its message has been shown).
std::optional<std::string> DownloadFileOf(CliSession& session, const std::optional<std::string>& given,
                                          WorkstationFile which);
// After a download that ran through, its file becomes the workstation's stored one; a file
// that could not be written is never remembered.
void KeepDownloadFile(CliSession& session, const std::string& name, WorkstationFile which);

}  // namespace kelmos::cli
