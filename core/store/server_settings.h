#pragma once
// Where the record server is and how to log in to it.
//
// The server is named by a libpq connection string, taken from the --lan value of the
// caller, else the environment variable KELMOS_SERVER, else the file KELMOS.SRV of the
// working directory. The file may hold a password, so it is read only when neither its
// group nor other users may read it. Login and password default to the record server's
// values of the program and are applied only where the connection string names none.
// Connection strings never reach the debug output: MaskedConnInfo shows host, port and
// database only.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelmos {

inline constexpr const char* kServerEnvVariable = "KELMOS_SERVER";
inline constexpr const char* kServerFileName = "KELMOS.SRV";

struct ServerLogin {
  std::string user = "QUAX";
  std::string password = "QUAX";
};

enum class ServerSource { kNone, kOption, kEnvironment, kFile };

struct ServerChoice {
  ServerSource source = ServerSource::kNone;
  std::string conninfo;  // empty when no server is named
  std::string refusal;   // why KELMOS.SRV was not read (empty when it was, or is absent)
};

// The record server's connection string: lanOption, else envValue (the value of
// KELMOS_SERVER, null when unset), else the file srvFile. Empty values count as absent.
ServerChoice ChooseServer(const std::optional<std::string>& lanOption, const char* envValue,
                          const std::filesystem::path& srvFile);

// Reads the connection string from a KELMOS.SRV file: the first line that is neither
// empty nor a '#' comment, trimmed. nullopt when the file is missing or refused; a refusal
// (readable by group or others, not a regular file) is described in refusal.
std::optional<std::string> ReadServerFile(const std::filesystem::path& srvFile, std::string& refusal);

// A connection string as keyword/value pairs (URI and keyword forms); nullopt when it
// cannot be parsed.
using ConnOptions = std::vector<std::pair<std::string, std::string>>;
std::optional<ConnOptions> ParseConnInfo(const std::string& conninfo);

// The value of a keyword, empty when absent.
std::string ConnOption(const ConnOptions& options, const std::string& keyword);
// Sets a keyword's value, adding it when absent.
void SetConnOption(ConnOptions& options, const std::string& keyword, const std::string& value);

// Fills the user when the options name none and, with withPassword, the password when
// they name none.
void ApplyLoginDefaults(ConnOptions& options, const ServerLogin& login, bool withPassword);

// "host=H port=P dbname=D" (parts that are set) for messages and the debug output;
// never the user's password or any other part of the string.
std::string MaskedConnInfo(const std::string& conninfo);

// True when the string carries a password (a --lan value with one earns a warning).
bool ConnInfoHasPassword(const std::string& conninfo);

}  // namespace kelmos
