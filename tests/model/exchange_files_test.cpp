/*
 * Checks the file dialog requests built for exporting and importing station and sensor
 * definitions. The test picks ExportFileRequest or ImportFileRequest by each row's flag and
 * compares every field. Exports propose a file name, imports propose none, and the save and
 * overwrite-prompt flags both follow the export flag.
 */
#include "model/exchange_files.h"

#include <gtest/gtest.h>

namespace kelmos {
namespace {

struct DialogCase {
  const char* label;
  bool exporting;
  DefinitionKind kind;
  const char* title;
  const char* filter;
  const char* extension;
  const char* proposed;
};

// Each filter pairs a description with its pattern, separated by '|'.
const DialogCase kDialogs[] = {
    {"station export", true, DefinitionKind::Station, "Station export file", "Station export files (*.STA)|*.STA",
     "STA", "STATION.STA"},
    {"sensor export", true, DefinitionKind::Sensor, "Sensor export file", "Sensor export files (*.SEN)|*.SEN", "SEN",
     "SENSOR.SEN"},
    {"station import", false, DefinitionKind::Station, "Station import file", "Station import files (*.STA)|*.STA",
     "STA", ""},
    {"sensor import", false, DefinitionKind::Sensor, "Sensor import file", "Sensor import files (*.SEN)|*.SEN", "SEN",
     ""},
};

TEST(ExchangeFiles, EachDialogHasTheTitleFilterExtensionAndNameOfItsKind) {
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.label);
    const FileRequest request = c.exporting ? ExportFileRequest(c.kind) : ImportFileRequest(c.kind);
    EXPECT_EQ(request.title, c.title);
    EXPECT_EQ(request.filter, c.filter);
    EXPECT_EQ(request.defaultExtension, c.extension);
    EXPECT_EQ(request.proposedName, c.proposed);
    // An export saves and asks before replacing a file; an import opens an existing file.
    EXPECT_EQ(request.save, c.exporting);
    EXPECT_EQ(request.overwritePrompt, c.exporting);
  }
}

}  // namespace
}  // namespace kelmos
