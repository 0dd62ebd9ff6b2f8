#pragma once
// A CSV file of the program written line by line: texts in Windows-1252, CR LF after
// every line, an existing file replaced. Lines gather in one buffer that goes to the file
// in large blocks; with flushEachLine every line goes to the file as soon as it is ended,
// so a download that ends early keeps what it has.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/block_file.h"

namespace kelmos {

class CsvLineFile {
 public:
  // Throws std::ios_base::failure when the file cannot be created.
  explicit CsvLineFile(const std::filesystem::path& path, bool flushEachLine = false);
  // A line of texts of the program (UTF-8), written in Windows-1252. Throws
  // std::ios_base::failure when it could not be written.
  void Line(std::string_view utf8);
  // A line of plain ASCII formatted in place: append it to LineBuffer(), then EndLine().
  std::string& LineBuffer() { return out_.Buffer(); }
  void EndLine();
  // Closes the file; throws std::ios_base::failure when a write or the close failed.
  void Close() { out_.Close(); }

 private:
  BlockWriter out_;
  bool flushEachLine_;
};

}  // namespace kelmos
