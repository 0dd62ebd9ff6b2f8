#pragma once
// Where a card reader's card can appear on Linux: the mount points of removable media.
#include <string>
#include <string_view>
#include <vector>

namespace kelmos {

// The mount points in a /proc/mounts text that can hold a card: under /media/ (the
// desktop's /media/<user>/<label> and plain /media/<label>), under /run/media/<user>/, and
// /mnt with the folders under it. Escapes of the mount table (\040 for a blank ...) are
// decoded; order as in the table, each once.
std::vector<std::string> CardMountPoints(std::string_view procMounts, std::string_view user);
// The same for this machine (/proc/mounts) and the user running the program.
std::vector<std::string> CardMountPoints();

}  // namespace kelmos
