/*
 * Each line goes into the BlockWriter's buffer with CR LF after it, and is then either flushed at
 * once or left for the writer to pass on in its own blocks.
 */
#include "data/csv_line_file.h"

#include "base/cp1252.h"

namespace kelmos {

CsvLineFile::CsvLineFile(const std::filesystem::path& path, bool flushEachLine)
    : out_(path), flushEachLine_(flushEachLine) {}

void CsvLineFile::Line(std::string_view utf8) {
  AppendUtf8AsCp1252(out_.Buffer(), utf8);
  EndLine();
}

void CsvLineFile::EndLine() {
  out_.Buffer() += "\r\n";
  if (flushEachLine_) out_.Flush();
  else out_.Written();
}

}  // namespace kelmos
