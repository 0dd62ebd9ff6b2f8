// Files in blocks: lines cut where the blocks end, lines longer than a block, the line ends
// of text files; a written file holds every byte, and a write fault is reported, never
// taken for success.
#include "base/block_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ios>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/test_directory.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class BlockFileTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& bytes) {
    const fs::path file = dir / "IN.TXT";
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  TestDirectory dir{"kelmos_block"};
};

Lines AllLines(const fs::path& file, std::size_t blockSize) {
  LineReader reader(file, blockSize);
  Lines lines;
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

TEST_F(BlockFileTest, LinesAreTheSameWhereverTheBlocksEnd) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"one", {"one"}},
      {"one\r", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\r\nthree", {"one", "two", "three"}},
      {"a\n\n\r\nb\n", {"a", "", "", "b"}},
      {"CR\rinside\r\r\n", {"CR\rinside\r"}},
      {"\"01.03.2024\";\"10:10:00\";12,5\r\n\"01.03.2024\";\"10:20:00\";9999951\r\n",
       {"\"01.03.2024\";\"10:10:00\";12,5", "\"01.03.2024\";\"10:20:00\";9999951"}},
      {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
  };
  for (const Case& c : cases) {
    const fs::path file = Write(c.bytes);
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, kFileBlockSize})
      EXPECT_EQ(AllLines(file, blockSize), c.lines) << "block " << blockSize << ": " << c.bytes;
  }
}

TEST_F(BlockFileTest, ALineLongerThanTheBlockComesWhole) {
  const std::string longLine(1000, 'x');
  EXPECT_EQ(AllLines(Write("a\r\n" + longLine + "\r\nb"), 16), (Lines{"a", longLine, "b"}));
}

TEST_F(BlockFileTest, ReaderGivesTheFileInBlocksAndItsSize) {
  const fs::path file = Write("0123456789");
  BlockReader reader(file);
  EXPECT_EQ(reader.Size(), 10U);
  char block[4];
  EXPECT_EQ(reader.Read(block), 4U);
  EXPECT_EQ(std::string(block, 4), "0123");
  EXPECT_EQ(reader.Read(block), 4U);
  EXPECT_EQ(reader.Read(block), 2U);
  EXPECT_EQ(std::string(block, 2), "89");
  EXPECT_EQ(reader.Read(block), 0U);
  EXPECT_THROW(BlockReader(dir / "MISSING"), std::ios_base::failure);
  // A directory opens but cannot be read.
  BlockReader folder(dir.path());
  EXPECT_THROW(folder.Read(block), std::ios_base::failure);
}

TEST_F(BlockFileTest, WriterKeepsEveryByteAcrossItsBlocks) {
  // Lines of 7 bytes: a block ends inside a line.
  std::string expected;
  {
    BlockWriter out(dir / "OUT.TXT");
    for (int i = 0; i < 100000; ++i) {
      out.Buffer() += "12345\r\n";
      out.Written();
      expected += "12345\r\n";
    }
    out.Close();
  }
  EXPECT_EQ(FileText(dir / "OUT.TXT"), expected);
  // The writer replaces an existing file.
  {
    BlockWriter out(dir / "OUT.TXT");
    out.Buffer() = "short";
    out.Close();
  }
  EXPECT_EQ(FileText(dir / "OUT.TXT"), "short");
}

TEST_F(BlockFileTest, WhatIsLeftInTheBufferIsWrittenWhenTheWriterEnds) {
  {
    BlockWriter out(dir / "OUT.TXT");
    out.Buffer() = "kept";
    out.Written();
    EXPECT_EQ(FileText(dir / "OUT.TXT"), "");  // less than a block: still in the buffer
  }
  EXPECT_EQ(FileText(dir / "OUT.TXT"), "kept");
}

TEST_F(BlockFileTest, WriteFaultsAreReported) {
  EXPECT_THROW(BlockWriter(dir.path()), std::ios_base::failure);  // a directory
  EXPECT_THROW(BlockWriter(dir / "NO/OUT.TXT"), std::ios_base::failure);
  if (!fs::exists("/dev/full")) GTEST_FAIL() << "/dev/full is needed for the write faults";
  {  // a full disk: the block that reaches it fails
    BlockWriter out("/dev/full");
    out.Buffer().assign(kFileBlockSize, 'x');
    EXPECT_THROW(out.Written(), std::ios_base::failure);
  }
  {  // less than a block: the fault shows when the file is closed
    BlockWriter out("/dev/full");
    out.Buffer() = "line\r\n";
    out.Written();
    EXPECT_THROW(out.Close(), std::ios_base::failure);
  }
  {
    BlockWriter out("/dev/full");
    out.Buffer() = "line\r\n";
    EXPECT_THROW(out.Flush(), std::ios_base::failure);
  }
}

TEST(WriteAll, WritesEveryByteToTheDescriptor) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_TRUE(WriteAll(fds[1], std::string_view("abc")));
  ::close(fds[1]);
  char got[8] = {};
  EXPECT_EQ(::read(fds[0], got, sizeof got), 3);
  EXPECT_EQ(std::string(got, 3), "abc");
  EXPECT_FALSE(WriteAll(fds[0], std::string_view("x")));  // the read end cannot be written
  ::close(fds[0]);
}

}  // namespace
}  // namespace kelmos::test
