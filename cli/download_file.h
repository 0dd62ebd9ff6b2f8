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

// The workstation's file for a download: a given name (-o) is stored as the new one, and
// an empty stored name becomes the default. False when the name could not be stored (its
// message has been shown).
bool ChooseDownloadFile(CliSession& session, const std::optional<std::string>& given, WorkstationFile which);

}  // namespace kelmos::cli
