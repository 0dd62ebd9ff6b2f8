/*
 * Tests how the serial port list is composed. ComposePortList merges the caller's number-to-device
 * map with the detected devices. It updates the map in place and sets the flag when the map
 * changed. The resulting table holds the TCP entry at index 0, then PortCount serial entries in
 * rising number order, and 999 in every unused slot. Stored texts are padded to 40 characters, and
 * ListTexts returns them trimmed. The last test runs the real BuildPortList and checks its entries
 * against the map that LoadPortMap reads back from the same directory.
 */
#include "shell/port_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/bytes.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Pads with blanks or cuts to 40 characters, the fixed width of every table text.
std::string Padded(std::string text) {
  text.resize(40, ' ');
  return text;
}

// With neither map nor detected devices, the flag is cleared and only entry 0 is filled. Slots 1
// through 256 still read 999, so the table has at least 257 slots.
TEST(PortList, WithoutSerialHardwareOnlyTheTcpEntry) {
  PortListInput input;
  bool changed = true;
  const PortList list = ComposePortList(input, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(list.PortCount, 0);
  EXPECT_EQ(list.PortTable[0].number, 0);
  EXPECT_EQ(list.PortTable[0].text, "TCP/IP Communication via Port Server    ");
  EXPECT_EQ(list.ListTexts(), std::vector<std::string>{"TCP/IP Communication via Port Server"});
  EXPECT_EQ(list.PortTable[1].number, 999);
  EXPECT_EQ(list.PortTable[256].number, 999);
}

// Unmapped devices take the lowest free numbers in the order they were detected. 1 and 2 are
// taken, so ttyUSB0 gets 3 and ttyACM0 gets 4, and ttyUSB3 keeps 10. The table is then ordered by
// number, not by map or detection order.
TEST(PortList, MergesReportedDevicesWithTheMapInNumericOrder) {
  PortListInput input;
  input.map = {{10, "/dev/ttyUSB3"}, {1, "/dev/ttyS0"}, {2, "/dev/pts/7"}};
  input.detected = {
      {"/dev/ttyUSB3", "Prolific USB-Serial Controller"},
      {"/dev/ttyS0", "Kommunikationsanschluss (COM1)"},
      {"/dev/ttyUSB0", "FTDI FT232R USB UART"},  // not in the map yet
      {"/dev/ttyACM0", "LTE Modem"},             // nor this one
  };
  bool changed = false;
  const PortList list = ComposePortList(input, changed);

  EXPECT_TRUE(changed);
  const PortMap expectedMap = {{1, "/dev/ttyS0"},  {2, "/dev/pts/7"},  {3, "/dev/ttyUSB0"},
                               {4, "/dev/ttyACM0"}, {10, "/dev/ttyUSB3"}};
  // Adding the two new devices to the caller's map is the change that sets the flag.
  EXPECT_EQ(input.map, expectedMap);

  ASSERT_EQ(list.PortCount, 5);
  // Each text is "COM", the number, two blanks and the device's name. A map entry without a
  // detected name shows its device path instead.
  const std::vector<std::string> expectedTexts = {
      "TCP/IP Communication via Port Server",
      "COM1  Kommunikationsanschluss",  // cut before "(COM"
      "COM2  /dev/pts/7",               // known only from the map
      "COM3  FTDI FT232R USB UART",
      "COM4  LTE Modem",                // no "(COM": the whole name
      "COM10  Prolific USB-Serial Controller",
  };
  EXPECT_EQ(list.ListTexts(), expectedTexts);
  // The stored text keeps the blank that stood before "(COM". Only ListTexts trims it away.
  EXPECT_EQ(list.PortTable[1].text, Padded("COM1  Kommunikationsanschluss "));
  const int numbers[] = {0, 1, 2, 3, 4, 10};
  const char* devices[] = {"", "/dev/ttyS0", "/dev/pts/7", "/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB3"};
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(list.PortTable[static_cast<std::size_t>(i)].number, numbers[i]) << i;
    EXPECT_EQ(list.PortTable[static_cast<std::size_t>(i)].device, devices[i]) << i;
  }
  EXPECT_EQ(list.PortTable[6].number, 999);
  // PositionOfNumber maps a port number to its table index: 0 for the TCP entry and -1 for a
  // number not listed.
  EXPECT_EQ(list.PositionOfNumber(10), 5);
  EXPECT_EQ(list.PositionOfNumber(0), 0);
  EXPECT_EQ(list.PositionOfNumber(7), -1);
}

// Leading blanks of the reported name are dropped, and "COM12  " plus the name is cut at 40
// characters. Map entry 5, whose device deviceExists rejects, is not listed, and the flag stays
// false.
TEST(PortList, TextsAreCutToFortyCharactersAndAbsentMapDevicesLeftOut) {
  PortListInput input;
  input.map = {{12, "/dev/ttyUSB1"}, {5, "/dev/gone"}};
  input.detected = {{"/dev/ttyUSB1", "  Very Long Manufacturer Name Ltd. Serial Adapter  "}};
  input.deviceExists = [](const std::string& device) { return device != "/dev/gone"; };
  bool changed = true;
  const PortList list = ComposePortList(input, changed);
  EXPECT_FALSE(changed);
  ASSERT_EQ(list.PortCount, 1);
  EXPECT_EQ(list.PortTable[1].text, "COM12  Very Long Manufacturer Name Ltd. ");
  EXPECT_EQ(list.PortTable[1].text.size(), 40u);
}

// The map holds a symlink while detection reports the link's target. The two are matched, so
// number 4 is kept, no entry is added, and the friendly name is used.
TEST(PortList, DeviceReportedUnderTheTargetOfAMappedLinkKeepsItsNumber) {
  const fs::path dir = fs::temp_directory_path() / "kelmos_port_list_link";
  // Clearing first removes anything a previous run left behind, so create_symlink does not fail on
  // an existing link.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "ttyUSB0";
  std::ofstream(target).put('x');
  const fs::path link = dir / "usb-FTDI_FT232R-if00-port0";
  fs::create_symlink(target, link);

  PortListInput input;
  input.map = {{4, link.string()}};
  input.detected = {{target.string(), "FT232R USB UART"}};
  bool changed = true;
  const PortList list = ComposePortList(input, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(input.map.size(), 1u);
  ASSERT_EQ(list.PortCount, 1);  // listed once, with the device's friendly name
  EXPECT_EQ(list.PortTable[1].number, 4);
  EXPECT_EQ(TrimBlanks(list.PortTable[1].text), "COM4  FT232R USB UART");
  fs::remove_all(dir);
}

TEST(PortList, BuildPortListOnThisMachineMatchesTheStoredMap) {
  // The real enumeration: whatever this machine has, entry 0 is the TCP entry, the numbers
  // rise, and every listed serial port is in the stored map.
  const fs::path dir = fs::temp_directory_path() / "kelmos_port_list_build";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const PortList list = BuildPortList(dir);
  EXPECT_EQ(list.PortTable[0].number, 0);
  // An empty device set is passed, so the map comes back as BuildPortList stored it in dir.
  const PortMap stored = LoadPortMap(dir, SerialDevices{});
  // Entries must rise strictly in number, and each entry's device must be what the stored map
  // holds for that number.
  for (int i = 1; i <= list.PortCount; ++i) {
    const auto& entry = list.PortTable[static_cast<std::size_t>(i)];
    EXPECT_GT(entry.number, list.PortTable[static_cast<std::size_t>(i - 1)].number);
    EXPECT_EQ(DeviceForPort(stored, entry.number), entry.device);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelmos
