#pragma once
// Files read and written in large blocks through one descriptor: the long files of the
// program (card files, CSV files of a year) pass through a fixed buffer, so their memory
// stays flat and a file costs a few system calls per megabyte. Every read and write is
// checked: a fault throws std::ios_base::failure, it is never taken for success.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmos {

// The size of the blocks that the long files are read and written in.
inline constexpr std::size_t kFileBlockSize = std::size_t{1} << 18;

// Writes all of data to the descriptor, again after an interrupted or partial write;
// false on a fault.
bool WriteAll(int fd, std::span<const char> data);

// A file opened for reading.
class BlockReader {
 public:
  // Throws std::ios_base::failure when the file cannot be opened.
  explicit BlockReader(const std::filesystem::path& path);
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // The size of the file when it was opened.
  std::uintmax_t Size() const { return size_; }
  // Fills out from the file; fewer bytes only at its end (0 there). Throws on a read fault.
  std::size_t Read(std::span<char> out);

 private:
  std::string name_;
  int fd_ = -1;
  std::uintmax_t size_ = 0;
};

// The lines of a text file, read in blocks and handed out in place, each without its line
// end (LF, or CR LF): the lines std::getline gives, with a CR before the LF removed. A last
// line without LF counts when it is not empty. A line longer than a block grows the block.
class LineReader {
 public:
  explicit LineReader(const std::filesystem::path& path, std::size_t blockSize = kFileBlockSize);
  // The next line, valid until the next call; false at the end of the file. Throws
  // std::ios_base::failure on a read fault.
  bool Next(std::string_view& line);

 private:
  void Refill();

  BlockReader in_;
  std::vector<char> block_;
  std::size_t at_ = 0;      // where the next line begins
  std::size_t filled_ = 0;  // bytes of the block read so far
  bool ended_ = false;      // the file has no more bytes
};

// A file created (or emptied) for writing. Callers append to Buffer() and call Written()
// after each piece; the buffer goes to the file whenever it holds a block.
class BlockWriter {
 public:
  // Throws std::ios_base::failure when the file cannot be created.
  explicit BlockWriter(const std::filesystem::path& path);
  // Writes what the buffer still holds (a fault goes unreported here: call Close).
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  std::string& Buffer() { return buffer_; }
  void Written() {
    if (buffer_.size() >= kFileBlockSize) Flush();
  }
  // Hands the buffer to the file now; throws on a write fault.
  void Flush();
  // Flushes and closes; throws when a write or the close failed.
  void Close();

 private:
  bool WriteBuffer();

  std::string name_;
  std::string buffer_;
  int fd_ = -1;
};

}  // namespace kelmos
