/*
 * Builds the file-dialog requests for exporting and importing station (.STA) or sensor (.SEN)
 * definitions. Request supplies the title, filter and extension that both share. Only the export
 * proposes a file name and asks before overwriting.
 */
#include "model/exchange_files.h"

namespace kelmos {
namespace {

// "Station" or "Sensor", and the extension of the kind's files.
const char* KindWord(DefinitionKind kind) { return kind == DefinitionKind::Station ? "Station" : "Sensor"; }
const char* Extension(DefinitionKind kind) { return kind == DefinitionKind::Station ? "STA" : "SEN"; }

FileRequest Request(DefinitionKind kind, const std::string& direction) {
  const std::string word = KindWord(kind);
  const std::string pattern = std::string("*.") + Extension(kind);
  FileRequest request;
  request.title = word + " " + direction + " file";
  // For a sensor export the filter reads "Sensor export files (*.SEN)|*.SEN": the display text
  // comes before the bar and the pattern after it.
  request.filter = word + " " + direction + " files (" + pattern + ")|" + pattern;
  request.defaultExtension = Extension(kind);
  return request;
}

}  // namespace

FileRequest ExportFileRequest(DefinitionKind kind) {
  FileRequest request = Request(kind, "export");
  request.proposedName = DefaultExportFileName(kind);
  request.save = true;
  request.overwritePrompt = true;
  return request;
}

FileRequest ImportFileRequest(DefinitionKind kind) {
  FileRequest request = Request(kind, "import");
  request.save = false;
  request.overwritePrompt = false;
  return request;
}

}  // namespace kelmos
