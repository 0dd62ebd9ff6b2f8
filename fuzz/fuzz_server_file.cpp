// KELMOS.SRV with arbitrary contents. Read with owner-only permissions: the connection
// string is the first line that is neither blank nor a '#' comment, trimmed of blanks and
// tabs, and ChooseServer takes it from the file when neither option nor environment names
// a server. Readable by others: refused with a reason, nothing read. The string itself,
// whatever it holds, never shows its password in the masked form of the messages, and the
// login defaults always leave a user name.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "harness_support.h"
#include "store/server_settings.h"

namespace {

using kelmos::fuzz::Require;

const kelmos::fuzz::ScratchDir& Scratch() {
  static const kelmos::fuzz::ScratchDir dir("server-file");
  return dir;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The line of the file that holds the setting: it starts after a line end (or at the
// start) with blanks or tabs only before the setting.
bool StartsALine(std::string_view text, std::string_view setting) {
  for (std::size_t at = text.find(setting); at != std::string_view::npos; at = text.find(setting, at + 1)) {
    std::size_t before = at;
    while (before > 0 && IsBlankOrTab(text[before - 1])) --before;
    if (before == 0 || text[before - 1] == '\n') return true;
  }
  return false;
}

// True when the password could appear in the masked form without being leaked: it is
// part of a value that is shown, or of the words around them.
bool ShownAnyway(const kelmos::ConnOptions& options, const std::string& password) {
  std::string shown = "(default server) host= port= dbname=";
  // A password that equals what is shown anyway (a value, or a keyword with its value).
  for (const char* keyword : {"host", "port", "dbname", "user"}) {
    const std::string value = kelmos::ConnOption(options, keyword);
    shown += " " + value + " " + keyword + "=" + value;
  }
  return shown.find(password) != std::string::npos;
}

void CheckConnectionString(const std::string& conninfo) {
  const std::string masked = kelmos::MaskedConnInfo(conninfo);
  const auto options = kelmos::ParseConnInfo(conninfo);
  if (!options) {
    Require(masked == "(unreadable connection string)", "an unreadable string is called so");
    return;
  }
  const std::string password = kelmos::ConnOption(*options, "password");
  if (!password.empty() && !ShownAnyway(*options, password)) {
    Require(masked.find(password) == std::string::npos, "the masked form never shows the password");
  }
  Require(kelmos::ConnInfoHasPassword(conninfo) == !password.empty(), "a password is recognised");
  kelmos::ConnOptions withLogin = *options;
  kelmos::ApplyLoginDefaults(withLogin, kelmos::ServerLogin{}, true);
  Require(!kelmos::ConnOption(withLogin, "user").empty(), "a user name is always set");
  Require(password.empty() || kelmos::ConnOption(withLogin, "password") == password, "a given password is kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto file = Scratch().File(kelmos::kServerFileName);
  kelmos::fuzz::WriteFile(file, data, size);

  ::chmod(file.c_str(), 0600);
  std::string refusal;
  const std::optional<std::string> line = kelmos::ReadServerFile(file, refusal);
  Require(refusal.empty(), "an owner-only file is read");
  const kelmos::ServerChoice choice = kelmos::ChooseServer(std::nullopt, nullptr, file);
  if (line) {
    Require(!line->empty() && line->front() != '#', "a setting line, not a comment");
    Require(!IsBlankOrTab(line->front()) && !IsBlankOrTab(line->back()), "the setting is trimmed");
    Require(line->find('\n') == std::string::npos, "the setting is one line");
    Require(StartsALine(text, *line), "the setting is a line of the file");
    Require(choice.source == kelmos::ServerSource::kFile && choice.conninfo == *line, "the file names the server");
    CheckConnectionString(*line);
  } else {
    Require(choice.source == kelmos::ServerSource::kNone && choice.conninfo.empty(), "no server named");
  }
  const kelmos::ServerChoice option = kelmos::ChooseServer(std::string("host=option"), "host=env", file);
  Require(option.source == kelmos::ServerSource::kOption && option.conninfo == "host=option", "the option wins");

  ::chmod(file.c_str(), 0644);
  Require(!kelmos::ReadServerFile(file, refusal) && !refusal.empty(), "a file others may read is refused");
  return 0;
}
