// The measurement file viewer: separators recognised from the header, decimal commas,
// special codes by name, the field limit, odd and empty files, cancel during a load; the
// same file as rows of texts (kelmos data view) and as columns (the viewer's window).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/csv_columns.h"
#include "data/csv_reader.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Fixture giving each test its own directory, named with the process id and the test's name.
class CsvReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelmos_csv_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run are removed before the directory is made.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Bytes go in unchanged; binary mode keeps CR LF and Windows-1252 bytes as given.
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path file = dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // Loads through ML_Load_CSV and checks that the load left the busy and cancel flags cleared,
  // which every test below relies on.
  CsvTable Load(const fs::path& file) {
    CsvTable table = ML_Load_CSV(t.rt, file);
    EXPECT_FALSE(t.flags.FileBusy.load());
    EXPECT_FALSE(t.flags.CancelRequested.load());
    return table;
  }

  fs::path dir;
  // The runtime given to the reader, holding the flags, the debug lines and the count of window
  // pumps.
  TestRuntime t;
};

TEST_F(CsvReaderTest, SemicolonHeaderMeansDecimalCommaAndCodesShowByName) {
  // Quoted fields joined by ";" in the header pick ";" between fields and "," as the decimal sign,
  // which rows show as ".".
  const fs::path file = Write("CF.CSV",
                              "Station Nord    0007\r\n"
                              "\"Datum\";\"Zeit\";\"Temp\";\"Regen\";\"Wind Max.\"\r\n"
                              "\"01.03.2024\";\"10:10:00\";12,5;9999951;,75\r\n"
                              "\"01.03.2024\";\"10:20:00\";-3,25;9999923;1,5E+3\r\n"
                              "\"01.03.2024\";\"10:30:00\";9999901;9999950;9999900\r\n");
  const CsvTable table = Load(file);
  // The table keeps the path it was loaded from as text.
  EXPECT_EQ(table.fileName, file.string());
  EXPECT_EQ(table.stationLine, "Station Nord    0007");
  EXPECT_EQ(table.fieldSeparator, ";");
  EXPECT_EQ(table.decimalSeparator, ",");
  EXPECT_EQ(table.columns, (Row{"Datum", "Zeit", "Temp", "Regen", "Wind Max."}));
  ASSERT_EQ(table.rows.size(), 3U);
  // 9999951 shows as Power_On, and ",75" becomes ".75" with no leading zero added.
  EXPECT_EQ(table.rows[0], (Row{"01.03.2024", "10:10:00", "12.5", "Power_On", ".75"}));
  // 9999923 shows as Ch-Off; the exponent form keeps its letter and sign.
  EXPECT_EQ(table.rows[1], (Row{"01.03.2024", "10:20:00", "-3.25", "Ch-Off", "1.5E+3"}));
  // A code without a name shows its number; the threshold itself is a plain number.
  EXPECT_EQ(table.rows[2], (Row{"01.03.2024", "10:30:00", "Open-Ch", "? 9999950 ?", "9999900"}));
  // Codes and comma numbers are no errors, so no debug line is written.
  EXPECT_TRUE(t.debugLines.empty());
}

TEST_F(CsvReaderTest, CommaHeaderKeepsPointsAndDropsTheQuotes) {
  // Quoted fields joined by "," pick "," between fields and "." as the decimal sign; the quotes
  // around each field are dropped.
  const CsvTable table = Load(Write("A.CSV",
                                    "Alpha    0001\n"
                                    "\"Datum\",\"Zeit\",\"Temp\",\"Temp Min.\",\"Temp Max.\"\n"
                                    "\"29.02.2024\",\"24:00:00\",2.9,2.7,3.1\n"
                                    "\"01.03.2024\",\"00:10:00\",9999919,2.75,9999922\n"));
  EXPECT_EQ(table.fieldSeparator, ",");
  EXPECT_EQ(table.decimalSeparator, ".");
  EXPECT_EQ(table.columns, (Row{"Datum", "Zeit", "Temp", "Temp Min.", "Temp Max."}));
  ASSERT_EQ(table.rows.size(), 2U);
  // "24:00:00" stays as written; rows do not turn it into the next day.
  EXPECT_EQ(table.rows[0], (Row{"29.02.2024", "24:00:00", "2.9", "2.7", "3.1"}));
  // 9999919 shows as No-Value and 9999922 as Ov-Range; 2.75 between them is a plain number.
  EXPECT_EQ(table.rows[1], (Row{"01.03.2024", "00:10:00", "No-Value", "2.75", "Ov-Range"}));
}

