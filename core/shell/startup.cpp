/*
 * Opens and closes a session. It picks the language, chooses between the record server and local
 * files from the server settings and the command-line switches, builds the store client and the
 * store, and opens the three record files. It then reads the CSV and workstation settings into
 * AppState. CloseSession does nothing unless a store exists and StoreOpen is set, which only
 * OpenSession does. Faults inside OpenSession are caught and reported under one procedure name.
 */
#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "store/pg_store_client.h"
#include "store/sqlite_store_client.h"

namespace kelmos {

namespace {

constexpr const char* kProcedure = "MLSTART_WM_CREATE";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first, so a switch matches only a whole argument: "hd" matches HD, but
  // "HDX" does not.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char keeps toupper defined for bytes above 127.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void ChooseLanguage(const Runtime& rt, AppState& app, const std::optional<std::string>& language) {
  // The choice is pending when GetSetLanguage(0, ...) returns 0. A language given for this run is
  // then set in upper case on top of it.
  app.LanguageChoicePending = app.language.GetSetLanguage(0, rt.debug) == 0;
  if (language) app.language.SetCurrent(UpperAscii(*language));
}

// The server named for this run, or nothing. A KELMOS.SRV that was not read says why.
ServerChoice ServerOfSession(const Runtime& rt, const SessionSetup& setup, const std::filesystem::path& workDir) {
  // An unset KELMOS_SERVER is passed as a null pointer, not an empty string.
  const char* env = setup.serverEnv ? setup.serverEnv->c_str() : nullptr;
  ServerChoice choice = ChooseServer(setup.lanOption, env, workDir / kServerFileName);
  // A non-empty refusal is written to the debug output, and the choice is still returned.
  if (!choice.refusal.empty()) rt.debug.Line(choice.refusal);
  return choice;
}

bool OpenRecordFiles(const Runtime& rt, AppState& app) {
  TDS_SetFileNames(*app.store);
  int mode = 0;
  int error = 0;
  TDS_OpenClose(*app.store, mode, error);
  const RecordStore& store = *app.store;
  // A handle at or below 0 counts as not open even when error and mode are 0; the message then
  // uses kOpenFileFailed as its code.
  const bool allOpen = store.StationFile.handle > 0 && store.SensorFile.handle > 0 && store.ModemFile.handle > 0;
  if (error == 0 && mode == 0 && allOpen) return true;
  // A store mutex that could not be waited for leaves the files closed without a code.
  MessageRequest message;
  message.text = FileSystemErrorText(mode != 0 ? mode : kOpenFileFailed);
  message.icon = MsgIcon::None;
  rt.ui.ShowMessage(message);
  return false;
}

}  // namespace

bool HasSwitch(std::span<const std::string> arguments, std::string_view name) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [name](const std::string& argument) { return EqualsIgnoringCase(argument, name); });
}

StorageMode DecideStorageMode(bool serverConfigured, bool localFilesSwitch) {
  // With no server the caption suffix is empty. With a server, HD gives local files with " - HD -
  // ", and otherwise the server with " - LAN - ".
  if (!serverConfigured) return {false, ""};
  if (localFilesSwitch) return {false, std::string(kHdTitleSuffix)};
  return {true, std::string(kLanTitleSuffix)};
}

std::unique_ptr<RecordStoreClient> MakeStoreClient(const Runtime& rt, bool lanMode, const std::string& conninfo,
                                                   const ServerLogin& login) {
  if (lanMode) return std::make_unique<PgStoreClient>(rt.debug, conninfo, login);
  return std::make_unique<SqliteStoreClient>();
}

std::string FileSystemErrorText(int code) { return "ERROR File System  " + std::to_string(code); }

bool OpenSession(const Runtime& rt, AppState& app, const SessionSetup& setup,
                 const std::filesystem::path& workDir) {
  try {
    ChooseLanguage(rt, app, setup.language);
    app.HelpContext = 1;
    const std::string dataPath = std::filesystem::absolute(workDir).string();
    const ServerChoice server = ServerOfSession(rt, setup, workDir);
    const StorageMode mode =
        DecideStorageMode(server.source != ServerSource::kNone, HasSwitch(setup.arguments, kLocalFilesSwitch));
    app.MainTitle += mode.titleSuffix;
    const bool trace = HasSwitch(setup.arguments, kStoreTraceSwitch);
    app.vocabulary = Init_Global_Array(app.language);

    // The old store is released before the new client is made. The new store is built on the
    // client, so the client is created first and both are kept in AppState.
    app.store.reset();
    app.storeClient = setup.makeClient(rt, mode.lanMode, server.conninfo, setup.login);
    app.store = std::make_unique<RecordStore>(rt, *app.storeClient, mode.lanMode, dataPath, trace);
    app.store->language = &app.language;
    // StoreOpen is set before the early return, so CloseSession and the catch below see the real
    // state.
    app.StoreOpen = OpenRecordFiles(rt, app);
    if (!app.StoreOpen) return false;

    app.CsvSettingsRead = GetSetCSV(rt, app.csv, 0, workDir, &app.language) != CsvSettingsOutcome::Failed;
    GetSetArbeitsplatz(rt, *app.store, app.language, app.workstation, app.current, 0, workDir);
    return true;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), kProcedure);
    // After a fault, the result is whether the record files had opened, so a failure in the CSV or
    // workstation step still leaves an open session.
    return app.StoreOpen;
  }
}

void CloseSession(AppState& app) {
  // Without a store or open files there is nothing to close; repeated calls are harmless because
  // StoreOpen is cleared.
  if (app.store == nullptr || !app.StoreOpen) return;
  int mode = 1;
  int error = 0;
  TDS_OpenClose(*app.store, mode, error);
  app.StoreOpen = false;
}

void ChooseSessionLanguage(const Runtime& rt, AppState& app, const std::optional<std::string>& language) {
  ChooseLanguage(rt, app, language);
}

}  // namespace kelmos
