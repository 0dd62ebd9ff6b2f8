#pragma once
// The state of one session of the program: the record store and its client, the language,
// the vocabulary, the workstation settings with the current station and modem, the CSV
// settings and the flags of the main window. One object, built at start-up and handed to
// every procedure that needs it; nothing of it is global.
#include <memory>
#include <string>

#include "model/vocabulary.h"
#include "data/csv_settings.h"
#include "base/language.h"
#include "model/workstation.h"
#include "store/record_store.h"
#include "store/record_store_client.h"

namespace kelmos {

struct AppState {
  AppState(std::filesystem::path workDir, std::filesystem::path languageDir)
      : language(std::move(workDir), std::move(languageDir)) {}

  // The client under the store (local files or the record server) and the store on it;
  // both null until a session opens the store.
  std::unique_ptr<RecordStoreClient> storeClient;
  std::unique_ptr<RecordStore> store;
  bool StoreOpen = false;  // the three record files are open

  Language language;
  bool LanguageChoicePending = false;  // no valid language choice was stored
  Vocabulary vocabulary;

  WorkstationSettings workstation;
  CurrentDefinitions current;  // the current StationRecord and ModemRecord
  CsvSettings csv;
  bool CsvSettingsRead = true;  // false: KELMOS_CSV.CFG could not be read (the defaults apply)

  std::string MainTitle = "KELMOS_Cmd";  // the main window's caption, with the storage suffix
  bool MasterMode = false;
  int HelpContext = 1;  // help topic of the form opened last

  bool LanMode() const { return store != nullptr && store->LanMode; }
};

}  // namespace kelmos
