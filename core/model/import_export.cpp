/*
 * Moves station or sensor definitions between the record store and flat files made of whole
 * fixed-length records laid end to end. Export reads each named record by its blank-padded 32-byte
 * key and writes all records it found in a single file replacement. Import checks the file, reads
 * it whole and hands the bytes to ImportDefinitionRecords, which passes them record by record to
 * ImportOne. ImportOne inserts a record with a new key, or updates an existing one after the
 * factory-sensor refusal and the overwrite question, unless those two checks are skipped.
 * Exceptions are reported through the runtime's debug channel and end in -1 or a partial
 * ImportResult.
 */
#include "model/import_export.h"

#include <algorithm>
#include <exception>
#include <ios>
#include <span>
#include <string_view>

#include "base/message_box.h"
#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/file_replace.h"
#include "model/sensor_record.h"
#include "base/language.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

constexpr std::size_t kNameWidth = 32;  // the key of both kinds

using Operation = int (*)(RecordStore&, int, std::span<std::uint8_t>, std::string_view, int&);

// Both store calls share one signature: an operation code, the record buffer, the key, and a
// status written back, where kStoreOk means success.
Operation OperationFor(DefinitionKind kind) { return kind == DefinitionKind::Station ? TDS_Station : TDS_Sensor; }

std::string PaddedKey(const std::string& name) {
  // Names longer than 32 bytes are cut and shorter ones are padded with blanks: "ABC" becomes
  // "ABC" plus 29 blanks, the padded form that ImportOne trims off again.
  std::string key = name.substr(0, std::min(name.size(), kNameWidth));
  key.resize(kNameWidth, ' ');
  return key;
}

}  // namespace

std::size_t DefinitionRecordLength(DefinitionKind kind) {
  return kind == DefinitionKind::Station ? static_cast<std::size_t>(kStationRecordLength)
                                         : static_cast<std::size_t>(kSensorRecordLength);
}

const char* DefaultExportFileName(DefinitionKind kind) {
  return kind == DefinitionKind::Station ? "STATION.STA" : "SENSOR.SEN";
}

int ExportDefinitions(RecordStore& store, DefinitionKind kind, const std::vector<std::string>& names,
                      const std::filesystem::path& file) {
  try {
    const Operation get = OperationFor(kind);
    Bytes content;
    Bytes record(DefinitionRecordLength(kind));
    int written = 0;
    for (const auto& name : names) {
      int status = 0;
      get(store, kOpGetEqual, record, PaddedKey(name), status);
      // A name that is not found (any status other than kStoreOk) is skipped without a message;
      // the returned count covers only the records written.
      if (status != kStoreOk) continue;
      content.insert(content.end(), record.begin(), record.end());
      ++written;
    }
    // When nothing was found no file is written, so an existing file stays as it was, and the
    // caller gets 0.
    if (written == 0) return 0;
    // The whole content goes out in one ReplaceFile call. A failed write becomes an exception, so
    // the catch below logs it and returns -1.
    if (!ReplaceFile(file, content)) throw std::ios_base::failure("cannot write " + file.string());
    return written;
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "ExportDefinitions");
    return -1;
  }
}

void ShowExportFailure(const Runtime& rt, const Language& language, const std::filesystem::path& file) {
  ShowStop(rt.ui, language.LangText("MLEXPORT", "msgText_1", "Die Exportdatei konnte nicht geschrieben werden:") +
                      "\r\n" + file.string() + "\r\n");
}

const char* ImportActionName(ImportAction action) {
  switch (action) {
    case ImportAction::Inserted: return "inserted";
    case ImportAction::Overwritten: return "overwritten";
    case ImportAction::Kept: return "kept";
    case ImportAction::Refused: return "refused";
    case ImportAction::Failed: return "failed";
  }
  // This line is reached only for a value outside the listed enumerators.
  return "kept";
}

