#pragma once
// The master password: kept as a salted PBKDF2-HMAC-SHA256 hash, never in the clear.
// The setting is the one-line file KELMOS.MST of the working directory:
//
//   pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<hash, 64 hex digits>
//
// Without the file the built-in default hash applies. A typed password is compared in
// upper case (as the master-mode dialog does) and in constant time.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace kelmos {

inline constexpr const char* kMasterPasswordFile = "KELMOS.MST";
inline constexpr std::uint32_t kMasterPasswordIterations = 100000;
inline constexpr std::size_t kMasterSaltSize = 16;
inline constexpr std::size_t kMasterHashSize = 32;

struct PasswordHash {
  std::uint32_t iterations = kMasterPasswordIterations;
  Bytes salt;
  Bytes hash;
};

// "pbkdf2-sha256$..." as written to the file (without a line end).
std::string FormatPasswordHash(const PasswordHash& setting);
// The setting of one line; nothing when it is not of the documented form.
std::optional<PasswordHash> ParsePasswordHash(std::string_view line);

// The hash of a password (upper-cased first) with the given salt and iterations.
PasswordHash HashMasterPassword(std::string_view password, ByteView salt,
                                std::uint32_t iterations = kMasterPasswordIterations);

enum class MasterCheck { Match, Mismatch, Damaged };

struct MasterCheckResult {
  MasterCheck verdict = MasterCheck::Mismatch;
  std::string problem;  // why the setting could not be used (Damaged only)
};

// Compares the typed text with the setting of workDir (the default when there is no
// KELMOS.MST). A file that cannot be read or parsed matches nothing.
MasterCheckResult CheckMasterPassword(const std::filesystem::path& workDir, std::string_view typed);

// A new password may hold the characters the dialog accepts (codes 32 to 126), at
// least one of them; upper case is what is stored.
bool IsAcceptableMasterPassword(std::string_view password);

// Writes the hash of the new password with a fresh random salt to workDir's KELMOS.MST
// (temporary file, mode 0600, renamed over the old one). False with a reason on failure.
bool SetMasterPassword(const std::filesystem::path& workDir, std::string_view password, std::string& problem);

}  // namespace kelmos