TEST_F(CsvReaderTest, SemicolonPatternWinsOverCommaPattern) {
  // This header holds both patterns, and the ";" one decides.
  const CsvTable table = Load(Write("B.CSV",
                                    "Beta    0002\r\n"
                                    "\"Datum\",\"Zeit\";\"Wert\"\r\n"
                                    "1,5;2,25\r\n"));
  EXPECT_EQ(table.fieldSeparator, ";");
  EXPECT_EQ(table.decimalSeparator, ",");
  // Split only at ";", the first title keeps its comma, with all its quotes removed: "Datum,Zeit".
  EXPECT_EQ(table.columns, (Row{"Datum,Zeit", "Wert"}));
  ASSERT_EQ(table.rows.size(), 1U);
  // Decimal commas become points in every field.
  EXPECT_EQ(table.rows[0], (Row{"1.5", "2.25"}));
}

TEST_F(CsvReaderTest, HeaderWithoutEitherPatternSplitsAtCommasWithoutReplacement) {
  // The header fields here are unquoted, so neither pattern matches.
  const CsvTable table = Load(Write("C.CSV",
                                    "Gamma    0003\r\n"
                                    "Datum;Zeit;Wert\r\n"
                                    "12,5;7\r\n"
                                    "nonsense without separators\r\n"
                                    "\r\n"));
  // With no pattern found, both separators are empty.
  EXPECT_EQ(table.fieldSeparator, "");
  EXPECT_EQ(table.decimalSeparator, "");
  // Without a pattern, lines split at commas only, so a semicolon header stays one title.
  EXPECT_EQ(table.columns, (Row{"Datum;Zeit;Wert"}));
  ASSERT_EQ(table.rows.size(), 3U);
  // "12,5;7" splits at its comma, and the comma is not read as a decimal sign.
  EXPECT_EQ(table.rows[0], (Row{"12", "5;7"}));
  EXPECT_EQ(table.rows[1], (Row{"nonsense without separators"}));
  // The empty last line is one row with one empty field; nothing follows the final CR LF, so no
  // further row is made.
  EXPECT_EQ(table.rows[2], (Row{""}));
}

TEST_F(CsvReaderTest, MalformedLinesAreShownAsTheyStand) {
  const CsvTable table = Load(Write("D.CSV",
                                    "Delta    0004\r\n"
                                    "\"Datum\";\"Zeit\";\"Temp\"\r\n"
                                    "\"01.03.2024;\"10:10:00\"\r\n"   // a quote missing: still split at ";"
                                    "abc;;12,5;99999520;x9999951\r\n"  // more fields than columns, text, empty
                                    "\"\"\"\";9999951,0\r\n"));
  ASSERT_EQ(table.rows.size(), 3U);
  // The stray quote does not stop the split at ";"; this row has two fields, fewer than the
  // columns.
  EXPECT_EQ(table.rows[0], (Row{"01.03.2024", "10:10:00"}));
  // Rows keep fields past the header; 99999520 is shown in the same "? ... ?" frame as a code
  // without a name, and "x9999951" stays text.
  EXPECT_EQ(table.rows[1], (Row{"abc", "", "12.5", "? 99999520 ?", "x9999951"}));
  // A field of four quotes comes out empty, and "9999951,0" reads as the code once its comma is a
  // point.
  EXPECT_EQ(table.rows[2], (Row{"", "Power_On"}));
}