namespace {

bool IsFactorySensor(DefinitionKind kind, ByteView existing) {
  if (kind != DefinitionKind::Sensor) return false;
  const auto sensor = RecordFromBytes<SensorRecord>(existing);
  // Only sensors are checked, and a record that RecordFromBytes cannot read counts as not
  // factory-made.
  return sensor && sensor->FactoryDefinition() != 0;
}

void ShowFactoryRefusal(const Runtime& rt, const Language& language) {
  ShowStop(rt.ui, language.Message("MLIMPORT", "msgText_1",
                                   "Werkseinstellung!\r\nDer bereits vorhandene Sensor kann nicht überschrieben werden!"));
}

bool AskOverwrite(const Runtime& rt, const Language& language, DefinitionKind kind) {
  const std::string question = kind == DefinitionKind::Station
                                   ? language.Message("MLIMPORT", "msgText_3",
                                                      "Eine Station mit diesem Namen ist bereits vorhanden.\r\n"
                                                      "Wollen Sie die Station überschreiben?")
                                   : language.Message("MLIMPORT", "msgText_2",
                                                      "Ein Sensor mit diesem Namen ist bereits vorhanden.\r\n"
                                                      "Wollen Sie den Sensor überschreiben?");
  return ShowBox(rt.ui, question, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes;
}

struct ImportContext {
  RecordStore& store;
  const Language& language;
  DefinitionKind kind;
  bool overwriteWithoutAsking;
};

ImportOutcome ImportOne(const ImportContext& c, std::span<std::uint8_t> record) {
  const Operation op = OperationFor(c.kind);
  // The first 32 bytes of the record are its stored key, still padded. The key is used unchanged
  // for the lookup, the insert and the update, so the record must be at least that long.
  const std::string_view key(reinterpret_cast<const char*>(record.data()), kNameWidth);
  ImportOutcome outcome;
  // The reported name is the key with its blanks trimmed, converted from Windows-1252 to UTF-8.
  outcome.name = Cp1252ToUtf8(TrimBlanks(key));

  Bytes existing(record.size());
  int status = 0;
  op(c.store, kOpGetEqual, existing, key, status);
  // A lookup that fails for any reason is taken as "not present" and leads to an insert; the
  // insert's own status then decides between Inserted and Failed.
  if (status != kStoreOk) {
    op(c.store, kOpInsert, record, key, outcome.status);
    outcome.action = outcome.status == kStoreOk ? ImportAction::Inserted : ImportAction::Failed;
    return outcome;
  }
  // The checks are skipped only when overwriting without asking was requested and the store is not
  // in LAN mode. In LAN mode the factory refusal and the question always come. When the checks are
  // skipped, even a factory sensor is updated.
  if (!(c.overwriteWithoutAsking && !c.store.LanMode)) {
    if (IsFactorySensor(c.kind, existing)) {
      ShowFactoryRefusal(c.store.rt, c.language);
      outcome.action = ImportAction::Refused;
      return outcome;
    }
    // The question defaults to No, and any answer but Yes keeps the stored record.
    if (!AskOverwrite(c.store.rt, c.language, c.kind)) {
      outcome.action = ImportAction::Kept;
      return outcome;
    }
  }
  // The existing buffer was only read for the checks; the update writes the file's record under
  // the same key.
  op(c.store, kOpUpdate, record, key, outcome.status);
  outcome.action = outcome.status == kStoreOk ? ImportAction::Overwritten : ImportAction::Failed;
  return outcome;
}

// Only a plain file of at most kMaxImportRecords records is read.
ImportError ImportFileFault(const std::filesystem::path& file, std::size_t recordLength) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // A missing path and a failed status query both count as unreadable.
  if (error || !std::filesystem::exists(status)) return ImportError::Unreadable;
  if (!std::filesystem::is_regular_file(status)) return ImportError::NotAFile;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return ImportError::Unreadable;
  // Whole records are counted, rounded down. With records of L bytes, a file of
  // (kMaxImportRecords+1)*L-1 bytes still passes; its length is refused later as WrongLength.
  return size / recordLength > kMaxImportRecords ? ImportError::TooLarge : ImportError::None;
}

}  // namespace

ImportResult ImportDefinitions(RecordStore& store, const Language& language, DefinitionKind kind,
                               const std::filesystem::path& file, bool overwriteWithoutAsking,
                               const std::function<void(const std::string& nameField)>& onRecord) {
  ImportResult result;
  try {
    result.error = ImportFileFault(file, DefinitionRecordLength(kind));
    if (result.error != ImportError::None) return result;
    // The file is read only after these checks, so a file that is too large or not a regular file
    // is never loaded.
    const auto content = ReadWholeFile(file);
    if (!content) {
      result.error = ImportError::Unreadable;
      return result;
    }
    return ImportDefinitionRecords(store, language, kind, *content, overwriteWithoutAsking, onRecord);
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "ImportDefinitions");
  }
  return result;
}

ImportResult ImportDefinitionRecords(RecordStore& store, const Language& language, DefinitionKind kind,
                                     ByteView content, bool overwriteWithoutAsking,
                                     const std::function<void(const std::string& nameField)>& onRecord) {
  ImportResult result;
  try {
    result.fileLength = content.size();
    const std::size_t length = DefinitionRecordLength(kind);
    // An empty file, or one ending in a partial record, is refused before any record is touched.
    // For example, with records of L bytes, a file of 2L+1 bytes is refused.
    if (content.empty() || content.size() % length != 0) {
      result.error = ImportError::WrongLength;
      return result;
    }
    const ImportContext context{store, language, kind, overwriteWithoutAsking};
    Bytes record(length);
    for (std::size_t at = 0; at < content.size(); at += length) {
      // Cancellation is checked before each record. Records already imported stay in the store,
      // and result.records lists only those.
      if (store.rt.Cancelled()) {
        result.cancelled = true;
        break;
      }
      const ByteView next = content.subspan(at, length);
      std::copy(next.begin(), next.end(), record.begin());
      // The callback gets the raw 32-byte key as stored, still padded and in Windows-1252, before
      // the record is imported.
      if (onRecord) onRecord(std::string(record.begin(), record.begin() + kNameWidth));
      store.rt.ui.PumpEvents();
      // Each record yields exactly one outcome, kept in file order.
      result.records.push_back(ImportOne(context, record));
    }
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "ImportDefinitions");
  }
  return result;
}

std::string ImportErrorText(const Language& language, const ImportResult& result, DefinitionKind kind,
                            const std::filesystem::path& file) {
  switch (result.error) {
    case ImportError::None: return {};
    case ImportError::NotAFile:
      return language.LangText("MLIMPORT", "msgText_4", "Die Importdatei ist keine gewöhnliche Datei:") + " " +
             file.string();
    case ImportError::TooLarge:
      return language.LangText("MLIMPORT", "msgText_5", "Die Importdatei ist zu groß:") + " " + file.string();
    // The Unreadable and WrongLength texts are fixed German and are not looked up in the language
    // file; the length text reports the byte count stored in fileLength.
    case ImportError::Unreadable: return "Die Importdatei kann nicht gelesen werden.";
    case ImportError::WrongLength:
      return "Die Importdatei ist " + std::to_string(result.fileLength) +
             " Bytes lang; das ist keine ganze Zahl von Datensätzen zu " +
             std::to_string(DefinitionRecordLength(kind)) + " Bytes. Es wurde nichts importiert.";
  }
  return {};
}

}  // namespace kelmos
