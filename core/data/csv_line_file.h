#pragma once
// A CSV file of the program written line by line: texts in Windows-1252, CR LF after
// every line, an existing file replaced. With flushEachLine every line reaches the disk
// as soon as it is written, so a download that ends early keeps what it has.
#include <filesystem>
#include <fstream>
#include <string>

namespace kelmos {

class CsvLineFile {
 public:
  // Throws std::ios_base::failure when the file cannot be created.
  explicit CsvLineFile(const std::filesystem::path& path, bool flushEachLine = false);
  // Throws std::ios_base::failure when the line could not be written (or flushed).
  void Line(const std::string& utf8);
  // Closes the file; throws std::ios_base::failure when a write failed.
  void Close();

 private:
  std::ofstream out_;
  bool flushEachLine_;
};

}  // namespace kelmos
