/*
 * Plain POSIX descriptor I/O for the long files. BlockReader reads until a buffer is full or the
 * file ends. LineReader keeps one block, hands out lines as views into it, and on refill moves the
 * unfinished tail to the front. BlockWriter collects text in a string and writes it whole through
 * WriteAll. Faults throw std::ios_base::failure, except in the writer's destructor.
 */
#include "base/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>

namespace kelmos {

namespace {

// Written flushes only once the buffer holds a block, so the last piece may overshoot. The slack
// lets pieces up to 64 KiB do so without reallocating.
constexpr std::size_t kWriterSlack = std::size_t{1} << 16;  // room for the line that crosses a block

std::string_view WithoutCarriageReturn(const char* begin, const char* end) {
  // Only one CR before the line end is dropped, so "a\r\r" gives "a\r".
  if (end != begin && end[-1] == '\r') --end;
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

bool WriteAll(int fd, std::span<const char> data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      // An interrupted call is repeated, and a partial write advances the span and loops for the
      // rest.
      if (errno == EINTR) continue;
      return false;
    }
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

BlockReader::BlockReader(const std::filesystem::path& path) : name_(path.string()) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw std::ios_base::failure("cannot open " + name_);
  struct stat info {};
  // The size is taken only for regular files; a pipe or device keeps 0.
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<std::uintmax_t>(info.st_size);
}

BlockReader::~BlockReader() { ::close(fd_); }

std::size_t BlockReader::Read(std::span<char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd_, out.data() + done, out.size() - done);
    // A read of 0 means end of file, so fewer bytes than asked come back only there.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::ios_base::failure("cannot read " + name_);
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

LineReader::LineReader(const std::filesystem::path& path, std::size_t blockSize)
    : in_(path), block_(std::max<std::size_t>(1, blockSize)) {}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* begin = block_.data() + at_;
    const char* end = block_.data() + filled_;
    // The search covers only the unread bytes from at_ to filled_.
    if (const void* lf = std::memchr(begin, '\n', filled_ - at_)) {
      end = static_cast<const char*>(lf);
      at_ = static_cast<std::size_t>(end - block_.data()) + 1;
      line = WithoutCarriageReturn(begin, end);
      return true;
    }
    if (ended_) {
      // At the end of the file, an empty tail means no more lines, so a file ending in LF gives no
      // extra empty line.
      if (begin == end) return false;
      // With at_ equal to filled_, the next call finds begin == end and returns false.
      at_ = filled_;
      line = WithoutCarriageReturn(begin, end);
      return true;
    }
    Refill();
  }
}

// The unfinished line moves to the front of the block, and the block is filled from the file.
void LineReader::Refill() {
  const std::size_t kept = filled_ - at_;
  // memmove copes with the overlap. A line that starts at 0 and fills the whole block doubles it:
  // a 4-byte block holding "abcd" of "abcdef" grows to 8 bytes.
  if (at_ > 0) std::memmove(block_.data(), block_.data() + at_, kept);
  else if (kept == block_.size()) block_.resize(block_.size() * 2);
  at_ = 0;
  const std::size_t wanted = block_.size() - kept;
  const std::size_t got = in_.Read(std::span<char>(block_).subspan(kept));
  filled_ = kept + got;
  // A short read marks the end, because Read returns short only at end of file.
  ended_ = got < wanted;
}

BlockWriter::BlockWriter(const std::filesystem::path& path) : name_(path.string()) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw std::ios_base::failure("cannot open " + name_);
  buffer_.reserve(kFileBlockSize + kWriterSlack);
}

BlockWriter::~BlockWriter() {
  if (fd_ < 0) return;
  // The write result is ignored in the destructor, which cannot throw.
  WriteAll(fd_, buffer_);
  ::close(fd_);
}

bool BlockWriter::WriteBuffer() {
  // The buffer is cleared even when the write fails, so the data of a failed Flush is dropped.
  const bool written = fd_ >= 0 && WriteAll(fd_, buffer_);
  buffer_.clear();
  return written;
}

void BlockWriter::Flush() {
  if (!WriteBuffer()) throw std::ios_base::failure("cannot write " + name_);
}

void BlockWriter::Close() {
  const bool written = WriteBuffer();
  const bool closed = fd_ >= 0 && ::close(fd_) == 0;
  // Setting fd_ to -1 stops the destructor from writing or closing again.
  fd_ = -1;
  if (!written || !closed) throw std::ios_base::failure("cannot write " + name_);
}

}  // namespace kelmos
