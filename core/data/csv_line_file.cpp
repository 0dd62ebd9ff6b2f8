#include "data/csv_line_file.h"

#include "base/bytes.h"
#include "base/cp1252.h"

namespace kelmos {

CsvLineFile::CsvLineFile(const std::filesystem::path& path, bool flushEachLine)
    : out_(path, std::ios::binary | std::ios::trunc), flushEachLine_(flushEachLine) {
  if (!out_) throw std::ios_base::failure("cannot open " + path.string());
}

void CsvLineFile::Line(const std::string& utf8) {
  const Bytes bytes = Utf8ToCp1252(utf8);
  out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out_.write("\r\n", 2);
  if (flushEachLine_) out_.flush();
  if (!out_) throw std::ios_base::failure("cannot write the CSV file");
}

void CsvLineFile::Close() {
  out_.flush();
  const bool flushed = out_.good();
  out_.close();
  if (!flushed) throw std::ios_base::failure("cannot write the CSV file");
  if (out_.fail()) throw std::ios_base::failure("cannot write the CSV file");
}

}  // namespace kelmos
