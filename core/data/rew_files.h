#pragma once
// The temporary monthly event files of a download in the working directory. A month is
// written to a private part file ("YYYYMM.REW.<pid>.part") while its blocks arrive and
// becomes YYYYMM.REW only by a rename, under the working-directory lock, right before the
// conversion: a crash never leaves a half-written YYYYMM.REW, and two programs working in
// the same directory never convert each other's files.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/bytes.h"

namespace kelmos {

class RewPartFile {
 public:
  // Creates (replaces) the part file of name (e.g. "202402.REW") in dir; throws
  // std::ios_base::failure when it cannot be created.
  RewPartFile(const std::filesystem::path& dir, const std::string& name);
  void Append(ByteView bytes);
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
};

// The part file of name in dir, as RewPartFile names it.
std::filesystem::path RewPartPath(const std::filesystem::path& dir, const std::string& name);
// Renames the part file of name over dir/name; false when there is none or it failed.
bool PublishRewFile(const std::filesystem::path& dir, const std::string& name);
// Removes the part files that a program which no longer runs left behind in dir (a crash
// during a transfer); returns how many.
int RemoveStaleRewParts(const std::filesystem::path& dir);

}  // namespace kelmos
