// The lock of a download's output file: one writer at a time, nothing left behind by a
// writer that wrote nothing, and files that are not plain files left to the writer.
#include "base/output_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Each process gets its own directory, cleared before and after every test, so one test never sees
// files another left.
class OutputLock : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelmos-output-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

// Two locks on one path inside a single process already collide. The second reports Busy, and the
// path is free again once the first is destroyed at the end of the block.
TEST_F(OutputLock, ASecondWriterFindsTheFileHeldUntilTheFirstLetsGo) {
  const fs::path file = dir_ / "same.csv";
  std::ofstream(file) << "old lines\r\n";
  {
    const OutputFileLock first(file);
    EXPECT_FALSE(first.Busy());
    const OutputFileLock second(file);
    EXPECT_TRUE(second.Busy());
    EXPECT_EQ(Read(file), "old lines\r\n") << "taking the lock changes nothing in the file";
  }
  const OutputFileLock after(file);
  EXPECT_FALSE(after.Busy());
}

// A lock on a path that did not exist creates the file at once and removes it on release if
// nothing was written. A file with content, or one that existed empty before, stays.
TEST_F(OutputLock, AFileTheLockCreatedStaysOnlyWhenWritten) {
  const fs::path unwritten = dir_ / "nothing.csv";
  {
    const OutputFileLock lock(unwritten);
    EXPECT_TRUE(fs::exists(unwritten)) << "the file is held from the moment it is chosen";
  }
  EXPECT_FALSE(fs::exists(unwritten)) << "a download that wrote nothing leaves no empty file";

  const fs::path written = dir_ / "lines.csv";
  {
    const OutputFileLock lock(written);
    std::ofstream(written, std::ios::binary | std::ios::trunc) << "Brocken    0007\r\n";
  }
  EXPECT_EQ(Read(written), "Brocken    0007\r\n");

  const fs::path emptyBefore = dir_ / "empty.csv";
  // The temporary stream creates the file empty and closes it at once.
  std::ofstream{emptyBefore};
  { const OutputFileLock lock(emptyBefore); }
  EXPECT_TRUE(fs::exists(emptyBefore)) << "an empty file of the user's own stays";
}

// A directory, a FIFO, a device and a path in a missing directory never report Busy, even when
// held twice. The lock neither creates the missing directory nor replaces the FIFO.
TEST_F(OutputLock, WhatIsNotAPlainFileIsLeftToTheWriter) {
  const fs::path fifo = dir_ / "pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& path : {dir_, fifo, fs::path("/dev/full"), dir_ / "missing" / "x.csv"}) {
    SCOPED_TRACE(path.string());
    const OutputFileLock first(path);
    const OutputFileLock second(path);
    EXPECT_FALSE(first.Busy());
    EXPECT_FALSE(second.Busy());
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace kelmos
