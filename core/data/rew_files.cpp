#include "data/rew_files.h"

#include <unistd.h>

#include <system_error>

namespace kelmos {

std::filesystem::path RewPartPath(const std::filesystem::path& dir, const std::string& name) {
  return dir / (name + "." + std::to_string(::getpid()) + ".part");
}

RewPartFile::RewPartFile(const std::filesystem::path& dir, const std::string& name)
    : path_(RewPartPath(dir, name)), out_(path_, std::ios::binary | std::ios::trunc) {
  if (!out_) throw std::ios_base::failure("cannot create " + path_.string());
}

void RewPartFile::Append(ByteView bytes) {
  out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out_.flush();
  if (!out_) throw std::ios_base::failure("cannot write " + path_.string());
}

bool PublishRewFile(const std::filesystem::path& dir, const std::string& name) {
  std::error_code error;
  std::filesystem::rename(RewPartPath(dir, name), dir / name, error);
  return !error;
}

}  // namespace kelmos
