/*
 * Unit tests for the station editor's page functions. Each page is filled from a StationRecord by
 * a Show function and written into a fresh record by the matching Read function, so one round trip
 * checks both directions at once. The Pages fixture supplies a German Language, the Vocabulary
 * built from it and a three-entry port list; tests that need none of these use plain TEST. Further
 * groups pin the date text format, the contents of the numbered lists, the rules that enable or
 * fix controls by operating mode, relay mode and write protection, and two helpers for lists and
 * numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/language.h"
#include "model/station_editor.h"
#include "model/vocabulary.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Shared by the general-page tests. Members are built in declaration order, so german exists
// before Init_Global_Array reads it to build vocabulary.
struct Pages : ::testing::Test {
  Language german{fs::temp_directory_path(), fs::path{}};
  Vocabulary vocabulary = Init_Global_Array(german);
  // Each choice pairs a port number with its list text. Port 4 sits at list position 2, so a
  // record holding port 4 shows as comPort 2, while port 3 matches nothing.
  std::vector<PortChoice> ports{{0, "TCP Port Server"}, {1, "COM1"}, {4, "COM4"}};
};

// Date and time text has two blanks between date and time, and parsing reads the fields by
// position. Both an empty text and an impossible date such as 31 February give 0.0.
TEST(ConfigTime, ShownWithTwoBlanksAndParsedBackByPosition) {
  // 1 Jan 2000 is day 36526 of the OLE calendar; noon adds half a day.
  EXPECT_EQ(FormatConfigTime(36526.5), "01.01.2000  12:00:00");
  // 13:05:09 is 47109 seconds; divided by 86400, it gives the day fraction added to day 36526.
  EXPECT_EQ(FormatConfigTime(36526.0 + (13 * 3600 + 5 * 60 + 9) / 86400.0), "01.01.2000  13:05:09");
  EXPECT_DOUBLE_EQ(ParseConfigTime("01.01.2000  12:00:00"), 36526.5);
  EXPECT_DOUBLE_EQ(ParseConfigTime("02.01.2000  00:00:00"), 36527.0);
  // 31.12.1899 parses to 1.0, so day 0 of this calendar is 30 December 1899.
  EXPECT_DOUBLE_EQ(ParseConfigTime("31.12.1899  00:00:00"), 1.0);
  EXPECT_DOUBLE_EQ(ParseConfigTime(""), 0.0);
  EXPECT_DOUBLE_EQ(ParseConfigTime("31.02.2000  00:00:00"), 0.0);
}

// Checks the list texts each page offers, built from the German vocabulary. Lists whose entries
// follow a pattern are checked only by size and by first and last entry.
TEST(NumberedLists, EntriesAsThePagesShowThem) {
  const Language german{fs::temp_directory_path(), fs::path{}};
  const StationPageLists l = FillStationPageLists(Init_Global_Array(german));
  const std::vector<std::string> means{"1 min", "2 min", "5 min", "10 min", "15 min", "20 min", "30 min", "60 min"};
  EXPECT_EQ(l.meanIntervals, means);
  const std::vector<std::string> switching{"---", "1 h", "2 h", "3 h", "4 h", "6 h", "8 h", "12 h", "24 h",
                                           "permanent On"};
  EXPECT_EQ(l.switchIntervals, switching);
  EXPECT_EQ(l.baudRates, (std::vector<std::string>{"9600", "19200", "38400"}));
  EXPECT_EQ(l.connectionKinds, (std::vector<std::string>{"Online", "Modem"}));
  EXPECT_EQ(l.stationTypes, (std::vector<std::string>{"KELMOS 100", "KELMOS 112", "KELMOS 124"}));
  // Case holds a reference into l, which outlives the loop, together with the expected size and
  // end entries.
  struct Case { const std::vector<std::string>& list; std::size_t size; std::string first, last; };
  // maxConnectTimes has 121 entries because both 0 and 120 seconds are included. alarmTimes runs
  // in 10-minute steps from 00:10 to 24:00, which makes 144 entries.
  for (const Case& c : {Case{l.timeouts, 30, "1 sec", "30 sec"}, Case{l.maxErrors, 16, "0", "15"},
                        Case{l.maxConnectTimes, 121, "0 sec", "120 sec"}, Case{l.switchOnHours, 24, "0 h", "23 h"},
                        Case{l.switchOnMinutes, 240, "1 min", "240 min"}, Case{l.runOnMinutes, 60, "1 min", "60 min"},
                        Case{l.alarmTimes, 144, "00:10", "24:00"}, Case{l.alarmCommandPauses, 15, "1 sec", "15 sec"},
                        Case{l.alarmDialPauses, 31, "30 sec", "60 sec"}, Case{l.switchOnPauses, 236, "5 sec", "240 sec"},
                        Case{l.channelIntervals, 4, "1 sec", "60 sec"}, Case{l.extraChannels, 4, "---", "3"},
                        Case{l.warmUps, 50, "2 sec", "permanent On"}, Case{l.decimals, 7, "0", "6"},
                        Case{l.processings, 12, "Summe", "Summe   Niederschlag mit Korrektur "},
                        Case{l.formulas, 5, "Freie Formel", "Feuchte (Lufttemperatur & Taupunkttemperatur)"}}) {
    // ASSERT ends the test on a size mismatch, so front() and back() never run on an empty list.
    // Streaming c.first names the failing list.
    ASSERT_EQ(c.list.size(), c.size) << c.first;
    EXPECT_EQ(c.list.front(), c.first);
    EXPECT_EQ(c.list.back(), c.last);
  }
  // channelIntervals is not evenly spaced, so it is compared in full.
  EXPECT_EQ(l.channelIntervals, (std::vector<std::string>{"1 sec", "10 sec", "30 sec", "60 sec"}));
  // warmUps runs from 2 to 50 seconds in one-second steps, 49 entries at positions 0 to 48,
  // followed by permanent On as entry 50.
  EXPECT_EQ(l.warmUps[48], "50 sec");
  // Position p shows (p + 1) * 10 minutes: position 5 is 60 minutes, 01:00, and position 142 is
  // 1430 minutes, 23:50.
  EXPECT_EQ(l.alarmTimes[5], "01:00");
  EXPECT_EQ(l.alarmTimes[142], "23:50");
}

// ShowGeneralPage fills the page from s, the test then edits three controls, and ReadGeneralPage
// writes into an empty record. Every field the read copies must therefore come from the page, not
// from s.
TEST_F(Pages, GeneralPageShowsAndReadsBack) {
  StationRecord s;
  s.SetStationType(1);
  s.SetStationNumber(7);
  s.SetSerialNumber("SN-42");
  s.SetLastConfigTime(36526.5);
  s.SetSolarPlus(7);
  s.SetSolarPlusCapable(1);
  s.SetOperatingMode(1);
  s.SetTimeHandling(3);
  s.SetMeanInterval(3);
  s.SetStoreExtremes(1);
  s.SetPcPort(4);
  // Leading and trailing blanks are trimmed on show, as the hostName check below expects.
  s.SetHostName("  host.example  ");
  s.SetHostPort(4001);
  s.SetPcBaud(2);
  s.SetTimeoutIndex(10);
  s.SetMaxConnectTime(60);

  GeneralPage page;
  ShowGeneralPage(s, vocabulary, ports, page);
  EXPECT_EQ(s.SolarPlus(), 0);  // a value other than 1 is set to 0 in the record
  EXPECT_FALSE(page.solarPlus.checked);
  EXPECT_TRUE(page.solarPlus.visible);
  // The station number is shown zero-padded to four digits and read back as a number, so the text
  // "12" stores 12.
  EXPECT_EQ(page.stationNumber, "0007");
  EXPECT_EQ(page.lastConfig, "01.01.2000  12:00:00");
  EXPECT_EQ(page.operatingModes, (std::vector<std::string>{"Netzbetrieb", "Solarbetrieb"}));
  EXPECT_EQ(page.operatingMode.position, 1);
  EXPECT_EQ(page.comPort, 2);
  EXPECT_EQ(page.hostName, "host.example");
  EXPECT_EQ(page.hostPort, "4001");
  EXPECT_EQ(page.timeout, 10);
  EXPECT_EQ(page.maxConnectTime, 60);

  page.stationNumber = "12";
  page.comPort = 1;
  // Checking Solar plus on the page stores 1, even though showing the page set the record's value
  // to 0.
  page.solarPlus.checked = true;
  StationRecord back;
  ReadGeneralPage(page, ports, back);
  EXPECT_EQ(back.StationNumber(), 12);
  EXPECT_EQ(back.PcPort(), 1);
  EXPECT_EQ(back.SolarPlus(), 1);
  EXPECT_EQ(back.TimeHandling(), 255);  // the hidden list has no entries
  // The last config time travels through its shown text and ParseConfigTime and comes back as the
  // same day value.
  EXPECT_DOUBLE_EQ(back.LastConfigTime(), 36526.5);
  EXPECT_EQ(back.SerialNumber(), "SN-42");
  EXPECT_EQ(back.MeanInterval(), 3);
  EXPECT_EQ(back.HostPort(), 4001);
  EXPECT_EQ(back.PcBaud(), 2);
}

// Record values that no list offers show as kNoEntry. Reading back then stores 255 for a list
// position, while the port number is handled differently.
TEST_F(Pages, ValuesNoListOffersSelectNothing) {
  StationRecord s;
  s.SetStationType(2);
  s.SetOperatingMode(4);  // only two modes for a KELMOS 124
  s.SetPcPort(3);         // no COM3 in the port list
  GeneralPage page;
  ShowGeneralPage(s, vocabulary, ports, page);
  // Mode 4 lies beyond the two modes of station type 2, so no position is selected.
  EXPECT_EQ(page.operatingMode.position, kNoEntry);
  EXPECT_EQ(page.comPort, kNoEntry);
  StationRecord back;
  ReadGeneralPage(page, ports, back);
  EXPECT_EQ(back.OperatingMode(), 255);
  EXPECT_EQ(back.PcPort(), 3);  // no entry chosen: the shown number is kept
}

// SolarPlusOffered depends only on type and capability. The after-pick check also takes the picked
// mode, and among these cases it holds only when the offer holds and the mode is 1.
TEST(SolarPlus, OfferedForTypes112And124WithSupport) {
  struct Case { int type, capable, mode; bool shown, afterPick; };
  for (const Case& c : {Case{0, 1, 1, false, false}, Case{1, 1, 1, true, true}, Case{2, 1, 0, true, false},
                        Case{2, 0, 1, false, false}, Case{1, 1, 2, true, false}}) {
    StationRecord current;
    current.SetStationType(c.type);
    current.SetSolarPlusCapable(static_cast<std::uint8_t>(c.capable));
    // Streaming type and capability labels a failing case.
    EXPECT_EQ(SolarPlusOffered(c.type, c.capable), c.shown) << c.type << c.capable;
    EXPECT_EQ(SolarPlusOfferedAfterPick(current, c.mode), c.afterPick) << c.type << c.capable << c.mode;
  }
}

// The switch-on and run-on minute lists start at 1 minute, so position is value minus one: 30
// minutes shows as 29, and position 239 reads back as 240. Hour and switch interval are stored as
// positions unchanged.
TEST(CommunicationPage, MinutesAreStoredAsPositionPlusOne) {
  StationRecord s;
  s.SetRelayMode(1);
  s.SetSwitchInterval(9);
  s.SetSwitchOnHour(23);
  s.SetSwitchOnMinutes(30);
  s.SetRunOnMinutes(1);
  CommunicationPage page;
  ShowCommunicationPage(s, page);
  EXPECT_EQ(page.switchInterval.position, 9);
  EXPECT_EQ(page.switchOnHour.position, 23);
  EXPECT_EQ(page.switchOnMinutes.position, 29);
  EXPECT_EQ(page.runOnMinutes.position, 0);
  page.switchOnMinutes.position = 239;
  page.runOnMinutes.position = 59;
  StationRecord back;
  ReadCommunicationPage(page, back);
  EXPECT_EQ(back.SwitchOnMinutes(), 240);
  EXPECT_EQ(back.RunOnMinutes(), 60);
  EXPECT_EQ(back.SwitchOnHour(), 23);
  EXPECT_EQ(back.SwitchInterval(), 9);
}

// Alarm time lists start at 10 minutes and go in 10-minute steps, so position is minutes / 10 - 1:
// 60 gives 5 and 1440 gives 143. Values that are not a positive multiple of ten, such as 15 or 0,
// select nothing.
TEST(AlarmPage, TimesAreTenMinuteSteps) {
  struct Case { int minutes, position; };
  for (const Case& c : {Case{10, 0}, Case{60, 5}, Case{1430, 142}, Case{1440, 143}, Case{15, kNoEntry},
                        Case{0, kNoEntry}}) {
    StationRecord s;
    s.SetPeriod1(static_cast<std::int16_t>(c.minutes));
    AlarmPage page;
    ShowAlarmPage(s, page);
    EXPECT_EQ(page.amounts[0].period, c.position) << c.minutes;
  }
  AlarmPage page;
  // Reading reverses the mapping: position 143 stores 1440, 0 stores 10 and 5 stores 60.
  page.rainStartReset = 143;
  page.rainEndDelay = 0;
  page.amounts[1].reset = 5;
  StationRecord back;
  ReadAlarmPage(page, back);
  EXPECT_EQ(back.RainStartReset(), 1440);
  EXPECT_EQ(back.RainEndDelay(), 10);
  EXPECT_EQ(back.Reset2(), 60);
}

// The amount text is read from its start. Empty or non-numeric text, and anything below 0.1,
// stores 0.1 and also rewrites the page field to "0.1", so ReadAlarmPage changes the page it
// reads.
TEST(AlarmPage, AmountsBelowATenthBecomeATenthAndTheFieldShowsIt) {
  struct Case { std::string typed; float stored; std::string shown; };
  for (const Case& c : {Case{"0", 0.1f, "0.1"}, Case{"", 0.1f, "0.1"}, Case{"0.05", 0.1f, "0.1"},
                        Case{"2.5", 2.5f, "2.5"}, Case{"abc", 0.1f, "0.1"}}) {
    AlarmPage page;
    page.amounts[0].amount = c.typed;
    page.amounts[1].amount = c.typed;
    StationRecord back;
    ReadAlarmPage(page, back);
    EXPECT_FLOAT_EQ(back.Amount1(), c.stored) << c.typed;
    EXPECT_FLOAT_EQ(back.Amount2(), c.stored) << c.typed;
    EXPECT_EQ(page.amounts[0].amount, c.shown) << c.typed;
  }
}

// Amounts are shown with one decimal, so 12.34 becomes 12.3. Each pause list starts at its lowest
// value: command pause 1 second is position 0, dial pause starts at 30 so 60 is position 30, and
// switch-on pause starts at 5 so 240 is 235. Connect time starts at 0, so its position equals the
// seconds.
TEST(AlarmPage, ModemListsAndTextsFollowTheirRanges) {
  StationRecord s;
  s.SetAmount1(12.34f);
  s.SetAlarmCommandPause(1);
  s.SetAlarmDialPause(60);
  s.SetSwitchOnPause(240);
  s.SetAlarmMaxConnectTime(120);
  AlarmPage page;
  ShowAlarmPage(s, page);
  EXPECT_EQ(page.amounts[0].amount, "12.3");
  EXPECT_EQ(page.commandPause, 0);
  EXPECT_EQ(page.dialPause, 30);
  EXPECT_EQ(page.switchOnPause, 235);
  EXPECT_EQ(page.maxConnectTime, 120);

  // Texts longer than their record fields are cut: the modem reset string to 31 characters and a
  // phone number to 20.
  page.modemReset = std::string(40, 'R');
  page.phone1 = std::string(21, '5');
  StationRecord back;
  ReadAlarmPage(page, back);
  EXPECT_EQ(back.AlarmModemReset(), std::string(31, 'R'));
  EXPECT_EQ(back.AlarmPhone1(), std::string(20, '5'));
  // Positions read back through the same offsets give the original values.
  EXPECT_EQ(back.AlarmCommandPause(), 1);
  EXPECT_EQ(back.AlarmDialPause(), 60);
  EXPECT_EQ(back.SwitchOnPause(), 240);
}

// Operating mode position 3 resets and disables mean interval and relay mode, clears the first two
// members of storeExtremes and keeps the third, zeroes the switching lists, and shows the alarm
// page. Any other mode hides the alarm page, clears its system check and enables those controls
// again.
TEST(PageRules, OperatingModeThreeShowsTheAlarmPageAndFixesTheRest) {
  StationForm form;
  // The caption shown for mode 3 is taken from rememberedCaption rather than from a fixed text.
  form.alarm.rememberedCaption = "Niederschlagsalarm";
  form.general.operatingMode.position = 3;
  form.general.meanInterval = {4, true};
  form.general.storeExtremes = {true, true, true};
  form.communication.relayMode = {1, true};
  form.communication.switchInterval.position = 5;
  form.communication.switchOnMinutes.position = 9;
  form.alarm.alarmSystem.checked = true;
  ApplyOperatingModeRule(form);
  EXPECT_EQ(form.general.meanInterval, (ListChoice{0, false}));
  EXPECT_EQ(form.general.storeExtremes, (CheckChoice{false, false, true}));
  EXPECT_EQ(form.communication.relayMode, (ListChoice{0, false}));
  EXPECT_EQ(form.communication.switchInterval.position, 0);
  EXPECT_EQ(form.communication.switchOnMinutes.position, 0);
  EXPECT_TRUE(form.alarm.shown);
  EXPECT_EQ(form.alarm.caption, "Niederschlagsalarm");
  EXPECT_TRUE(form.alarm.alarmSystem.checked);

  // The same form is run again with mode 0 to check that the rule undoes what mode 3 did.
  form.general.operatingMode.position = 0;
  ApplyOperatingModeRule(form);
  EXPECT_FALSE(form.alarm.shown);
  EXPECT_EQ(form.alarm.caption, " --- ");
  EXPECT_FALSE(form.alarm.alarmSystem.checked);
  EXPECT_TRUE(form.communication.relayMode.enabled);
  EXPECT_TRUE(form.general.meanInterval.enabled);
  EXPECT_TRUE(form.general.storeExtremes.enabled);
}

// Relay mode position 0 resets the switch interval to position 0 and disables all four switching
// lists; position 1 enables them again.
TEST(PageRules, RelayNoneFixesAndLocksTheSwitchingLists) {
  CommunicationPage page;
  page.switchInterval.position = 3;
  page.relayMode.position = 0;
  ApplyRelayRule(page);
  EXPECT_EQ(page.switchInterval, (ListChoice{0, false}));
  EXPECT_FALSE(page.switchOnHour.enabled || page.switchOnMinutes.enabled || page.runOnMinutes.enabled);
  page.relayMode.position = 1;
  ApplyRelayRule(page);
  EXPECT_TRUE(page.switchInterval.enabled && page.switchOnHour.enabled && page.switchOnMinutes.enabled &&
              page.runOnMinutes.enabled);
}

// ProtectionFor returns seven flags. With write protection the first is on and the next five are
// off; without it the first is off and the five are on. The last flag is true in both cases.
TEST(PageRules, WriteProtectionLocksPagesTransfersAndEraseButNotSave) {
  EXPECT_EQ(ProtectionFor(true), (ProtectionControls{true, false, false, false, false, false, true}));
  EXPECT_EQ(ProtectionFor(false), (ProtectionControls{false, true, true, true, true, true, true}));
}

// Whole entries are compared regardless of letter case, and the first match wins: "BETA" finds
// "beta" at 1, not "Beta" at 2. A prefix or an empty text gives kNoEntry.
TEST(EditorLists, SelectionByTextIgnoresLetterCaseAndTakesTheFirst) {
  const std::vector<std::string> names{"Alpha", "beta", "Beta", "Gamma"};
  EXPECT_EQ(SelectByText(names, "BETA"), 1);
  EXPECT_EQ(SelectByText(names, "gamma"), 3);
  EXPECT_EQ(SelectByText(names, "Gam"), kNoEntry);
  EXPECT_EQ(SelectByText(names, ""), kNoEntry);
}

// NumericValue skips leading blanks and reads the longest number at the start, stopping at the
// first character that cannot continue it. Text that does not begin with a number gives 0, so "x1"
// gives 0 and "1.2.3" gives 1.2.
TEST(EditorLists, NumbersAreReadFromTheStartOfTheText) {
  struct Case { std::string text; double value; };
  for (const Case& c : {Case{"12", 12}, Case{" 0012", 12}, Case{"2.5mm", 2.5}, Case{"-1.25", -1.25},
                        Case{"", 0}, Case{"x1", 0}, Case{".5", 0.5}, Case{"1.2.3", 1.2}}) {
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace kelmos