// 140 fields are written, and the 137th field takes the rest of the line with its separators kept.
TEST_F(CsvReaderTest, ALineHoldsAtMost137Fields) {
  std::string header = "\"F1\"";
  std::string line = "1";
  for (int i = 2; i <= 140; ++i) {
    header += ",\"F" + std::to_string(i) + "\"";
    line += "," + std::to_string(i);
  }
  const CsvTable table = Load(Write("E.CSV", "Eps    0005\r\n" + header + "\r\n" + line + "\r\n"));
  ASSERT_EQ(table.columns.size(), 137U);
  EXPECT_EQ(table.columns[135], "F136");
  // Titles 137 to 140 stay in one title, quotes removed, joined by commas.
  EXPECT_EQ(table.columns[136], "F137,F138,F139,F140");
  ASSERT_EQ(table.rows.size(), 1U);
  ASSERT_EQ(table.rows[0].size(), 137U);
  // The last kept field of the data line holds 137 to 140 as written.
  EXPECT_EQ(table.rows[0][136], "137,138,139,140");
}

TEST_F(CsvReaderTest, WindowsTextsAreShownAsUtf8) {
  const CsvTable table = Load(Write("F.CSV",
                                    "M\xFCnchen    0006\r\n"
                                    "\"Datum\";\"Zeit\";\"Temp Au\xDF" "en\"\r\n"));
  // The Windows-1252 bytes 0xFC and 0xDF come back as UTF-8 ü and ß.
  EXPECT_EQ(table.stationLine, "München    0006");
  EXPECT_EQ(table.columns, (Row{"Datum", "Zeit", "Temp Außen"}));
  // A header without data lines gives no rows.
  EXPECT_TRUE(table.rows.empty());
}

TEST_F(CsvReaderTest, EmptyAndShortFilesGiveAnEmptyTable) {
  // An empty file has no station line, no titles and no rows.
  const CsvTable empty = Load(Write("EMPTY.CSV", ""));
  EXPECT_EQ(empty.stationLine, "");
  EXPECT_TRUE(empty.columns.empty());
  EXPECT_TRUE(empty.rows.empty());

  // With only the station line there is no header, so there are no columns.
  const CsvTable stationOnly = Load(Write("ONE.CSV", "Station Nord    0007\r\n"));
  EXPECT_EQ(stationOnly.stationLine, "Station Nord    0007");
  EXPECT_TRUE(stationOnly.columns.empty());
  EXPECT_TRUE(stationOnly.rows.empty());
  // Neither short file counts as an error.
  EXPECT_TRUE(t.debugLines.empty());
}

TEST_F(CsvReaderTest, AMissingFileIsARuntimeErrorLineAndAnEmptyTable) {
  // A missing file still gives a table that names it, with no titles and no rows.
  const CsvTable table = Load(dir / "MISSING.CSV");
  EXPECT_EQ(table.fileName, (dir / "MISSING.CSV").string());
  EXPECT_TRUE(table.columns.empty());
  EXPECT_TRUE(table.rows.empty());
  ASSERT_EQ(t.debugLines.size(), 1U);
  // Error 53 is reported as one debug line in exactly this form.
  EXPECT_EQ(t.debugLines[0], "***  Runtime Error : 53 in KELMOS_Cmd   procedure: ML_Load_CSV");
}

TEST_F(CsvReaderTest, CancelStopsAfterTheCurrentLine) {
  const fs::path file = Write("G.CSV",
                              "Eta    0008\r\n"
                              "\"Datum\",\"Zeit\",\"T\"\r\n"
                              "\"01.03.2024\",\"10:10:00\",1.0\r\n"
                              "\"01.03.2024\",\"10:20:00\",2.0\r\n"
                              "\"01.03.2024\",\"10:30:00\",3.0\r\n");
  // Cancel is set before the load, so only the first data line is read before the reader stops;
  // Load then checks that the flag was cleared.
  t.flags.CancelRequested = true;
  const CsvTable table = Load(file);
  ASSERT_EQ(table.rows.size(), 1U);
  EXPECT_EQ(table.rows[0], (Row{"01.03.2024", "10:10:00", "1.0"}));
}

