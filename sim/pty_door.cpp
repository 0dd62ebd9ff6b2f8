/*
 * Opens a pseudo-terminal master, unlocks its slave, opens that slave once so it stays open and
 * sets raw mode on it, then makes the master non-blocking. Each failing system call is turned into
 * a std::system_error carrying errno and the call's name.
 */
#include "pty_door.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace kelmos::sim {

namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

std::string SlaveName(int master) {
  std::array<char, 128> name{};
  // ptsname_r returns non-zero when the name does not fit the 128 bytes or the descriptor is no
  // master; on success the name is NUL-terminated in the array.
  if (::ptsname_r(master, name.data(), name.size()) != 0) ThrowErrno("ptsname_r");
  return std::string(name.data());
}

void MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) ThrowErrno("tcgetattr");
  ::cfmakeraw(&settings);
  // TCSANOW applies the raw settings at once, before the PC can open the slave and send bytes.
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) ThrowErrno("tcsetattr");
}

}  // namespace

PtyLine OpenPtyLine() {
  PtyLine line;
  line.master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!line.master.Valid()) ThrowErrno("posix_openpt");
  if (::grantpt(line.master.Get()) != 0) ThrowErrno("grantpt");
  if (::unlockpt(line.master.Get()) != 0) ThrowErrno("unlockpt");
  line.slavePath = SlaveName(line.master.Get());
  line.slaveKeeper.Reset(::open(line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!line.slaveKeeper.Valid()) ThrowErrno("open pty slave");
  MakeRaw(line.slaveKeeper.Get());
  // The existing status flags are read first and O_NONBLOCK is added to them, so setting it does
  // not clear the others.
  const int flags = ::fcntl(line.master.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(line.master.Get(), F_SETFL, flags | O_NONBLOCK) != 0) ThrowErrno("fcntl");
  return line;
}

}  // namespace kelmos::sim
