#pragma once
// Pieces the definition editors share: the busy flag of a command and the copy dialog's
// proposed name.
#include <cstddef>
#include <string>
#include <string_view>

namespace kelmos {

// Sets an editor's busy flag for one command and clears it on every way out; a command
// that finds the flag set does nothing (Taken() is false).
class BusyGuard {
 public:
  explicit BusyGuard(bool& busy) : busy_(busy), taken_(!busy) { busy_ = true; }
  ~BusyGuard() {
    if (taken_) busy_ = false;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  bool Taken() const { return taken_; }

 private:
  bool& busy_;
  bool taken_;
};

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(std::string_view utf8, std::size_t count);

}  // namespace kelmos
