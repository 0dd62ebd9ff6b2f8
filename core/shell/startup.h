#pragma once
// The start of a session, as the main window's creation does it: the language, the storage
// mode (local files or the record server) with the caption suffix, the store trace, the
// vocabulary, the three record files, the CSV and the workstation settings. And its end.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime.h"
#include "shell/app_state.h"
#include "store/server_settings.h"

namespace kelmos {

// The switches of the command line. Each is a whole argument, compared without regard to
// letter case: a path that merely contains the letters changes nothing.
inline constexpr std::string_view kLocalFilesSwitch = "HD";
inline constexpr std::string_view kStoreTraceSwitch = "DEBUG";
bool HasSwitch(std::span<const std::string> arguments, std::string_view name);

// Caption suffixes of the storage modes.
inline constexpr std::string_view kLanTitleSuffix = " - LAN - ";
inline constexpr std::string_view kHdTitleSuffix = " - HD - ";

struct StorageMode {
  bool lanMode = false;
  std::string titleSuffix;  // appended to the main window's caption
};
// A configured record server gives the record server, unless "HD" forces the local files;
// without a server the local files are used and the caption stays as it is.
StorageMode DecideStorageMode(bool serverConfigured, bool localFilesSwitch);

// Builds the client under the store: the record server (with its connection string and
// login) or the local files.
using StoreClientFactory = std::function<std::unique_ptr<RecordStoreClient>(
    const Runtime& rt, bool lanMode, const std::string& conninfo, const ServerLogin& login)>;
std::unique_ptr<RecordStoreClient> MakeStoreClient(const Runtime& rt, bool lanMode, const std::string& conninfo,
                                                   const ServerLogin& login);

struct SessionSetup {
  std::vector<std::string> arguments;      // the program's arguments, for "HD" and "DEBUG"
  std::optional<std::string> lanOption;    // a connection string given for this run
  std::optional<std::string> serverEnv;    // the value of KELMOS_SERVER, when set
  std::optional<std::string> language;     // a language for this run only (nothing stored)
  ServerLogin login;                       // defaults of the record server's login
  StoreClientFactory makeClient = MakeStoreClient;
};

// "ERROR File System " followed by the code with its leading blank.
std::string FileSystemErrorText(int code);

// Opens the session in the AppState's working directory (the directory of the language
// choice, which is also the data path). False when the record files would not open: the
// message has been shown and the store is left closed. Faults are written as the run-time
// error line under "MLSTART_WM_CREATE".
bool OpenSession(const Runtime& rt, AppState& app, const SessionSetup& setup,
                 const std::filesystem::path& workDir);
// Closes the record files (and the server connection).
void CloseSession(AppState& app);

// The language of the session alone, for a run that needs no record store: the stored
// choice, or the language given for this run (nothing stored).
void ChooseSessionLanguage(const Runtime& rt, AppState& app, const std::optional<std::string>& language);

}  // namespace kelmos
