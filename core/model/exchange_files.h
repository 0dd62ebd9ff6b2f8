#pragma once
// The file dialogs of the definition export and import: title, filter, default extension
// and proposed name for stations (*.STA) and sensors (*.SEN).
#include "base/front_end.h"
#include "model/import_export.h"

namespace kelmos {

// The save dialog of an export: "Station export file", proposing "STATION.STA", with an
// overwrite prompt.
FileRequest ExportFileRequest(DefinitionKind kind);
// The open dialog of an import: "Station import file"; the file must exist.
FileRequest ImportFileRequest(DefinitionKind kind);

}  // namespace kelmos
