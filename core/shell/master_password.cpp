/*
 * Stores the master password as one line "pbkdf2-sha256$iterations$salt-hex$hash-hex" in a file of
 * the work directory. CheckMasterPassword reads that line, or the built-in setting when the file
 * does not exist, parses it, hashes the typed password with the stored salt and iteration count,
 * and compares the hashes in constant time. SetMasterPassword checks the password, draws a random
 * salt, hashes, and replaces the file through a temporary file of mode 0600. Passwords are
 * upper-cased before hashing, so the check ignores letter case.
 */
#include "shell/master_password.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmos {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
// A parsed setting whose iteration count lies outside 1000..10000000 is refused.
constexpr std::uint32_t kMinIterations = 1000;
constexpr std::uint32_t kMaxIterations = 10000000;

// The built-in setting: the hash of the default password that README.md names for
// service staff. Only the hash is kept here.
constexpr std::string_view kDefaultSetting =
    "pbkdf2-sha256$100000$5f3a9c0e71d24b86a1e90c37d45b2f18$"
    "0a76d5162f58889ca608cd5a147140e468ec8477dd0764a39a74cde2a87ada5c";

// Two lower-case hex digits per byte, high nibble first; 0xA5 gives "a5".
std::string ToHex(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text must be exactly two digits per byte, in either case. For example, "A5" gives 10*16+5 =
// 165.
std::optional<Bytes> FromHex(std::string_view text, std::size_t size) {
  if (text.size() != 2 * size) return std::nullopt;
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return bytes;
}

// Both setting and checking hash the upper-cased text, so "abc" and "ABC" give the same hash.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The fields between the '$' signs.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const auto dollar = line.find('$', start);
    fields.push_back(line.substr(start, dollar == std::string_view::npos ? dollar : dollar - start));
    if (dollar == std::string_view::npos) return fields;
    start = dollar + 1;
  }
}

// The file's one line, with any line end removed; nothing when it cannot be read.
std::optional<std::string> ReadSettingLine(const std::filesystem::path& file) {
  // Binary mode keeps a trailing '\r', which is removed by hand. Later lines that are empty or
  // only "\r" are allowed; any other returns an empty string, which the parser refuses.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  if (in.bad()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string rest;
  while (std::getline(in, rest))
    if (!rest.empty() && rest != "\r") return std::string();  // a second line: not the documented form
  return line;
}

// write may take fewer bytes than offered, so the loop continues until all are written. An
// interrupted call is retried; zero or any other error throws.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::runtime_error(std::strerror(errno));
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Writes the text to a temporary file of mode 0600 beside the target and renames it over.
bool ReplacePrivateFile(const std::filesystem::path& file, std::string_view text, std::string& problem) {
  // The temporary file lies beside the target so the rename stays in one directory, and the
  // process id keeps two processes' temporaries apart.
  const std::filesystem::path temp = file.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = "cannot write " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  try {
    ::fchmod(fd, 0600);  // an older temporary file of the same name keeps its mode otherwise
    WriteAll(fd, text);
    // The data is flushed to disk before the rename makes it visible under the target name.
    ok = ::fsync(fd) == 0;
    if (!ok) problem = std::string("cannot write ") + temp.string() + ": " + std::strerror(errno);
  } catch (const std::exception& error) {
    problem = "cannot write " + temp.string() + ": " + error.what();
    ok = false;
  }
  // close runs even after a failure, so the descriptor is released; a failing close also fails the
  // whole write.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    problem = "cannot replace " + file.string() + ": " + std::strerror(errno);
    ok = false;
  }
  // On any failure only the temporary file is removed, and the target keeps its old content.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string FormatPasswordHash(const PasswordHash& setting) {
  return std::string(kScheme) + "$" + std::to_string(setting.iterations) + "$" + ToHex(setting.salt) + "$" +
         ToHex(setting.hash);
}