TEST_F(CsvReaderTest, LongFilesAreReadWholeAndKeepTheWindowAlive) {
  // 10,000 data lines, more than one read block: every line once, the window's messages
  // let through after lines 4,096 and 8,192.
  constexpr int kLines = 10000;
  // Each data line ends in "i,5", which rows show as "i.5".
  std::string bytes = "Lang    0010\r\n\"Datum\";\"Zeit\";\"Nr\"\r\n";
  for (int i = 0; i < kLines; ++i) bytes += "\"01.03.2024\";\"10:10:00\";" + std::to_string(i) + ",5\r\n";
  const fs::path file = Write("L.CSV", bytes);
  const CsvTable table = Load(file);
  ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(kLines));
  for (std::size_t i = 0; i < table.rows.size(); ++i)
    ASSERT_EQ(table.rows[i], (Row{"01.03.2024", "10:10:00", std::to_string(i) + ".5"})) << i;
  // 10,000 lines pass 4,096 and 8,192 once each, giving two pumps.
  EXPECT_EQ(t.ui.pumps, 2);

  // The columnar loader reads the same file and pumps twice more, making four in all.
  const CsvColumns columns = LoadCsvColumns(t.rt, file);
  ASSERT_EQ(columns.rows, static_cast<std::size_t>(kLines));
  // "9999,5" is 9999.5, exact in a double, so plain equality holds.
  EXPECT_EQ(columns.columns[2].Value(kLines - 1), 9999.5);
  EXPECT_EQ(columns.columns[0].Text(kLines - 1), "01.03.2024");
  EXPECT_EQ(t.ui.pumps, 4);
}

// A column's cells as the viewer shows them.
Texts ColumnTexts(const CsvColumn& column) {
  Texts texts;
  for (std::size_t row = 0; row < column.Size(); ++row) texts.push_back(column.Text(row));
  return texts;
}

// The columnar form of the viewer: the same cells as the row table, numbers kept as values
// with special codes and empty cells as gaps, columns that turn out to be text.
TEST_F(CsvReaderTest, DecimalCommaFileShowsItsCellsWithNamesForCodes) {
  // The same file as for the rows, read into columns: separators come from the header, and cells
  // show as the row table shows them.
  const CsvColumns table = LoadCsvColumns(t.rt, Write("CF.CSV",
                                                      "Station Nord    0007\r\n"
                                                      "\"Datum\";\"Zeit\";\"Temp\";\"Regen\";\"Wind Max.\"\r\n"
                                                      "\"01.03.2024\";\"10:10:00\";12,5;9999951;,75\r\n"
                                                      "\"01.03.2024\";\"10:20:00\";-3,25;9999923;1,5E+3\r\n"
                                                      "\"01.03.2024\";\"10:30:00\";9999901;;9999900\r\n"));
  EXPECT_EQ(table.stationLine, "Station Nord    0007");
  EXPECT_EQ(table.fieldSeparator, ";");
  EXPECT_EQ(table.decimalSeparator, ",");
  EXPECT_EQ(table.rows, 3U);
  ASSERT_EQ(table.columns.size(), 5U);
  const Texts titles{"Datum", "Zeit", "Temp", "Regen", "Wind Max."};
  // Named codes show their names, the empty cell shows nothing, and 9999900 stays a number.
  const std::vector<Texts> cells{
      {"01.03.2024", "01.03.2024", "01.03.2024"},
      {"10:10:00", "10:20:00", "10:30:00"},
      {"12.5", "-3.25", "Open-Ch"},
      {"Power_On", "Ch-Off", ""},
      {".75", "1.5E+3", "9999900"},
  };
  // "1,5E+3" is no plain number, so the "Wind Max." column turns to text; the date and time
  // columns are text from their first cell.
  const std::vector<bool> numeric{false, false, true, true, false};
  for (std::size_t k = 0; k < titles.size(); ++k) {
    SCOPED_TRACE(titles[k]);
    EXPECT_EQ(table.columns[k].Title(), titles[k]);
    EXPECT_EQ(ColumnTexts(table.columns[k]), cells[k]);
    EXPECT_EQ(table.columns[k].Numeric(), numeric[k]);
  }
  // Numbers as values; a special code and an empty cell are gaps, never 9999951.
  const CsvColumn& temp = table.columns[2];
  EXPECT_DOUBLE_EQ(temp.Value(0), 12.5);
  EXPECT_DOUBLE_EQ(temp.Value(1), -3.25);
  // The code gives NaN and is marked special; -3.25 is a plain value.
  EXPECT_TRUE(std::isnan(temp.Value(2)));
  EXPECT_TRUE(temp.Special(2));
  EXPECT_FALSE(temp.Special(1));
  const CsvColumn& rain = table.columns[3];
  EXPECT_TRUE(rain.Special(0));
  EXPECT_TRUE(std::isnan(rain.Value(0)));
  EXPECT_FALSE(rain.Special(2));
  // The empty cell gives NaN too but is not marked special, which tells the two gaps apart.
  EXPECT_TRUE(std::isnan(rain.Value(2)));
  // The load ends with the busy flag cleared and no error reported.
  EXPECT_FALSE(t.flags.FileBusy.load());
  EXPECT_TRUE(t.debugLines.empty());
}

