/*
 * Checks the channel page model of the station editor: the table of channel 0 (Reed) and channels
 * 1 to 24 of two modules, which sensor definitions may sit on which input, and how rows, list
 * entries and detail dialogs map to and from a StationRecord. The fixture fills a SensorCache with
 * five sensors and builds each row's sensor list from it with FillSensorLists. Tests then drive
 * the page through the functions the window's handlers call. ShowChannelRows fills the rows and
 * ChannelWorkingLists from a record, and ReadChannelRows writes them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/language.h"
#include "model/channel_page.h"
#include "model/vocabulary.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// Builds a sensor from Init_Sensor's defaults with only the fields the channel rules read; type,
// processing and range are narrowed to single bytes, so a value above 255 would wrap.
SensorRecord Sensor(const std::string& name, int type, int processing = 0, int range = 0,
                    const std::string& letter = "-", const std::string& shortName = "") {
  SensorRecord s;
  Init_Sensor(s);
  s.SetName(name);
  s.SetChannelType(static_cast<std::uint8_t>(type));
  s.SetProcessing(static_cast<std::uint8_t>(processing));
  s.SetMeasuringRange(static_cast<std::uint8_t>(range));
  s.SetPcTypeCode(letter);
  s.SetShortName(shortName);
  return s;
}

// Channels first to last inclusive; empty when first is greater than last.
std::set<int> Range(int first, int last) {
  std::set<int> channels;
  for (int c = first; c <= last; ++c) channels.insert(c);
  return channels;
}
// Union of two channel sets; a is taken by value, so the caller's set is left as it was.
std::set<int> Join(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Channels 1 to 8 and 13 to 20 are analog inputs, each with its own sensitivity entry from 1 to
// 16, so module II's entry is the channel minus 4 (channel 15 gives 11); Reed and every digital
// input get entry 0.
TEST(ChannelRows, CaptionsModulesAndSensitivityEntries) {
  struct Case { int channel; std::string module, caption; int entry; };
  for (const Case& c : {Case{0, "", "Reed", 0}, Case{1, "I", "A 1", 1}, Case{8, "I", "A 8", 8},
                        Case{9, "I", "D 1", 0}, Case{12, "I", "D 4", 0}, Case{13, "II", "A 1", 9},
                        Case{15, "II", "A 3", 11}, Case{20, "II", "A 8", 16}, Case{21, "II", "D 1", 0},
                        Case{24, "II", "D 4", 0}}) {
    const ChannelRowInfo& row = ChannelRowTable().at(static_cast<std::size_t>(c.channel));
    EXPECT_EQ(row.channel, c.channel);
    EXPECT_EQ(row.module, c.module) << c.channel;
    EXPECT_EQ(row.caption, c.caption) << c.channel;
    EXPECT_EQ(SensitivityEntry(c.channel), c.entry) << c.channel;
  }
}

// Digital here means D 1 to D 3 of each module. D 4 (channels 12 and 24) takes only status sensors
// (type 3), and Reed takes only rain sums (processing 10 or 11). Analog with resistance fits only
// A 1 and A 2, and the mV type differs by range: range 1 also fits A 7 and A 8, range 2 does not.
TEST(ChannelRows, WhichSensorsFitWhichInputs) {
  const std::set<int> digital = Join(Range(9, 11), Range(21, 23));
  const std::set<int> analog = Join(Range(1, 6), Range(13, 18));
  struct Case { const char* what; SensorRecord sensor; std::set<int> channels; };
  const Case cases[] = {
      {"digital, rain sum", Sensor("R", 2, 10), Join(digital, {0})},
      {"digital, corrected rain sum", Sensor("R", 2, 11), Join(digital, {0})},
      {"digital, sum", Sensor("D", 2, 0), digital},
      {"status, rain sum", Sensor("S", 3, 10), Join(Join(digital, {0}), {12, 24})},
      {"status", Sensor("S", 3, 1), Join(digital, {12, 24})},
      {"analog with resistance", Sensor("A", 0), {1, 2, 13, 14}},
      {"analog without resistance", Sensor("A", 1), analog},
      {"mV range 1", Sensor("M", 4, 0, 1), Join(Range(1, 8), Range(13, 20))},
      {"mV range 2", Sensor("M", 4, 0, 2), analog},
  };
  for (const Case& c : cases) {
    std::set<int> fits;
    // Every channel is tried, so a sensor fitting an unexpected input shows up as an extra member
    // of fits.
    for (int channel = 0; channel < kPhysicalChannels; ++channel) {
      if (SensorFitsChannel(c.sensor, channel)) fits.insert(channel);
    }
    EXPECT_EQ(fits, c.channels) << c.what;
  }
}

// Warm-up entry i stands for i + 2 seconds up to entry 48 (50 sec); entry 49 is the permanent
// setting.
TEST(ChannelRows, RowListEntries) {
  const Language german{fs::temp_directory_path(), fs::path{}};
  EXPECT_EQ(IntervalEntries(Init_Global_Array(german)),
            (std::vector<std::string>{"1 sec", "10 sec", "30 sec", "60 sec"}));
  EXPECT_EQ(ExtraChannelEntries(), (std::vector<std::string>{"---", "1", "2", "3"}));
  const auto warmUp = WarmUpEntries();
  ASSERT_EQ(warmUp.size(), 50u);
  EXPECT_EQ(warmUp[0], "2 sec");
  EXPECT_EQ(warmUp[48], "50 sec");
  EXPECT_EQ(warmUp[49], "permanent On");
}

// Accepted: printable ASCII plus DEL and backspace. Refused: the double quote, other control
// characters and anything beyond ASCII.
TEST(ChannelRows, DisplayNameKeys) {
  for (char32_t key : {U'a', U'Z', U' ', U'~', char32_t{0x7F}, char32_t{0x08}}) EXPECT_TRUE(AcceptDisplayNameKey(key)) << static_cast<std::uint32_t>(key);
  for (char32_t key : {U'"', char32_t{0x1F}, U'ä', U'€'}) EXPECT_FALSE(AcceptDisplayNameKey(key)) << static_cast<std::uint32_t>(key);
}

// Every test starts from the same five sensors; station type 2 is the type whose rows are all
// enabled (see StationTypeEnablesItsModules).
class ChannelPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const SensorRecord& s : {Sensor("Regen", 2, 10, 0, "N", "RR"), Sensor("Wind", 2, 2, 0, "R", "WR"),
                                  Sensor("Windgeschw", 2, 3, 0, "G", "WG"), Sensor("Pyrano", 4, 1, 1, "S", "GS"),
                                  Sensor("Temp", 1, 1, 0, "T", "LT")}) {
      ASSERT_TRUE(cache.Append(s));
    }
    FillSensorLists(cache, page);
    station.SetStationType(2);
  }
  // Index of the named sensor in that channel's own list, which holds only the sensors fitting the
  // channel.
  int Entry(int channel, const std::string& name) { return SelectByText(page.rows[static_cast<std::size_t>(channel)].sensors, name); }
  void Pick(int channel, const std::string& name) {
    TMMESSEN_CBSENSOR_CBN_SELCHANGE(channel, Entry(channel, name), page, lists, cache);
  }
  ChannelRow& Row(int channel) { return page.rows[static_cast<std::size_t>(channel)]; }

  SensorCache cache;
  ChannelPage page;
  ChannelWorkingLists lists;
  StationRecord station;
};

TEST_F(ChannelPageTest, ShowingAndReadingRows) {
  station.SetSensorName(0, "regen");  // letter case is ignored
  station.SetSensorName(1, "Verschwunden");  // no longer in the sensor file
  station.SetSensorName(9, "Wind");
  // Interval code 5 shows as list entry 2 and reads back as 5.
  station.SetIntervalCode(9, 5);
  station.SetExtraChannel(9, 2);
  // Warm-up 255 is the permanent entry 49 and 30 s is entry 28 (30 - 2); 0 falls onto entry 0,
  // which reads back as 2 s.
  station.SetWarmUp(9, 0);
  station.SetWarmUp(10, 255);
  station.SetWarmUp(11, 30);
  station.SetVectorPartner(9, 30);
  station.SetVectorPartner(10, 9);
  station.SetSingleValues(1);
  station.SetEmkTable(11, 12.5f);
  ShowChannelRows(station, cache, page, lists);

  // Entry 0 is "---": a name missing from the cache shows as no sensor, while "regen" finds
  // "Regen" and is written back in the cache's spelling.
  EXPECT_EQ(Row(0).sensor, 1);
  EXPECT_EQ(Row(1).sensor, 0);
  EXPECT_EQ(Row(9).interval, 2);
  EXPECT_EQ(Row(9).extraChannel, 2);
  EXPECT_EQ(Row(9).warmUp, 0);
  EXPECT_EQ(Row(10).warmUp, 49);
  EXPECT_EQ(Row(11).warmUp, 28);
  EXPECT_EQ(lists.vectorPartner[9], 0);
  EXPECT_EQ(station.VectorPartner(9), 0);  // above 24: none, in the record too
  EXPECT_EQ(lists.vectorPartner[10], 9);
  EXPECT_TRUE(page.singleValues);
  EXPECT_FLOAT_EQ(lists.sensitivity[11], 12.5f);
  EXPECT_TRUE(Row(9).detailsShown);  // a vector mean

  // ReadChannelRows writes into a fresh record, so every value checked below comes from the page
  // and the lists, not from station.
  StationRecord back;
  ReadChannelRows(page, lists, back);
  EXPECT_EQ(back.SensorName(0), "Regen");
  EXPECT_EQ(back.SensorName(1), "---");
  EXPECT_EQ(back.WarmUp(9), 2);
  EXPECT_EQ(back.WarmUp(10), 255);
  EXPECT_EQ(back.WarmUp(11), 30);
  EXPECT_EQ(back.IntervalCode(9), 5);
  EXPECT_EQ(back.ExtraChannel(9), 2);
  // Channel 0 has no lists: 2, 255 and 1.
  EXPECT_EQ(back.IntervalCode(0), 2);
  EXPECT_EQ(back.ExtraChannel(0), 255);
  EXPECT_EQ(back.WarmUp(0), 1);
  EXPECT_EQ(back.VectorPartner(10), 9);
  EXPECT_EQ(back.SingleValues(), 1);
  EXPECT_FLOAT_EQ(back.EmkTable(11), 12.5f);
}

// Each type enables Reed plus its modules: type 0 none, type 1 module I (channels 1 to 12), type 2
// both. A disabled row loses its display name and warm-up entry; an enabled row keeps them. Rows
// are refilled before each type, so one case does not carry over.
TEST_F(ChannelPageTest, StationTypeEnablesItsModules) {
  struct Case { int type; int lastEnabled; };
  for (const Case& c : {Case{0, 0}, Case{1, 12}, Case{2, 24}}) {
    for (int ch = 1; ch <= 24; ++ch) {
      Row(ch).sensor = 0;
      Row(ch).lcdName = "X";
      Row(ch).interval = Row(ch).extraChannel = Row(ch).warmUp = 2;
    }
    ApplyStationTypeRule(c.type, page);
    EXPECT_TRUE(Row(0).enabled);
    for (int ch = 1; ch <= 24; ++ch) {
      const bool enabled = ch <= c.lastEnabled;
      EXPECT_EQ(Row(ch).enabled, enabled) << c.type << " " << ch;
      EXPECT_EQ(Row(ch).lcdName, enabled ? "X" : "") << c.type << " " << ch;
      EXPECT_EQ(Row(ch).warmUp, enabled ? 2 : 0) << c.type << " " << ch;
    }
  }
}

// Picking fills an empty or "---" display name with the sensor's short name but keeps a typed one.
// Pyrano (type 4) on an analog input raises the sensitivity flag of its entry, and Wind
// (processing 2) on a digital input leads to the vector partner dialog.
TEST_F(ChannelPageTest, PickingASensorFillsTheDisplayNameAndTheDetails) {
  Row(15).lcdName = "";
  Pick(15, "Pyrano");  // "A 3" of module II
  EXPECT_EQ(Row(15).lcdName, "GS");
  EXPECT_TRUE(Row(15).detailsShown);
  EXPECT_EQ(lists.sensitivityFlag[11], 1);
  EXPECT_EQ(DetailsDialogOf(15, lists), DetailsDialog::Sensitivity);

  Row(9).lcdName = "Eigener";
  Pick(9, "Wind");
  EXPECT_EQ(Row(9).lcdName, "Eigener");  // a typed name is kept
  EXPECT_TRUE(Row(9).detailsShown);
  EXPECT_EQ(DetailsDialogOf(9, lists), DetailsDialog::VectorPartner);

  Row(3).lcdName = "---";
  Pick(3, "Temp");
  EXPECT_EQ(Row(3).lcdName, "LT");
  EXPECT_FALSE(Row(3).detailsShown);

  lists.vectorPartner[9] = 10;
  Row(9).interval = Row(9).extraChannel = Row(9).warmUp = 3;
  // Index 0 is "---": choosing no sensor clears the name, the details button, the vector partner
  // and all three row lists.
  TMMESSEN_CBSENSOR_CBN_SELCHANGE(9, 0, page, lists, cache);
  EXPECT_EQ(Row(9).lcdName, "");
  EXPECT_FALSE(Row(9).detailsShown);
  EXPECT_EQ(lists.vectorPartner[9], 0);
  EXPECT_EQ(Row(9).interval + Row(9).extraChannel + Row(9).warmUp, 0);

  Pick(15, "Temp");  // an ordinary sensor on the pyranometer input clears its flag
  EXPECT_EQ(lists.sensitivityFlag[11], 0);
  EXPECT_FALSE(Row(15).detailsShown);
}

// Set_Detail decides per row from the picked sensor and the flag. Channel 13 shows details through
// sensitivity flag 9, although Temp alone does not need them. Channel 14's flag counts for nothing
// without a sensor.
TEST_F(ChannelPageTest, SetDetailFollowsPicksAndFlags) {
  Row(10).sensor = Entry(10, "Windgeschw");
  Row(13).sensor = Entry(13, "Temp");
  lists.sensitivityFlag[9] = 1;
  Row(14).sensor = 0;
  lists.sensitivityFlag[10] = 1;
  Set_Detail(page, lists, cache);
  EXPECT_TRUE(Row(10).detailsShown);
  EXPECT_TRUE(Row(13).detailsShown);
  EXPECT_FALSE(Row(14).detailsShown);  // no sensor picked
}

// The partner list has one entry per channel 0 to 24. Choosing the channel itself, or any channel
// holding the same definition, is refused with a stop message and leaves the partner at 0.
TEST_F(ChannelPageTest, VectorPartnerDialogRefusesTheSensorItself) {
  test::ScriptedFrontEnd ui;
  const Language german{fs::temp_directory_path(), fs::path{}};
  Row(9).sensor = Entry(9, "Wind");
  Row(10).sensor = Entry(10, "Windgeschw");
  Row(21).sensor = Entry(21, "Wind");  // the same definition on another channel
  // OpenVectorPartnerDialog sees only the lists, so the rows' picks must be read into them before
  // it opens.
  Read_KanalBelegung(page, lists);
  VectorPartnerDialog dialog = OpenVectorPartnerDialog(lists, 9);
  EXPECT_EQ(dialog.sensor, "Wind");
  ASSERT_EQ(dialog.partners.size(), 25u);
  EXPECT_EQ(dialog.partners[10], "Windgeschw");

  for (int refused : {9, 21}) {
    dialog.position = refused;
    EXPECT_FALSE(VectorPartnerOk(dialog, lists, ui, german));
  }
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "Ein Sensor kann nicht mit sich selbst vektoriell verknüpft werden!\r\n");
  EXPECT_EQ(ui.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(lists.vectorPartner[9], 0);

  dialog.position = 10;
  EXPECT_TRUE(VectorPartnerOk(dialog, lists, ui, german));
  EXPECT_EQ(lists.vectorPartner[9], 10);
  dialog.position = 5;  // "---"
  EXPECT_TRUE(VectorPartnerOk(dialog, lists, ui, german));
  EXPECT_EQ(lists.vectorPartner[9], 0);
}

// The dialog text shows the entry with four decimals; blanks around the typed value are ignored,
// and a channel without a sensitivity entry gives an empty text.
TEST_F(ChannelPageTest, SensitivityDialog) {
  lists.sensitivity[11] = 12.5f;
  EXPECT_EQ(OpenSensitivityDialog(lists, 15), "12.5000");
  SensitivityOk(" 7.25 ", lists, 15);
  EXPECT_FLOAT_EQ(lists.sensitivity[11], 7.25f);
  EXPECT_EQ(OpenSensitivityDialog(lists, 9), "");  // not an analog input
}

}  // namespace
}  // namespace kelmos
