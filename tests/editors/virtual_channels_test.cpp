/*
 * Unit tests for the virtual channel dialog model. OpenVirtualDialog builds a VirtualDialog from
 * one virtual channel of a working StationRecord. ApplyFormulaLayout decides which operand labels,
 * constants and free formula are shown. VirtualDialogOk or VirtualDialogErase then write the
 * dialog back into the record and the VirtualPage names. The VirtualTest fixture names virtual
 * channel 0 and two physical channels and sets everything else to ---, so the operand entry texts
 * are known.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/language.h"
#include "model/virtual_channels.h"
#include "model/vocabulary.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

class VirtualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every physical channel starts as ---, so only channels 1 and 2 carry names in the operand
    // list.
    for (int c = 0; c < kPhysicalChannels; ++c) lists.channelNames[static_cast<std::size_t>(c)] = "---";
    lists.channelNames[1] = "Temp";
    lists.channelNames[2] = "Feuchte";
    working.SetVirtualName(0, "Taupunkt alt");
    for (int j = 1; j < kVirtualChannels; ++j) working.SetVirtualName(j, "---");
  }
  // Open always reads the fixture's working record, so reopening after Ok shows what was stored.
  VirtualDialog Open(int index) { return OpenVirtualDialog(working, index, lists, vocabulary, german); }

  Language german{fs::temp_directory_path(), fs::path{}};
  Vocabulary vocabulary = Init_Global_Array(german);
  ChannelWorkingLists lists;
  StationRecord working;
  VirtualPage page;
};

// Each caption pairs 25 plus the index with the index plus one. The expected text for index 4 has
// no blank before the slash.
TEST(VirtualRows, Captions) {
  EXPECT_EQ(VirtualRowCaption(0), "25 / 1");
  EXPECT_EQ(VirtualRowCaption(4), "29/ 5");
  EXPECT_EQ(VirtualRowCaption(9), "34 / 10");
}

TEST(VirtualRows, FormulaKeys) {
  // Accepted keys include digits, #, the arithmetic signs, parentheses, the decimal point, blank
  // and backspace. Letters, comma, caret, equals sign and quote are refused.
  for (char32_t key : std::u32string(U"#0*2+#5-(#1/3.5) \b")) EXPECT_TRUE(AcceptFormulaKey(key)) << static_cast<std::uint32_t>(key);
  for (char32_t key : std::u32string(U"aZ,^=\"")) EXPECT_FALSE(AcceptFormulaKey(key)) << static_cast<std::uint32_t>(key);
}

// Formula 0 is the free formula, with five generic operands, the constants and the free text.
// Codes 1 to 4 show two or three named operands and hide the rest.
TEST_F(VirtualTest, FormulaLayouts) {
  struct Case { int code; std::vector<std::string> labels; bool free; };
  const Case cases[] = {
      {0, {"Sensor #0", "Sensor #1", "Sensor #2", "Sensor #3", "Sensor #4"}, true},
      {1, {"Trockentemperatur", "Feuchttemperatur", "Luftdruck"}, false},
      {2, {"Trockentemperatur", "Feuchttemperatur", "Luftdruck"}, false},
      {3, {"Trockentemperatur", "relative Feuchte"}, false},
      {4, {"Trockentemperatur", "Taupunkttemperatur"}, false},
  };
  for (const Case& c : cases) {
    VirtualDialog d = Open(0);
    d.formula = c.code;
    ApplyFormulaLayout(d, vocabulary, german);
    std::vector<std::string> shown;
    for (const OperandControl& o : d.operands) {
      if (o.shown) shown.push_back(o.label);
    }
    EXPECT_EQ(shown, c.labels) << c.code;
    EXPECT_EQ(d.constantsShown, c.free) << c.code;
    EXPECT_EQ(d.freeFormulaShown, c.free) << c.code;
  }
}

TEST_F(VirtualTest, OkStoresEveryControlAndNamesTheChannelByItsDesignation) {
  VirtualDialog d = Open(3);
  // The 35 operand entries are the physical channels followed by the ten virtual ones, with
  // virtual channel 1 at position 25.
  ASSERT_EQ(d.operandEntries.size(), 35u);
  EXPECT_EQ(d.operandEntries[1], "Temp");
  EXPECT_EQ(d.operandEntries[25], "Taupunkt alt");  // position 25: virtual channel 1
  d.designation = "Taupunkt";
  d.shortName = "TP";
  d.unit = "°C";
  d.decimals = 1;
  d.pcType = SelectByText(d.pcTypes, "Taupunkt");
  d.formula = 3;
  d.operands[0].position = 1;
  d.operands[1].position = 2;
  d.operands[3].position = 25;  // hidden by formula 3, stored all the same
  d.constants[2] = "1.5";
  // A 200-character free formula, stored cut to 128 characters below.
  d.freeFormula = std::string(200, '1');
  ApplyFormulaLayout(d, vocabulary, german);
  VirtualDialogOk(d, working, page, vocabulary);

  // Ok names the channel by its designation, replacing the old name in both the record and
  // page.names.
  EXPECT_EQ(working.VirtualName(3), "Taupunkt");
  EXPECT_EQ(working.VirtualDesignation(3), "Taupunkt");
  EXPECT_EQ(page.names[3], "Taupunkt");
  EXPECT_EQ(working.VirtualShortName(3), "TP");
  EXPECT_EQ(working.VirtualUnit(3), "°C");
  // The PC type picked by its text is stored as its code.
  EXPECT_EQ(working.VirtualPcTypeCode(3), "D");
  EXPECT_EQ(working.VirtualDecimals(3), 1);
  const VirtualFormula f = working.VirtualFormula(3);
  EXPECT_EQ(f.FormulaCode(), 3);
  EXPECT_EQ(f.OperandSensor(0), 1);
  EXPECT_EQ(f.OperandSensor(1), 2);
  EXPECT_EQ(f.OperandSensor(3), 25);
  EXPECT_FLOAT_EQ(f.Constant(2), 1.5f);
  EXPECT_EQ(f.FreeFormula(), std::string(128, '1'));

  const VirtualDialog again = Open(3);
  // On reopening, constants are shown with five decimals.
  EXPECT_EQ(again.constants[2], "1.50000");
  EXPECT_EQ(EntryText(again.pcTypes, again.pcType), "Taupunkt");
  EXPECT_EQ(again.operands[3].position, 25);
}

TEST_F(VirtualTest, EraseLeavesTheChannelUndefined) {
  VirtualDialog d = Open(0);
  VirtualFormula f;
  f.SetOperandSensor(0, 4);
  f.SetConstant(0, 2.0f);
  f.SetFormulaCode(1);
  f.SetFreeFormula("#0*2");
  working.SetVirtualFormula(0, f);
  working.SetVirtualShortName(0, "TP");
  working.SetVirtualPcTypeCode(0, "D");
  d = Open(0);
  VirtualDialogErase(d, working, page, vocabulary, german);
  EXPECT_EQ(working.VirtualName(0), "---");
  EXPECT_EQ(working.VirtualDesignation(0), "---");
  EXPECT_EQ(working.VirtualShortName(0), "");
  EXPECT_EQ(working.VirtualUnit(0), "---");
  EXPECT_EQ(working.VirtualPcTypeCode(0), "-");
  const VirtualFormula erased = working.VirtualFormula(0);
  EXPECT_EQ(erased.OperandSensor(0), 0);
  EXPECT_FLOAT_EQ(erased.Constant(0), 0.0f);
  EXPECT_EQ(erased.FormulaCode(), 0);
  EXPECT_EQ(erased.FreeFormula(), "");
  EXPECT_EQ(page.names[0], "---");
  EXPECT_EQ(d.constants[0], "0.0");
  EXPECT_EQ(d.designation, "---");
  EXPECT_TRUE(d.freeFormulaShown);
}

// Only virtual names and formulas are copied; the target's single values and sensor names stay at
// their defaults.
TEST(VirtualBlocks, CopiedWholeAndNothingElse) {
  StationRecord from, to;
  from.SetVirtualName(9, "Feuchte");
  from.SetVirtualFormula(9, VirtualFormula{});
  from.SetSingleValues(1);
  from.SetSensorName(24, "Wind");
  CopyVirtualBlocks(from, to);
  EXPECT_EQ(to.VirtualName(9), "Feuchte");
  EXPECT_EQ(to.SingleValues(), 0);
  EXPECT_EQ(to.SensorName(24), "");
}

}  // namespace
}  // namespace kelmos
