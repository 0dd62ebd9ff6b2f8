/*
 * Finds the mount points that may hold a card reader's card by reading a /proc/mounts text line by
 * line. Each line's second field is unescaped, filtered by path prefix and kept once, in table
 * order. The form without arguments reads /proc/mounts itself and takes the user name from the
 * password database, falling back to the USER environment variable.
 */
#include "shell/card_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kelmos {
namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The mount table writes blank, tab, newline and backslash as \ and three octal digits.
std::string DecodeMountField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Only a backslash followed by three octal digits is decoded: \040 gives 0*64 + 4*8 + 0 = 32,
    // a blank. A backslash without three digits after it is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // The text must be strictly longer than the prefix, so "/media/" alone does not match but
  // "/media/x" does.
  return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool CanHoldCard(std::string_view mountPoint, std::string_view user) {
  if (mountPoint == "/mnt" || StartsWith(mountPoint, "/mnt/") || StartsWith(mountPoint, "/media/")) return true;
  // With an empty user name, no path under /run/media/ is taken.
  return !user.empty() && StartsWith(mountPoint, "/run/media/" + std::string(user) + "/");
}

std::string CurrentUser() {
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
    return entry->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

}  // namespace

std::vector<std::string> CardMountPoints(std::string_view procMounts, std::string_view user) {
  std::vector<std::string> points;
  std::istringstream lines{std::string(procMounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    // A line with fewer than two fields is skipped.
    if (!(fields >> device >> mountPoint)) continue;
    std::string decoded = DecodeMountField(mountPoint);
    // A path mounted twice is listed once, at its first place.
    if (CanHoldCard(decoded, user) && std::find(points.begin(), points.end(), decoded) == points.end()) {
      points.push_back(std::move(decoded));
    }
  }
  return points;
}

std::vector<std::string> CardMountPoints() {
  std::ifstream in("/proc/mounts");
  std::stringstream text;
  text << in.rdbuf();
  return CardMountPoints(text.str(), CurrentUser());
}

}  // namespace kelmos
