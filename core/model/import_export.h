#pragma once
// Export and import of station and sensor definitions. An export file is a plain sequence
// of whole records, byte for byte as stored: stations (*.STA) 4374 bytes each, sensors
// (*.SEN) 160 bytes each; no header, no trailer.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/record_store.h"

namespace kelmos {

class Language;

// The kind of definition moved; the values are the main menu's transfer kind.
enum class DefinitionKind { Sensor = 0, Station = 1 };

std::size_t DefinitionRecordLength(DefinitionKind kind);
// "STATION.STA" or "SENSOR.SEN".
const char* DefaultExportFileName(DefinitionKind kind);

// Writes the records of the named definitions into file, in the order given; a name not
// in the store is skipped. Names are as the name lists give them (the stored Windows-1252
// text, trimmed). The file is replaced as a whole through a temporary file; when none of
// the names is stored, an existing file is left as it was and nothing is created. Result:
// the number of records written, or -1 when the file could not be written (the run-time
// error line is written then).
int ExportDefinitions(RecordStore& store, DefinitionKind kind, const std::vector<std::string>& names,
                      const std::filesystem::path& file);
// Tells the technician that the export file could not be written (an error box naming
// the file); the previous file of that name is left as it was.
void ShowExportFailure(const Runtime& rt, const Language& language, const std::filesystem::path& file);

enum class ImportAction {
  Inserted,     // the name was new
  Overwritten,  // it existed and was replaced
  Kept,         // it existed and the question was answered No
  Refused,      // an existing factory sensor definition, which is never overwritten by a question
  Failed,       // the store refused the insert or the overwrite (status in the outcome)
};
// "inserted", "overwritten", "kept", "refused", "failed"
const char* ImportActionName(ImportAction action);

struct ImportOutcome {
  std::string name;  // trimmed, UTF-8
  ImportAction action = ImportAction::Kept;
  int status = 0;    // status of the insert or overwrite; 0 for kept and refused
};

enum class ImportError {
  None,
  Unreadable,      // the file could not be opened or read
  WrongLength,     // empty, or not a whole number of records: nothing was imported
  NotAFile,        // a directory, a device or a pipe: only plain files are read
  TooLarge,        // more records than a store can hold: nothing was read
};

// The most records an import file may hold; a larger file is refused unread.
inline constexpr std::size_t kMaxImportRecords = 100000;

struct ImportResult {
  ImportError error = ImportError::None;
  std::size_t fileLength = 0;
  std::vector<ImportOutcome> records;  // one per record of the file, in file order
  bool cancelled = false;              // stopped on request after the last record listed
};

// Imports every record of file. An existing definition is overwritten without asking only
// when overwriteWithoutAsking is set and the store works on local files; otherwise an
// existing factory sensor definition is refused with a message and every other existing
// definition is asked about through the front end. onRecord, when given, receives each
// record's name field (32 bytes, untrimmed, as stored) before it is processed. A cancel
// request ends the import after the current record.
ImportResult ImportDefinitions(RecordStore& store, const Language& language, DefinitionKind kind,
                               const std::filesystem::path& file, bool overwriteWithoutAsking,
                               const std::function<void(const std::string& nameField)>& onRecord = {});

// The same for the contents of an import file already in memory (fileLength is its size):
// the length check and every record as above.
ImportResult ImportDefinitionRecords(RecordStore& store, const Language& language, DefinitionKind kind,
                                     ByteView content, bool overwriteWithoutAsking,
                                     const std::function<void(const std::string& nameField)>& onRecord = {});

// The text of an import that stopped before its first record, for the command line.
std::string ImportErrorText(const Language& language, const ImportResult& result, DefinitionKind kind,
                            const std::filesystem::path& file);

}  // namespace kelmos
