/*
 * Runs the station, sensor and modem commands. RunDefinitionCommand checks the verb and the
 * operand counts before it opens the session, so usage errors come before the store is touched. It
 * then hands off to List, Show, Delete, Import, Export or RunDefinitionSet. Names arrive and leave
 * as UTF-8, while StoredNames gives Windows-1252, so listed and exported names pass through
 * Utf8Of. Each handler returns an exit code from exit_codes.h and reports refusals with
 * WriteMessage or a message box.
 */
#include "definition_cmd.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/cp1252.h"
#include "base/terminal_text.h"
#include "definition_set.h"
#include "definitions.h"
#include "exit_codes.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "model/import_export.h"

namespace kelmos::cli {

namespace {

// Gives nothing for any other word; RunDefinitionCommand dereferences the result without a check,
// so it must only be reached with one of these three words.
std::optional<RecordKind> KindOfWord(const std::string& word) {
  if (word == "station") return RecordKind::Station;
  if (word == "sensor") return RecordKind::Sensor;
  if (word == "modem") return RecordKind::Modem;
  return std::nullopt;
}

// Modems have no transfer kind and would map to Sensor here, which is why import and export are
// rejected for modems before this is used.
DefinitionKind TransferKindOf(RecordKind kind) {
  return kind == RecordKind::Station ? DefinitionKind::Station : DefinitionKind::Sensor;
}

std::string Utf8Of(const std::string& storedName) { return Cp1252ToUtf8(std::string_view(storedName)); }

void CheckOperands(const std::string& command, std::span<const std::string> operands, std::size_t least,
                   std::size_t most, const char* form) {
  // Both bounds are inclusive; callers pass static_cast<size_t>(-1) as most to mean no upper
  // limit.
  if (operands.size() < least || operands.size() > most) throw UsageError(command + ": usage: " + form);
}

// The names go out in one write, not one flushed line each.
int List(CliSession& session, RecordKind kind) {
  std::string lines;
  for (const auto& name : StoredNames(session.store(), kind)) {
    // Each stored name is converted to UTF-8 and laid out as a single terminal line, so the output
    // keeps one name per line.
    lines += TerminalText(Utf8Of(name), TerminalLayout::OneLine);
    lines += '\n';
  }
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  std::fflush(stdout);
  return kExitDone;
}

// Returns kExitRefused so callers can return it directly; Export calls it only for the message and
// keeps going.
int NotStored(RecordKind kind, const std::string& name) {
  WriteMessage(std::string("kelmos: ") + KindWord(kind) + " '" + name + "' is not stored");
  return kExitRefused;
}

int Show(CliSession& session, RecordKind kind, const std::string& name) {
  const auto record = FindDefinition(session.store(), kind, name);
  // A name that cannot be a key (too long or outside the code page) also lands here as not stored.
  if (!record) return NotStored(kind, name);
  for (const auto& line : FormatRecordFields(kind, *record)) PrintLine(line);
  std::fflush(stdout);
  return kExitDone;
}

// The editors' protection: a write-protected station and, outside master mode, a
// factory sensor definition are not deleted; nor is the workstation's current station,
// which later commands would no longer find.
std::optional<std::string> DeleteRefusal(CliSession& session, RecordKind kind, const Bytes& record) {
  const Language& language = session.app().language;
  if (kind == RecordKind::Station) {
    const auto station = RecordFromBytes<StationRecord>(record);
    if (station && station->WriteProtected() == 1)
      return language.Message("SCSTATION", "msgText_47",
                              "Die Station ist schreibgeschützt! Sie kann nicht gelöscht werden!");
    // Both sides are trimmed, since the stored names are blank padded; an empty current name never
    // blocks a deletion.
    const std::string current = TrimBlanks(session.app().workstation.record.CurrentStationName());
    if (station && !current.empty() && TrimBlanks(station->Name()) == current)
      return language.LangText("SCSTATION", "msgIsCurrent",
                               "Die aktuelle Station des Arbeitsplatzes kann nicht gelöscht werden:") +
             " " + Cp1252ToUtf8(current);
  }
  if (kind == RecordKind::Sensor) {
    const auto sensor = RecordFromBytes<SensorRecord>(record);
    // Master mode lifts only the factory-definition rule; the two station rules above still apply
    // in master mode.
    if (sensor && sensor->FactoryDefinition() != 0 && !session.app().MasterMode)
      return language.Message("MLSENSOR", "msgText_4", "Werksdefinitionen können nicht gelöscht werden!");
  }
  return std::nullopt;
}

int Delete(CliSession& session, RecordKind kind, const std::string& name) {
  const auto record = FindDefinition(session.store(), kind, name);
  if (!record) return NotStored(kind, name);
  // A refusal is shown through the UI's message box with an exclamation icon, and nothing is
  // deleted.
  if (const auto refusal = DeleteRefusal(session, kind, *record)) {
    MessageRequest message;
    message.text = *refusal;
    message.icon = MsgIcon::Exclamation;
    session.rt().ui.ShowMessage(message);
    return kExitRefused;
  }
  const int status = DeleteDefinition(session.store(), kind, name);
  // Any other status is reported with its number, including one from the positioning read inside
  // DeleteDefinition.
  if (status == kStoreOk) return kExitDone;
  WriteMessage(std::string("kelmos: ") + KindWord(kind) + " '" + name + "' was not deleted (status " +
               std::to_string(status) + ")");
  return kExitRefused;
}

int Import(CliSession& session, const CliOptions& options, RecordKind kind, const std::string& file) {
  // The overwrite option is passed straight to ImportDefinitions.
  const ImportResult result = ImportDefinitions(session.store(), session.app().language, TransferKindOf(kind),
                                                file, options.overwrite);
  if (result.error != ImportError::None) {
    WriteMessage(ImportErrorText(session.app().language, result, TransferKindOf(kind), file));
    return kExitRefused;
  }
  bool allStored = true;
  // Every record outcome is printed as name, tab and action, even one the store refused; a single
  // refusal turns the exit code into kExitRefused.
  for (const auto& outcome : result.records) {
    PrintLine(outcome.name + "\t" + ImportActionName(outcome.action));
    if (outcome.status != kStoreOk) allStored = false;
  }
  std::fflush(stdout);
  // Cancellation takes precedence: a cancelled import exits with kExitCancelled even when some
  // records were refused.
  if (result.cancelled) return kExitCancelled;
  if (allStored) return kExitDone;
  WriteMessage("kelmos: the store refused some of the records");
  return kExitRefused;
}

// The named definitions in key order (all when none is named); names not stored are
// reported and leave the others to be written.
int Export(CliSession& session, RecordKind kind, const std::string& file, std::span<const std::string> named) {
  const std::vector<std::string> stored = StoredNames(session.store(), kind);
  std::vector<std::string> chosen;
  bool allFound = true;
  if (named.empty()) {
    chosen = stored;
  } else {
    for (const auto& name : named)
      if (std::none_of(stored.begin(), stored.end(), [&](const std::string& s) { return Utf8Of(s) == name; })) {
        NotStored(kind, name);
        allFound = false;
      }
    // Walking the stored names rather than the given ones keeps the stored order and adds each
    // name at most once; given "B A B" with A stored before B, the file gets A, then B.
    for (const auto& name : stored)
      if (std::find(named.begin(), named.end(), Utf8Of(name)) != named.end()) chosen.push_back(name);
  }
  // The file is written even when some names were missing; only a negative result counts as a
  // write failure.
  if (ExportDefinitions(session.store(), TransferKindOf(kind), chosen, file) < 0) {
    WriteMessage("kelmos: cannot write '" + file + "'");
    return kExitRefused;
  }
  return allFound ? kExitDone : kExitRefused;
}

}  // namespace

int RunDefinitionCommand(CliSession& session, const CliOptions& options) {
  const std::span<const std::string> words = options.words;
  // Assumes words[0] is "station", "sensor" or "modem"; the dereference has no fallback.
  const RecordKind kind = *KindOfWord(words[0]);
  // Built before the size check, so usage messages name the pair, such as "sensor show"; with a
  // single word it is just that word.
  const std::string command = words[0] + (words.size() > 1 ? " " + words[1] : "");
  if (words.size() < 2) throw UsageError(words[0] + ": expected list, show, set, delete, import or export");
  const std::string& verb = words[1];
  const auto operands = words.subspan(2);
  // Modems accept only list, show, set and delete; "modem import" falls through to "unknown
  // command".
  const bool transferable = kind != RecordKind::Modem;
  if (verb == "list") {
    CheckOperands(command, operands, 0, 0, "list");
  } else if (verb == "show" || verb == "delete") {
    CheckOperands(command, operands, 1, 1, "NAME");
  } else if (verb == "set") {
    CheckOperands(command, operands, 2, static_cast<std::size_t>(-1), "NAME FIELD=VALUE...");
  } else if (verb == "import" && transferable) {
    CheckOperands(command, operands, 1, 1, "FILE [--overwrite]");
  } else if (verb == "export" && transferable) {
    CheckOperands(command, operands, 1, static_cast<std::size_t>(-1), "FILE [NAME...]");
  } else {
    throw UsageError(command + ": unknown command");
  }
  // Checked after the operand counts, so a wrong count is reported before a misplaced --overwrite.
  if (options.overwrite && verb != "import") throw UsageError("--overwrite belongs to import");

  // If the session cannot be opened, the exit is kExitRefused and nothing more is reported here.
  if (!session.Open()) return kExitRefused;
  if (verb == "list") return List(session, kind);
  if (verb == "show") return Show(session, kind, operands[0]);
  if (verb == "delete") return Delete(session, kind, operands[0]);
  if (verb == "set") return RunDefinitionSet(session, kind, operands[0], operands.subspan(1));
  if (verb == "import") return Import(session, options, kind, operands[0]);
  // Only export reaches this line, because the checks above let no other verb through.
  return Export(session, kind, operands[0], operands.subspan(1));
}

}  // namespace kelmos::cli
