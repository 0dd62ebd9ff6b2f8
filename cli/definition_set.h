#pragma once
// `station set`, `sensor set`, `modem set`: NAME FIELD=VALUE... with the editors' rules.
#include <span>
#include <string>

#include "model/record_fields.h"
#include "session.h"

namespace kelmos::cli {

// Creates or changes the definition; the exit code: 0 stored, 2 a refused assignment
// (nothing stored), 1 protected or refused by the store.
int RunDefinitionSet(CliSession& session, RecordKind kind, const std::string& name,
                     std::span<const std::string> assignments);

}  // namespace kelmos::cli
