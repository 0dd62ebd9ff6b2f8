#pragma once
// Changing or creating a station, sensor or modem definition by field assignments, without
// a window: "FIELD=VALUE" as the field listing prints the field (field_assignment.h), with
// the rules of the editors' "Speichern": the station editor's list and input limits, write
// protection and configuration time; the sensor editor's lists, factory protection and
// save rules; the modem dialog's save. One call stores everything or nothing.
#include <span>
#include <string>
#include <string_view>

#include "base/runtime.h"
#include "model/record_fields.h"

namespace kelmos {

class Language;
struct RecordStore;
struct Vocabulary;

struct DefinitionSetContext {
  const Runtime& rt;
  RecordStore& store;
  const Language& language;
  const Vocabulary& vocabulary;
  bool masterMode = false;
};

enum class SetResult {
  Created,      // no definition of the name was stored; it now is
  Changed,      // the stored definition was replaced
  Refused,      // an assignment names no field or a value the editor does not take
  Protected,    // a write-protected station or a factory sensor definition outside master mode
  StoreFailed,  // the store refused the write (its message has been shown)
};

struct SetOutcome {
  SetResult result = SetResult::Changed;
  std::string field;   // the refused field as given (Refused, Protected)
  std::string reason;  // why, said of the field or the definition
};

// Loads the definition of that name (or starts from Init_Station, Init_Sensor or
// Init_Modem), applies the assignments in order and saves it as its editor would.
SetOutcome SetDefinition(const DefinitionSetContext& context, RecordKind kind, std::string_view name,
                         std::span<const std::string> assignments);

}  // namespace kelmos
