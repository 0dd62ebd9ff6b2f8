/*
 * Helpers shared by logger commands. LinkOf builds the link settings by hand from the link
 * options, or from the session's current station and modem. NoLinkExit chooses the exit code when
 * that fails. CallLanguage reads the language choice without a session, and RefuseLinkOptions
 * rejects hand-built links for commands that use the definition's link.
 */
#include "station_link.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "exit_codes.h"
#include "model/link_from_definitions.h"
#include "link_options.h"

namespace kelmos::cli {

std::optional<CommSettings> LinkOf(CliSession& session, const CliOptions& options, bool anyStation) {
  // A hand-built link takes precedence and never opens the store.
  if (options.link.HasLink()) return BuildCommSettings(options.link);
  if (!session.Open() || !session.SelectLinkDefinitions()) return std::nullopt;
  CommSettings cs;
  InitMLKommunikationsStruktur(session.rt(), cs, session.app().current.station, session.app().current.modem);
  if (options.link.address) cs.StationAddress = *options.link.address;
  // anyStation is applied after --address, so it overrides it with 0.
  if (anyStation) cs.StationAddress = 0;
  return cs;
}

int NoLinkExit(CliSession& session, const CliOptions& options) {
  // With the store open or a hand-built link, the failure came from the names or options given, so
  // it is a usage error; otherwise the store did not open.
  return session.app().StoreOpen || options.link.HasLink() ? kExitUsage : kExitRefused;
}

Language CallLanguage(const CliOptions& options, const DebugOutput& debug) {
  Language language(std::filesystem::current_path(), SourceLanguageDirectory());
  language.GetSetLanguage(0, debug);
  if (options.language) {
    std::string name = *options.language;
    // The name is uppercased before it is set, so "de" selects "DE".
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    language.SetCurrent(name);
  }
  return language;
}

void RefuseLinkOptions(const CliOptions& options, const char* command) {
  if (options.link.HasLink())
    throw UsageError(std::string(command) +
                     " takes the link of the station definition (--station NAME); --tcp and --serial are not used here");
}

}  // namespace kelmos::cli
