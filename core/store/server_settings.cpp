/*
 * Finds the record server's libpq connection string and handles its login options without showing
 * secrets. ChooseServer tries the --lan value, then the environment, then ReadServerFile. That
 * function opens the file without following links, refuses non-regular files and files readable by
 * group or others, and returns the first setting line. ParseConnInfo turns a string into
 * keyword/value pairs, and ConnOption, SetConnOption, ApplyLoginDefaults, MaskedConnInfo and
 * ConnInfoHasPassword all work on those pairs.
 */
#include "store/server_settings.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>


namespace kelmos {
namespace {

// Lets the unique_ptr free the PQconninfoParse array on every return path.
struct ConninfoFree {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using ConninfoPtr = std::unique_ptr<PQconninfoOption, ConninfoFree>;

// Closes the descriptor on every return once the open has succeeded.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

std::string FirstSettingLine(const std::string& text) {
  std::size_t at = 0;
  // Using <= lets a last line without '\n' be read. For example, "# c\r\n  host=a  \n" skips the
  // comment and returns "host=a". Blank and whitespace-only lines are skipped.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') {
      const auto last = line.find_last_not_of(" \t");
      return line.substr(first, last - first + 1);
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::optional<std::string> ReadServerFile(const std::filesystem::path& srvFile, std::string& refusal) {
  refusal.clear();
  // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open of a FIFO from blocking;
  // fstat then rejects the FIFO as not regular.
  const int fd = ::open(srvFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // A missing file is silent; any other open error is reported.
    if (errno != ENOENT) refusal = srvFile.filename().string() + " cannot be read; no record server is used.";
    return std::nullopt;
  }
  FdCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    refusal = srvFile.filename().string() + " is not a regular file; no record server is used.";
    return std::nullopt;
  }
  // Checked on the opened file, so a file swapped in after the check is never read.
  if ((info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    refusal = srvFile.filename().string() +
              " may be read by other users and is not used: it can hold a password."
              " Allow only its owner to read it (chmod 600 " +
              srvFile.filename().string() + ").";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A read error and end of file both end the loop, and the text read so far is used.
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Reading stops once more than 65536 bytes are held, so at most 65536 + 4095 bytes are kept.
    if (text.size() > 65536) break;
  }
  std::string line = FirstSettingLine(text);
  // A file holding only comments or blank lines gives nullopt with no refusal.
  if (line.empty()) return std::nullopt;
  return line;
}

ServerChoice ChooseServer(const std::optional<std::string>& lanOption, const char* envValue,
                          const std::filesystem::path& srvFile) {
  ServerChoice choice;
  if (lanOption && !lanOption->empty()) {
    choice.source = ServerSource::kOption;
    choice.conninfo = *lanOption;
    return choice;
  }
  if (envValue != nullptr && *envValue != '\0') {
    choice.source = ServerSource::kEnvironment;
    choice.conninfo = envValue;
    return choice;
  }
  // The refusal is filled only when the search reaches the file.
  if (auto fromFile = ReadServerFile(srvFile, choice.refusal)) {
    choice.source = ServerSource::kFile;
    choice.conninfo = std::move(*fromFile);
  }
  return choice;
}

std::optional<ConnOptions> ParseConnInfo(const std::string& conninfo) {
  char* error = nullptr;
  ConninfoPtr parsed(PQconninfoParse(conninfo.c_str(), &error));
  // The parse message is freed unread.
  if (error != nullptr) PQfreemem(error);  // may quote parts of the string: never shown
  if (!parsed) return std::nullopt;
  ConnOptions options;
  // libpq ends the array with a null keyword; only the options that carry a value are kept.
  for (const PQconninfoOption* option = parsed.get(); option->keyword != nullptr; ++option) {
    if (option->val != nullptr) options.emplace_back(option->keyword, option->val);
  }
  return options;
}

std::string ConnOption(const ConnOptions& options, const std::string& keyword) {
  for (const auto& [key, value] : options) {
    if (key == keyword) return value;
  }
  return {};
}

void SetConnOption(ConnOptions& options, const std::string& keyword, const std::string& value) {
  // The first matching pair is replaced in place, so the order of the options stays the same.
  for (auto& [key, old] : options) {
    if (key == keyword) {
      old = value;
      return;
    }
  }
  options.emplace_back(keyword, value);
}

void ApplyLoginDefaults(ConnOptions& options, const ServerLogin& login, bool withPassword) {
  // An empty user value counts as none and is replaced.
  if (ConnOption(options, "user").empty()) SetConnOption(options, "user", login.user);
  if (withPassword && ConnOption(options, "password").empty()) {
    SetConnOption(options, "password", login.password);
  }
}

std::string MaskedConnInfo(const std::string& conninfo) {
  const auto options = ParseConnInfo(conninfo);
  // A string that cannot be parsed is shown as fixed text, never as itself.
  if (!options) return "(unreadable connection string)";
  std::string text;
  for (const char* keyword : {"host", "port", "dbname"}) {
    std::string value = ConnOption(*options, keyword);
    if (value.empty()) continue;
    if (!text.empty()) text += ' ';
    text += keyword;
    text += '=';
    text += value;
  }
  // For example, "host=db user=u password=x dbname=rec" gives "host=db dbname=rec".
  return text.empty() ? "(default server)" : text;
}

bool ConnInfoHasPassword(const std::string& conninfo) {
  const auto options = ParseConnInfo(conninfo);
  // A string that cannot be parsed counts as having no password.
  return options && !ConnOption(*options, "password").empty();
}

}  // namespace kelmos