std::optional<PasswordHash> ParsePasswordHash(std::string_view line) {
  const auto fields = SplitFields(line);
  if (fields.size() != 4 || fields[0] != kScheme) return std::nullopt;
  PasswordHash setting;
  const std::string_view count = fields[1];
  // The whole field must be digits: "100000x" is refused because end stops short, and a value too
  // large for the field's type fails with an error.
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), setting.iterations);
  if (count.empty() || error != std::errc{} || end != count.data() + count.size() ||
      setting.iterations < kMinIterations || setting.iterations > kMaxIterations) {
    return std::nullopt;
  }
  auto salt = FromHex(fields[2], kMasterSaltSize);
  auto hash = FromHex(fields[3], kMasterHashSize);
  if (!salt || !hash) return std::nullopt;
  setting.salt = std::move(*salt);
  setting.hash = std::move(*hash);
  return setting;
}

PasswordHash HashMasterPassword(std::string_view password, ByteView salt, std::uint32_t iterations) {
  const std::string upper = UpperCase(password);
  PasswordHash setting;
  setting.iterations = iterations;
  setting.salt.assign(salt.begin(), salt.end());
  setting.hash.resize(kMasterHashSize);
  // The iteration count is at most 10000000 after parsing, so it fits the int cast. A result other
  // than 1 throws instead of returning a partial hash.
  if (PKCS5_PBKDF2_HMAC(upper.data(), static_cast<int>(upper.size()), salt.data(), static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(setting.hash.size()),
                        setting.hash.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return setting;
}

MasterCheckResult CheckMasterPassword(const std::filesystem::path& workDir, std::string_view typed) {
  MasterCheckResult result;
  const std::filesystem::path file = workDir / kMasterPasswordFile;
  std::optional<PasswordHash> setting;
  std::error_code error;
  // A missing file means the built-in setting. When existence cannot be determined, the file is
  // read anyway, and an unreadable or malformed file leaves no setting, which makes the result
  // Damaged.
  if (!std::filesystem::exists(file, error) && !error) {
    setting = ParsePasswordHash(kDefaultSetting);
  } else if (const auto line = ReadSettingLine(file)) {
    setting = ParsePasswordHash(*line);
  }
  if (!setting) {
    result.verdict = MasterCheck::Damaged;
    result.problem = file.string() + " is not a master password setting (expected one line "
                     "'pbkdf2-sha256$ITERATIONS$SALT-HEX$HASH-HEX'); no password is accepted";
    return result;
  }
  const PasswordHash typedHash = HashMasterPassword(typed, setting->salt, setting->iterations);
  // CRYPTO_memcmp takes the same time wherever the bytes differ. Both hashes hold kMasterHashSize
  // bytes: the typed one by its resize, the stored one by FromHex.
  const bool same = CRYPTO_memcmp(typedHash.hash.data(), setting->hash.data(), kMasterHashSize) == 0;
  result.verdict = same ? MasterCheck::Match : MasterCheck::Mismatch;
  return result;
}

// Accepts space (32) through '~' (126). Tabs, line ends and every byte of a multi-byte UTF-8
// character are refused.
bool IsAcceptableMasterPassword(std::string_view password) {
  if (password.empty()) return false;
  for (const char c : password) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) return false;
  }
  return true;
}

bool SetMasterPassword(const std::filesystem::path& workDir, std::string_view password, std::string& problem) {
  if (!IsAcceptableMasterPassword(password)) {
    problem = "a master password needs at least one character, and only printable ASCII characters";
    return false;
  }
  Bytes salt(kMasterSaltSize);
  // RAND_bytes returns 1 only when the salt was filled.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    problem = "no random salt could be drawn";
    return false;
  }
  const PasswordHash setting = HashMasterPassword(password, salt);
  // The line ends with "\n", which getline drops when the file is read back.
  return ReplacePrivateFile(workDir / kMasterPasswordFile, FormatPasswordHash(setting) + "\n", problem);
}

}  // namespace kelmos
