/*
 * Turns the outcome of SetDefinition into the exit code and message of `set`. The context carries
 * the runtime, the store, the language, the vocabulary and the master-mode flag, so SetDefinition
 * judges each assignment with the same inputs the editors use. A refused assignment exits with
 * kExitUsage; protection and a store failure exit with kExitRefused.
 */
#include "definition_set.h"

#include "definitions.h"
#include "exit_codes.h"
#include "shell/definition_set.h"

namespace kelmos::cli {

int RunDefinitionSet(CliSession& session, RecordKind kind, const std::string& name,
                     std::span<const std::string> assignments) {
  AppState& app = session.app();
  const DefinitionSetContext context{session.rt(), session.store(), app.language, app.vocabulary, app.MasterMode};
  const SetOutcome outcome = SetDefinition(context, kind, name, assignments);
  const std::string subject = std::string("kelmos: ") + KindWord(kind) + " '" + name + "': ";
  switch (outcome.result) {
    case SetResult::Created:
    case SetResult::Changed: return kExitDone;
    case SetResult::Refused:
      WriteMessage(subject + outcome.field + " " + outcome.reason + "; nothing stored");
      return kExitUsage;
    case SetResult::Protected:
      WriteMessage(subject + outcome.field + ": " + outcome.reason + "; nothing stored");
      return kExitRefused;
    // StoreFailed breaks out so that it shares the store message after the switch, which also
    // catches any result not listed.
    case SetResult::StoreFailed: break;
  }
  WriteMessage(subject + "the store refused the write");
  return kExitRefused;
}

}  // namespace kelmos::cli
