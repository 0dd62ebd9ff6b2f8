// Export files of arbitrary contents imported as sensor (*.SEN) and station (*.STA)
// definitions, from memory into an in-memory record store. First import: every new name is inserted, a name
// seen before in the same file is kept (the question is answered No) or, for a factory
// sensor, refused. Second import of the same file without asking: everything is
// overwritten, so the store ends with the last record of each name. A file that is not a
// whole number of records imports nothing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1252.h"
#include "harness_support.h"
#include "local_store.h"
#include "base/language.h"
#include "model/import_export.h"
#include "store/tsunami.h"

namespace {

using kelmos::DefinitionKind;
using kelmos::ImportAction;
using kelmos::fuzz::Require;

// Each record starts with a name field this wide, and the harness uses it as the store key exactly
// as it stands, blanks included.
constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kFactoryDefinitionAt = 136;  // sensor record: int32, non-zero for factory definitions

// Built once and reused across inputs through H(). ClearStore empties one kind's records before
// each file, so earlier inputs leave nothing behind.
struct Harness {
  kelmos::fuzz::SilentRuntime base;
  kelmos::fuzz::ScratchDir storeDir{"import-store"};
  kelmos::fuzz::MemoryStore local{base.rt, storeDir.path()};
  kelmos::Language german{storeDir.path(), {}};
};

Harness& H() {
  static Harness harness;
  return harness;
}

using Operation = int (*)(kelmos::RecordStore&, int, std::span<std::uint8_t>, std::string_view, int&);

// Both record operations share the Operation signature, so the store can be read the same way for
// either kind.
Operation OperationFor(DefinitionKind kind) {
  return kind == DefinitionKind::Station ? kelmos::TDS_Station : kelmos::TDS_Sensor;
}

// Empties the kind's record file.
void ClearStore(DefinitionKind kind) {
  H().local.client().FileNamed(kind == DefinitionKind::Station ? kelmos::kStationFileName : kelmos::kSensorFileName)
      .records.clear();
}

// Reads the record stored under the raw key with kOpGetEqual into a buffer of the kind's record
// length. Any status but kStoreOk fails the run, so it is only called for keys the import has
// stored.
std::string StoredRecord(DefinitionKind kind, const std::string& key) {
  std::vector<std::uint8_t> record(kelmos::DefinitionRecordLength(kind));
  int status = 0;
  OperationFor(kind)(H().local.store(), kelmos::kOpGetEqual, record, key, status);
  Require(status == kelmos::kStoreOk, "an imported name is in the store");
  return std::string(record.begin(), record.end());
}

// Reads four little-endian bytes at offset 136, so it relies on a sensor record being at least 140
// bytes long.
bool IsFactorySensor(DefinitionKind kind, const std::string& record) {
  if (kind != DefinitionKind::Sensor) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(record.data()) + kFactoryDefinitionAt;
  return kelmos::fuzz::LeU32(p) != 0;
}

// Only blanks are stripped, not tabs. For example, "  AB  " gives first 2 and last 3, so substr(2,
// 2) is "AB", then converted to UTF-8. An all-blank name gives an empty string.
std::string TrimmedName(const std::string& key) {
  const auto first = key.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return kelmos::Cp1252ToUtf8(std::string_view(key).substr(first, key.find_last_not_of(' ') - first + 1));
}

// names is cleared first so that it holds only the name fields announced by this import's
// callback.
kelmos::ImportResult Import(DefinitionKind kind, const std::string& content, bool overwrite,
                            std::vector<std::string>& names) {
  names.clear();
  const kelmos::ByteView bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  return kelmos::ImportDefinitionRecords(H().local.store(), H().german, kind, bytes, overwrite,
                                         [&names](const std::string& field) { names.push_back(field); });
}

// The input is cut to at most maxRecords whole records; with 4 sensor records, bytes past 4 *
// length are dropped. The store is emptied so that the first import starts from nothing.
void ImportFile(DefinitionKind kind, const std::string& content, std::size_t maxRecords) {
  const std::size_t length = kelmos::DefinitionRecordLength(kind);
  const std::string cut = content.substr(0, maxRecords * length);
  ClearStore(kind);

  std::vector<std::string> names;
  const kelmos::ImportResult first = Import(kind, cut, false, names);
  Require(first.fileLength == cut.size(), "file length reported");
  // An empty file or a partial last record must be refused as a whole, with no outcomes.
  if (cut.empty() || cut.size() % length != 0) {
    Require(first.error == kelmos::ImportError::WrongLength && first.records.empty(), "no partial import");
    return;
  }
  Require(first.error == kelmos::ImportError::None, "a whole file imports");
  const std::size_t count = cut.size() / length;
  Require(first.records.size() == count && names.size() == count, "one outcome per record");

  // Keyed by the raw 32-byte name, so names that differ only in trailing blanks count as different
  // records.
  std::map<std::string, std::string> firstOf, lastOf;  // key -> record
  for (std::size_t i = 0; i < count; ++i) {
    const std::string record = cut.substr(i * length, length);
    const std::string key = record.substr(0, kNameWidth);
    const kelmos::ImportOutcome& outcome = first.records[i];
    Require(names[i] == key, "each name field is announced");
    Require(outcome.name == TrimmedName(key), "outcome names the record, trimmed");
    const auto earlier = firstOf.find(key);
    if (earlier == firstOf.end()) {
      Require(outcome.action == ImportAction::Inserted && outcome.status == kelmos::kStoreOk, "new name inserted");
      firstOf[key] = record;
    } else {
      // Refusal depends on the factory flag of the record already stored, which is the first one
      // with this name, not on the incoming record.
      const ImportAction expected = IsFactorySensor(kind, earlier->second) ? ImportAction::Refused : ImportAction::Kept;
      Require(outcome.action == expected && outcome.status == 0, "existing name kept or refused");
    }
    lastOf[key] = record;
  }
  for (const auto& [key, record] : firstOf) Require(StoredRecord(kind, key) == record, "first record of a name kept");

  // The store now holds every name, so with overwrite set each record, first occurrences included,
  // replaces its stored copy. Records are applied in file order, so the last one of each name
  // remains.
  const kelmos::ImportResult second = Import(kind, cut, true, names);
  Require(second.error == kelmos::ImportError::None && second.records.size() == count, "second import whole");
  for (const auto& outcome : second.records) {
    Require(outcome.action == ImportAction::Overwritten && outcome.status == kelmos::kStoreOk,
            "without asking every existing name is overwritten");
  }
  for (const auto& [key, record] : lastOf) Require(StoredRecord(kind, key) == record, "last record of a name stored");
}

}  // namespace

// The same bytes are tried as both kinds, capped at 4 sensor and 2 station records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(data, data + size);
  ImportFile(DefinitionKind::Sensor, content, 4);
  ImportFile(DefinitionKind::Station, content, 2);
  return 0;
}