// Numbers keep the exact form of their text: leading zeros before the point or not,
// trailing zeros, a minus zero.
TEST_F(CsvReaderTest, NumbersShowAsTheyStandInTheFile) {
  const CsvColumns table = LoadCsvColumns(t.rt, Write("N.CSV",
                                                      "N    0001\n"
                                                      "\"Datum\",\"Zeit\",\"A\",\"B\"\n"
                                                      "\"x\",\"y\",-.25,0.50\n"
                                                      "\"x\",\"y\",7,-0\n"
                                                      "\"x\",\"y\",123456.789,100\n"
                                                      "\"x\",\"y\",9999951.0,.000001\n"));
  ASSERT_EQ(table.columns.size(), 4U);
  EXPECT_TRUE(table.columns[2].Numeric());
  EXPECT_TRUE(table.columns[3].Numeric());
  // "9999951.0", with its point and zero, is still the code and shows as Power_On.
  EXPECT_EQ(ColumnTexts(table.columns[2]), (Texts{"-.25", "7", "123456.789", "Power_On"}));
  // Texts stand as written: "0.50" keeps its trailing zero and "-0" its sign.
  EXPECT_EQ(ColumnTexts(table.columns[3]), (Texts{"0.50", "-0", "100", ".000001"}));
  // The value comes from the text, so "0.50" gives 0.5.
  EXPECT_DOUBLE_EQ(table.columns[3].Value(0), 0.5);
  EXPECT_DOUBLE_EQ(table.columns[3].Value(3), 0.000001);
}

// A column becomes text at its first cell that is no plain number; the cells before keep
// their texts. Short lines leave empty cells; fields beyond the header are not kept.
TEST_F(CsvReaderTest, ColumnsTurnToTextAndShortLinesLeaveEmptyCells) {
  const CsvColumns table = LoadCsvColumns(t.rt, Write("T.CSV",
                                                      "T    0002\r\n"
                                                      "\"Datum\";\"Zeit\";\"Temp\"\r\n"
                                                      "a;-,5;0,50\r\n"
                                                      "b;007\r\n"
                                                      "c;9999951;1,0;x;y\r\n"));
  ASSERT_EQ(table.columns.size(), 3U);
  // Column 1 turns to text at "007", whose leading zeros make it no plain number; "-.5" above
  // keeps the text it had, and the code below still shows by name.
  EXPECT_FALSE(table.columns[1].Numeric());
  EXPECT_EQ(ColumnTexts(table.columns[1]), (Texts{"-.5", "007", "Power_On"}));
  EXPECT_TRUE(table.columns[2].Numeric());
  // Row b has only two fields, so its third cell is empty; row c's x and y lie past the header and
  // are dropped.
  EXPECT_EQ(ColumnTexts(table.columns[2]), (Texts{"0.50", "", "1.0"}));
  EXPECT_TRUE(std::isnan(table.columns[2].Value(1)));
  // A column that turned to text has no values at all, even where a cell reads as a number.
  EXPECT_TRUE(std::isnan(table.columns[1].Value(0)));
}

