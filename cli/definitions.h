#pragma once
// Station, sensor and modem definitions in the record store, by their UTF-8 names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/record_fields.h"
#include "store/record_store.h"

namespace kelmos::cli {

// The word of a kind on the command line: "station", "sensor", "modem".
const char* KindWord(RecordKind kind);
std::size_t KeyWidth(RecordKind kind);

// A name as the store's key: Windows-1252, blank padded to the key width. Nothing when
// the name does not fit the key or has a character outside the code page.
std::optional<std::string> DefinitionKey(RecordKind kind, std::string_view utf8Name);

// The stored record of that name; nothing when there is none.
std::optional<Bytes> FindDefinition(RecordStore& store, RecordKind kind, std::string_view utf8Name);
// Positions on the name and deletes it; the store's status.
int DeleteDefinition(RecordStore& store, RecordKind kind, std::string_view utf8Name);

// The names in key order, as stored (Windows-1252, trimmed).
std::vector<std::string> StoredNames(RecordStore& store, RecordKind kind);

}  // namespace kelmos::cli
