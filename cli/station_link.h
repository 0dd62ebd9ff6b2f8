#pragma once
// The link of a logger command and the language of the call, for commands that may run
// on a link built by hand without opening the record store.
#include <optional>

#include "link/comm_settings.h"
#include "options.h"
#include "session.h"
#include "base/language.h"

namespace kelmos::cli {

// Built by hand from the link options, or from the current station and modem. Nothing
// (a message written) when no station can be used.
std::optional<CommSettings> LinkOf(CliSession& session, const CliOptions& options, bool anyStation);
// The exit code when LinkOf gave nothing.
int NoLinkExit(CliSession& session, const CliOptions& options);

// The stored language choice, or --lang for this call.
Language CallLanguage(const CliOptions& options, const DebugOutput& debug);

// The link options are refused by commands that take the station definition's link.
void RefuseLinkOptions(const CliOptions& options, const char* command);

}  // namespace kelmos::cli
