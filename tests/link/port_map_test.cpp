/*
 * Tests the map from COM numbers to device paths: parsing and lookup of COMn=path text, loading
 * and saving the map file in a directory, and scanning a device root for ttyS and serial/by-id
 * entries. Loading a missing file seeds it from the devices found, while an existing file keeps
 * its numbers and only gains new devices. PortMapDir gives each test its own temporary directory,
 * removed afterwards, and reads or writes the map file in it.
 */
#include "link/port_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelmos {
namespace {

namespace fs = std::filesystem;

class PortMapDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelmos-ports-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so it needs the string's writable buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string FileText() const {
    std::ifstream in(dir / kPortMapFileName);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFile(const std::string& text) const { std::ofstream(dir / kPortMapFileName) << text; }

  fs::path dir;
};

// Comments marked ; or # (even after blanks) are dropped, and so are blank lines and lines whose
// number is missing, non-numeric, zero, negative or split. LPT names, empty paths and lines
// without = are dropped as well. Names match in any case, blanks and tabs around = and a trailing
// CR are trimmed, and the first line for a number wins.
TEST(PortMapText, ParsesEntriesAndSkipsCommentsAndMalformedLines) {
  const PortMap map = ParsePortMap(
      "; comment\n"
      "# another comment\n"
      "\n"
      "COM1=/dev/ttyS0\n"
      "  com3 = /dev/pts/7  \r\n"        // case, blanks and a CR LF ending
      "Com12\t=\t/dev/serial/by-id/usb-FTDI_A\n"
      "COM1=/dev/ttyS9\n"                // a second line for a number does not win
      "COM=/dev/nothing\n"
      "COMx=/dev/nothing\n"
      "COM0=/dev/nothing\n"
      "COM-2=/dev/nothing\n"
      "COM4 5=/dev/nothing\n"
      "LPT1=/dev/lp0\n"
      "COM5=\n"
      "COM6 /dev/ttyS5\n"
      "  ;COM7=/dev/commented\n");
  const PortMap expected{{1, "/dev/ttyS0"}, {3, "/dev/pts/7"}, {12, "/dev/serial/by-id/usb-FTDI_A"}};
  EXPECT_EQ(map, expected);
  EXPECT_EQ(DeviceForPort(map, 3), "/dev/pts/7");
  // Unmapped numbers, and zero, give an empty path.
  EXPECT_EQ(DeviceForPort(map, 2), "");
  EXPECT_EQ(DeviceForPort(map, 0), "");
}

// ttyS n takes COM n+1, so ttyS0, ttyS1 and ttyS4 take 1, 2 and 5. The by-id devices fill the
// lowest free numbers, 3 and 4.
TEST_F(PortMapDir, MissingFileIsSeededFromTtySThenByIdDevices) {
  const SerialDevices present{{0, 1, 4}, {"/dev/serial/by-id/usb-A", "/dev/serial/by-id/usb-B"}};
  const PortMap map = LoadPortMap(dir, present);
  const PortMap expected{{1, "/dev/ttyS0"},
                         {2, "/dev/ttyS1"},
                         {3, "/dev/serial/by-id/usb-A"},
                         {4, "/dev/serial/by-id/usb-B"},
                         {5, "/dev/ttyS4"}};
  EXPECT_EQ(map, expected);
  EXPECT_EQ(ParsePortMap(FileText()), expected);
  // Loading again with nothing present changes nothing.
  EXPECT_EQ(LoadPortMap(dir, SerialDevices{}), expected);
}

TEST_F(PortMapDir, MissingFileWithoutDevicesGivesEmptyMap) {
  EXPECT_TRUE(LoadPortMap(dir, SerialDevices{}).empty());
  // The file is written even when the map is empty.
  EXPECT_TRUE(fs::exists(dir / kPortMapFileName));
}

TEST_F(PortMapDir, ExistingEntriesKeepTheirNumbersAndNewDevicesTakeFreeOnes) {
  WriteFile("COM2=/dev/serial/by-id/usb-B\nCOM3=/dev/pts/4\n");
  // ttyS devices only seed a missing file; usb-A is new and takes COM1, usb-C takes COM4.
  const SerialDevices present{{0}, {"/dev/serial/by-id/usb-A", "/dev/serial/by-id/usb-B",
                                    "/dev/serial/by-id/usb-C"}};
  // The file already exists, so ttyS0 is not added, and /dev/pts/4 keeps COM3 though it is absent.
  // The lowest free numbers, 1 and then 4, go to the new devices.
  const PortMap expected{{1, "/dev/serial/by-id/usb-A"},
                         {2, "/dev/serial/by-id/usb-B"},
                         {3, "/dev/pts/4"},
                         {4, "/dev/serial/by-id/usb-C"}};
  EXPECT_EQ(LoadPortMap(dir, present), expected);
  EXPECT_EQ(ParsePortMap(FileText()), expected);
}

TEST_F(PortMapDir, SaveRoundTripsThroughTheFileAndLeavesNoTemporary) {
  const PortMap map{{1, "/dev/ttyS0"}, {17, "/dev/pts/3"}, {200, "/dev/serial/by-id/usb-X"}};
  ASSERT_TRUE(SavePortMap(dir, map));
  EXPECT_EQ(ParsePortMap(FileText()), map);
  // A second save replaces the whole contents rather than merging.
  ASSERT_TRUE(SavePortMap(dir, PortMap{{2, "/dev/ttyS1"}}));
  EXPECT_EQ(LoadPortMap(dir, SerialDevices{}), (PortMap{{2, "/dev/ttyS1"}}));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  // Exactly one file after two saves: no temporary file is left beside the map.
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(SavePortMap(dir / "missing", map));
}

TEST_F(PortMapDir, ScanFindsTtySAndByIdDevicesOnly) {
  // Only ttyS followed by digits counts, so ttyS, ttySX, ttyUSB0 and pts are ignored. By-id
  // entries come back as full paths.
  for (const char* name : {"ttyS0", "ttyS10", "ttyS", "ttySX", "ttyUSB0", "pts"}) {
    std::ofstream(dir / name) << "";
  }
  fs::create_directories(dir / "serial" / "by-id");
  std::ofstream(dir / "serial" / "by-id" / "usb-FTDI_1") << "";
  const SerialDevices found = ScanSerialDevices(dir);
  EXPECT_EQ(found.ttyS, (std::vector<int>{0, 10}));
  EXPECT_EQ(found.byId, (std::vector<std::string>{(dir / "serial" / "by-id" / "usb-FTDI_1").string()}));
  EXPECT_TRUE(ScanSerialDevices(dir / "missing").ttyS.empty());
}

}  // namespace
}  // namespace kelmos
