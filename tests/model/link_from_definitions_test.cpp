/*
 * Checks how InitMLKommunikationsStruktur fills a CommSettings link record from a station
 * definition and a modem definition. Each test starts from freshly initialised definitions,
 * changes only the fields it checks and builds the record through Build. Build also fails the test
 * if the conversion wrote any debug line. The cases cover the field-by-field mapping, the
 * port-server choice for port 0, GSM detection from the modem name, the wake-up flag from the
 * operating mode, the 32-character cut of modem commands, the baud index table and which station
 * number becomes the address.
 */
#include "model/link_from_definitions.h"

#include <gtest/gtest.h>

#include "support/test_runtime.h"
#include "support/virtual_clock.h"

namespace kelmos {
namespace {

// Default station and modem definitions as Init_Station and Init_Modem leave them; each test edits
// only what it checks.
struct Definitions {
  StationRecord station;
  ModemRecord modem;
  Definitions() {
    test::VirtualClock clock;
    Init_Station(station, clock);
    Init_Modem(modem);
  }
};

// Runs the conversion with a fresh test runtime, requires that no debug line was written and
// returns the record by value for the caller's checks.
CommSettings Build(const Definitions& d) {
  test::TestRuntime t;
  CommSettings cs;
  InitMLKommunikationsStruktur(t.rt, cs, d.station, d.modem);
  EXPECT_TRUE(t.debugLines.empty());
  return cs;
}

TEST(LinkFromDefinitions, EveryFieldFromStationAndModem) {
  Definitions d;
  d.station.SetPcPort(3);
  d.station.SetPcBaud(2);
  d.station.SetPcHandshake(1);
  d.station.SetTimeoutIndex(4);
  d.station.SetConnectionKind(1);
  d.station.SetModemPhone("0049 30 123456");
  d.station.SetMaxConnectTime(90);
  d.station.SetConnectPause(12);  // not part of the link record
  d.station.SetMaxRedial(7);
  d.station.SetStationNumber(17);
  d.station.SetConfiguredStationNumber(42);
  d.station.SetMaxErrors(9);
  d.station.SetOperatingMode(1);
  d.station.SetHostName("ports.example");
  d.station.SetHostPort(4001);
  d.modem.SetName("Industrie GSM-Modem");
  d.modem.SetDialPrefix("ATD");
  d.modem.SetInitStrings(2, "AT+CREG?");
  d.modem.SetCommandPause(2);
  d.modem.SetDialPause(45);

  const CommSettings cs = Build(d);
  EXPECT_EQ(cs.Port, 3);
  // Baud index 2 maps to 38400, as the baud table test below confirms.
  EXPECT_EQ(cs.Baud, 38400);
  // No setter above touches the data bits or the two frame fields, so these are values the
  // conversion fills in on its own.
  EXPECT_EQ(cs.DataBits, 8);
  EXPECT_EQ(cs.FrameA, 1);
  EXPECT_EQ(cs.FrameB, 1);
  EXPECT_EQ(cs.Handshake, 1);
  EXPECT_EQ(cs.TimeoutSeconds, 4);  // list position 4 ("5 sec") waits 4 seconds
  // IsModem follows from connection kind 1, and IsGsm from the capital GSM in the modem name.
  EXPECT_EQ(cs.IsModem, 1);
  EXPECT_EQ(cs.IsGsm, 1);
  // Command fields are blank-padded to 32 characters: entry 0 is Init_Modem's default string,
  // entry 1 is the string set at index 2, so entry n holds init string n + 1, and unset entries
  // are all blanks.
  EXPECT_EQ(cs.ModemInit[0], "AT S0=0 &D2 X3 E0" + std::string(15, ' '));
  EXPECT_EQ(cs.ModemInit[1], "AT+CREG?" + std::string(24, ' '));
  EXPECT_EQ(cs.ModemInit[4], std::string(32, ' '));
  EXPECT_EQ(cs.DialPrefix, "ATD" + std::string(29, ' '));
  // The phone field is 24 wide: 14 characters plus 10 blanks.
  EXPECT_EQ(cs.Phone, "0049 30 123456" + std::string(10, ' '));
  EXPECT_EQ(cs.CommandPause, 2);
  EXPECT_EQ(cs.MaxConnectTime, 90);
  EXPECT_EQ(cs.DialPause, 45);
  EXPECT_EQ(cs.MaxRedial, 7);
  EXPECT_EQ(cs.StationAddress, 42);  // the number the logger has now, not the one to send
  EXPECT_EQ(cs.MaxErrors, 9);
  // Operating mode 1 is not 0, so the logger needs a wake-up.
  EXPECT_EQ(cs.WakeUp, 1);
  // The host name field is 56 wide: 13 characters plus 43 blanks.
  EXPECT_EQ(cs.HostName, "ports.example" + std::string(43, ' '));
  EXPECT_EQ(cs.HostPort, 4001);
  EXPECT_EQ(cs.Handle, 0);
}

TEST(LinkFromDefinitions, PortZeroSelectsThePortServer) {
  Definitions d;
  d.station.SetPcPort(0);
  d.station.SetHostName("10.0.0.5");
  d.station.SetHostPort(950);
  const CommSettings cs = Build(d);
  EXPECT_EQ(cs.Port, 0);
  // The host name comes back padded, so it is trimmed before the comparison.
  EXPECT_EQ(TrimBlanks(cs.HostName), "10.0.0.5");
  EXPECT_EQ(cs.HostPort, 950);
  // Only the port is changed here, so the connection kind stays at its default and no modem is
  // reported.
  EXPECT_EQ(cs.IsModem, 0);
}

TEST(LinkFromDefinitions, GsmOnlyInCapitals) {
  // A name counts as GSM only if it contains the upper-case letters GSM in a row, anywhere in it;
  // lower or mixed case and the empty name give 0.
  const std::vector<std::pair<std::string, int>> names = {
      {"GSM", 1}, {"Siemens MC35 GSM", 1}, {"xGSMx", 1}, {"gsm modem", 0}, {"Gsm Modem", 0}, {"Analog 56k", 0}, {"", 0}};
  for (const auto& [name, isGsm] : names) {
    Definitions d;
    d.modem.SetName(name);
    // The name is streamed into the failure message to tell the cases apart.
    EXPECT_EQ(Build(d).IsGsm, isGsm) << name;
  }
}

TEST(LinkFromDefinitions, OnlyMainsPoweredLoggersNeedNoWakeUp) {
  for (std::uint8_t mode = 0; mode <= 4; ++mode) {
    Definitions d;
    d.station.SetOperatingMode(mode);
    // Of modes 0 to 4, only mode 0 gives WakeUp 0.
    EXPECT_EQ(Build(d).WakeUp, mode == 0 ? 0 : 1) << int{mode};
  }
}

TEST(LinkFromDefinitions, ModemCommandsCutTo32Characters) {
  Definitions d;
  const std::string forty = "AT&F E0 V1 Q0 X4 &C1 &D2 S0=0 S7=60 +IFC";
  // The command must be longer than the 32-character field for the cut to show.
  ASSERT_EQ(forty.size(), 40u);
  d.modem.SetInitStrings(1, forty);
  // With the two leading blanks trimmed first, the cut still starts at the A of AT and both fields
  // end up equal.
  d.modem.SetDialPrefix("  " + forty);  // read trimmed before the cut
  const CommSettings cs = Build(d);
  EXPECT_EQ(cs.ModemInit[0], "AT&F E0 V1 Q0 X4 &C1 &D2 S0=0 S7");
  EXPECT_EQ(cs.DialPrefix, "AT&F E0 V1 Q0 X4 &C1 &D2 S0=0 S7");
}

TEST(LinkFromDefinitions, BaudIndexTable) {
  // Indices 0, 1 and 2 give 9600, 19200 and 38400; the out-of-range indices 3 and -1 fall back to
  // 19200.
  const std::vector<std::pair<int, int>> table = {{0, 9600}, {1, 19200}, {2, 38400}, {3, 19200}, {-1, 19200}};
  for (const auto& [index, baud] : table) {
    Definitions d;
    d.station.SetPcBaud(index);
    EXPECT_EQ(Build(d).Baud, baud) << index;
  }
}

TEST(LinkFromDefinitions, AddressIsTheConfiguredNumberAfterAnEditorChange) {
  Definitions d;
  d.station.SetConfiguredStationNumber(5);
  d.station.SetStationNumber(6);  // changed in the editor, not yet sent
  // The address comes from the configured number, so an unsent editor change to the station number
  // does not alter the link.
  EXPECT_EQ(Build(d).StationAddress, 5);
}

}  // namespace
}  // namespace kelmos
