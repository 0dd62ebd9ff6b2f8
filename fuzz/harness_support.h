#pragma once
// Pieces the fuzz harnesses share: a Runtime without a window, a serial line or a network,
// a private scratch directory under /tmp, and a check that stops the run with a message.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/runtime.h"
#include "link/transport.h"

namespace kelmos::fuzz {

// Stops the run when a property of the decoder does not hold; libFuzzer keeps the input.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

class NoSerialOpener final : public SerialOpener {
 public:
  std::unique_ptr<SerialPort> Open(const SerialOpenRequest&) override { return nullptr; }
};

class NoTcpConnector final : public TcpConnector {
 public:
  std::unique_ptr<TcpConnectAttempt> StartConnect(const std::string&, int) override { return nullptr; }
};

// Real time, a front end that answers every question No, and a debug output that drops
// its lines (a harness run writes many run-time error lines by design).
struct SilentRuntime {
  SystemClock clock;
  SilentFrontEnd ui;
  RunFlags flags;
  DebugOutput debug{[](std::string_view) {}};
  NoSerialOpener serial;
  NoTcpConnector tcp;
  Runtime rt{clock, ui, flags, debug, serial, tcp};
};

// kelmos-fuzz-<name>-<pid> in /dev/shm (memory, so a file costs no disk work) or, where
// there is none, in /tmp; created empty on first use and removed at exit.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view name)
      : path_(Root() / ("kelmos-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()))) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path File(std::string_view name) const { return path_ / name; }

  // Removes everything inside but the names kept.
  template <class Keep>
  void Clear(Keep keep) const {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
      if (keep(it->path().filename().string())) continue;
      std::error_code ignored;
      std::filesystem::remove_all(it->path(), ignored);
    }
  }

 private:
  static std::filesystem::path Root() {
    std::error_code ignored;
    return std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "/tmp";
  }

  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Require(static_cast<bool>(out.flush()), "scratch file written");
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian reads of the input, spelt out here so the checks do not lean on the
// helpers the modules use.
inline std::uint32_t LeU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
inline bool StrictUtf8(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    const auto lead = static_cast<std::uint8_t>(s[at]);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) { length = 1; cp = lead; }
    else if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1Fu; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0Fu; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07u; }
    else return false;
    if (at + length > s.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<std::uint8_t>(s[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      cp = cp << 6 | (next & 0x3Fu);
    }
    constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

}  // namespace kelmos::fuzz
