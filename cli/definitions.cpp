/*
 * Maps UTF-8 definition names to the store's fixed-width Windows-1252 keys and runs lookups,
 * deletions and listings through the TDS_ procedure of each record kind. RunOperation is the
 * single switch from kind to procedure, so FindDefinition and DeleteDefinition use one key form
 * and one record size.
 */
#include "definitions.h"

#include "base/cp1252.h"
#include "store/definition_lists.h"
#include "store/tsunami.h"

namespace kelmos::cli {

namespace {

// The status out-parameter is discarded; callers check the return value against kStoreOk.
int RunOperation(RecordStore& store, RecordKind kind, int op, Bytes& record, std::string_view key) {
  int status = 0;
  switch (kind) {
    case RecordKind::Station: return TDS_Station(store, op, record, key, status);
    case RecordKind::Sensor: return TDS_Sensor(store, op, record, key, status);
    case RecordKind::Modem: return TDS_Modem(store, op, record, key, status);
  }
  // Reached only for a kind value outside the three listed.
  return kStoreBadRequest;
}

}  // namespace

const char* KindWord(RecordKind kind) {
  switch (kind) {
    case RecordKind::Station: return "station";
    case RecordKind::Sensor: return "sensor";
    case RecordKind::Modem: return "modem";
  }
  return "";
}

std::size_t KeyWidth(RecordKind kind) {
  // Stations and sensors both use the station key length; only modems have their own.
  return kind == RecordKind::Modem ? static_cast<std::size_t>(kModemKeyLength)
                                   : static_cast<std::size_t>(kStationKeyLength);
}

std::optional<std::string> DefinitionKey(RecordKind kind, std::string_view utf8Name) {
  const std::optional<Bytes> bytes = Utf8ToCp1252Exactly(utf8Name);
  // A name with a character outside Windows-1252, or one byte longer than the key width, gives
  // nothing, so lookups report it as not stored.
  if (!bytes || bytes->size() > KeyWidth(kind)) return std::nullopt;
  std::string key(bytes->begin(), bytes->end());
  // Blank padding lets "ABC" match the stored key "ABC" followed by blanks up to the width.
  key.resize(KeyWidth(kind), ' ');
  return key;
}

std::optional<Bytes> FindDefinition(RecordStore& store, RecordKind kind, std::string_view utf8Name) {
  const auto key = DefinitionKey(kind, utf8Name);
  if (!key) return std::nullopt;
  // The buffer is zeroed and sized for the kind's record before the read fills it.
  Bytes record(RecordSize(kind), 0);
  if (RunOperation(store, kind, kOpGetEqual, record, *key) != kStoreOk) return std::nullopt;
  return record;
}

int DeleteDefinition(RecordStore& store, RecordKind kind, std::string_view utf8Name) {
  const auto key = DefinitionKey(kind, utf8Name);
  if (!key) return kStoreKeyNotFound;
  Bytes record(RecordSize(kind), 0);
  const int found = RunOperation(store, kind, kOpGetEqual, record, *key);
  // A delete needs a positioning read first; a missing name returns that read's status unchanged.
  if (found != kStoreOk) return found;
  return RunOperation(store, kind, kOpDelete, record, *key);
}

std::vector<std::string> StoredNames(RecordStore& store, RecordKind kind) {
  std::vector<std::string> names;
  int count = 0;
  switch (kind) {
    case RecordKind::Station: LoadStatArray(store, names, count); break;
    case RecordKind::Sensor: LoadSenArray(store, names, count); break;
    case RecordKind::Modem: LoadModemArray(store, names, count); break;
  }
  // A negative count is taken as zero, and entries beyond the count are cut, so only the first
  // count names are returned.
  const auto listed = static_cast<std::size_t>(count < 0 ? 0 : count);
  if (names.size() > listed) names.resize(listed);
  return names;
}

}  // namespace kelmos::cli