// Every cell as the table of row texts (kelmos data view) shows it.
TEST_F(CsvReaderTest, CellsAreTheRowTableCells) {
  // Four files covering a comma header, broken lines, a header with neither pattern, and a station
  // line only.
  const char* const files[] = {
      "A    0001\n\"Datum\",\"Zeit\",\"Temp\",\"Temp Min.\",\"Temp Max.\"\n"
      "\"29.02.2024\",\"24:00:00\",2.9,2.7,3.1\n\"01.03.2024\",\"00:10:00\",9999919,2.75,9999922\n",
      "D    0004\r\n\"Datum\";\"Zeit\";\"Temp\"\r\n\"01.03.2024;\"10:10:00\"\r\n"
      "abc;;12,5;99999520;x9999951\r\n\"\"\"\";9999951,0\r\n",
      "C    0003\r\nDatum;Zeit;Wert\r\n12,5;7\r\nnonsense\r\n\r\n",
      "S    0009\r\n",
  };
  for (const char* bytes : files) {
    SCOPED_TRACE(bytes);
    const fs::path file = Write("R.CSV", bytes);
    // The same file is read both ways with one runtime, rows first.
    const CsvTable rows = ML_Load_CSV(t.rt, file);
    const CsvColumns columns = LoadCsvColumns(t.rt, file);
    EXPECT_EQ(columns.stationLine, rows.stationLine);
    ASSERT_EQ(columns.columns.size(), rows.columns.size());
    ASSERT_EQ(columns.rows, rows.rows.size());
    for (std::size_t k = 0; k < columns.columns.size(); ++k) {
      EXPECT_EQ(columns.columns[k].Title(), rows.columns[k]);
      // Where a row stops short, the columnar cell must be empty.
      for (std::size_t r = 0; r < columns.rows; ++r)
        EXPECT_EQ(columns.columns[k].Text(r), k < rows.rows[r].size() ? rows.rows[r][k] : "") << r << "/" << k;
    }
  }
}

TEST_F(CsvReaderTest, CancelStopsAfterTheCurrentLineAndAMissingFileIsARuntimeError) {
  // Cancel before loading keeps the first data line; then the load stops and the flag is cleared.
  t.flags.CancelRequested = true;
  const CsvColumns cancelled = LoadCsvColumns(t.rt, Write("G.CSV",
                                                          "Eta    0008\r\n\"Datum\",\"Zeit\",\"T\"\r\n"
                                                          "\"01.03.2024\",\"10:10:00\",1.0\r\n"
                                                          "\"01.03.2024\",\"10:20:00\",2.0\r\n"));
  EXPECT_EQ(cancelled.rows, 1U);
  EXPECT_FALSE(t.flags.CancelRequested.load());

  // A missing file gives no columns and one error line under the row reader's procedure name.
  const CsvColumns missing = LoadCsvColumns(t.rt, dir / "MISSING.CSV");
  EXPECT_TRUE(missing.columns.empty());
  ASSERT_EQ(t.debugLines.size(), 1U);
  EXPECT_EQ(t.debugLines[0], "***  Runtime Error : 53 in KELMOS_Cmd   procedure: ML_Load_CSV");
}

// The viewer's dialog opens a .csv file rather than saving one, with csv as the default extension.
TEST(CsvViewerFileRequest, IsTheOpenDialogOfTheViewer) {
  const FileRequest request = CsvViewerFileRequest();
  EXPECT_EQ(request.title, "Open KELMOS DataFile");
  EXPECT_EQ(request.filter, "KELMOS Data files (*.csv)|*.csv");
  EXPECT_EQ(request.defaultExtension, "csv");
  EXPECT_FALSE(request.save);
}

// Reads the longest number at the start of the text after leading spaces; a text without digits
// gives 0.
TEST(CsvLeadingNumber, ReadsTheNumberAtTheStart) {
  const std::pair<const char*, double> cases[] = {
      {"12.5", 12.5}, {"  -3.25xyz", -3.25}, {".5", 0.5}, {"1.5E+3", 1500.0}, {"2e", 2.0},
      {"24:00:00", 24.0}, {"01.03.2024", 1.03}, {"abc", 0.0}, {"", 0.0}, {"-", 0.0}, {"+.", 0.0},
  };
  // "24:00:00" stops at the colon, "01.03.2024" at its second point, and "2e" drops the "e" that
  // has no digits after it.
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
}

}  // namespace
}  // namespace kelmos::test
