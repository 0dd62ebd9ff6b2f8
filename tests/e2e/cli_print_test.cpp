// kelmos print station: the sheet as a PDF file, read back with pdftotext - every text at
// its place on its page, in German and in English, and the command's usage and refusals.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/ole_date.h"
#include "e2e_env.h"
#include "support/pdf_text.h"

namespace kelmos::e2e {
namespace {

using test::PdfText;
using test::ReadPdf;
using test::TextAt;
using test::Words;

// page counts from 1, and x and y give the position of the text's first word on that page.
struct Expected {
  int page;
  double x, y;  // inches
  std::string text;
};

// A station with all 25 channels assigned; channel 3 a sensor with its document.
StationRecord PrintStation() {
  // The raw codes set here are tied to what the sheet tests expect. For example, station number 42
  // prints as "0042", mean interval 3 as "10 min", COM1 baud 2 as "38400", switch interval 9 as "
  // 25", and run-on minutes 5 as "05".
  StationRecord s;
  s.SetName("Druckstation");
  s.SetStationType(1);
  s.SetStationNumber(42);
  s.SetSerialNumber("SN-0815");
  s.SetLastConfigTime(OleFromCalendar({2024, 3, 5, 14, 7, 9}));
  s.SetOperatingMode(0);
  s.SetMeanInterval(3);
  s.SetCom1Baud(2);
  s.SetCom2Baud(1);
  s.SetSwitchInterval(9);
  s.SetSwitchOnHour(6);
  s.SetSwitchOnMinutes(30);
  s.SetRunOnMinutes(5);
  s.SetSingleValues(1);
  // Every channel gets the sensor "Fuehler i", the LCD name "LCD i", interval code 3 and warm-up
  // 5. The calls after the loop then override single channels.
  for (int i = 0; i < kPhysicalChannels; ++i) {
    s.SetSensorName(i, "Fuehler " + std::to_string(i));
    s.SetLcdName(i, "LCD " + std::to_string(i));
    s.SetIntervalCode(i, 3);
    s.SetWarmUp(i, 5);
  }
  // Channel 3 differs, so its row (y = 1.5 + 0.25*3 = 2.25) shows "10 sec", "2 sec" and the PDF
  // file of sensor "Fuehler 3".
  s.SetIntervalCode(3, 4);
  s.SetWarmUp(3, 2);
  // Channel 13's row at y 4.75 shows E-channel "3" and warm-up "permanent". Its vector partner is
  // channel 1, and channel 14 has 13 as its partner, which gives the two "Vektor" entries at 4.75
  // and 5.0.
  s.SetExtraChannel(13, 3);
  s.SetWarmUp(13, 255);
  s.SetVectorPartner(13, 1);
  s.SetVectorPartner(14, 13);
  s.SetVirtualName(0, "Taupunkt");
  return s;
}

// The sensor names match the station's channel 3 and channel 13 sensors. "Lufttemperatur" is
// filled in completely for the sensor sheet test.
std::vector<SensorRecord> PrintSensors() {
  SensorRecord pt100;
  pt100.SetName("Fuehler 3");
  pt100.SetDocumentFile("pt100");
  SensorRecord vane;
  vane.SetName("Fuehler 13");
  SensorRecord air;
  air.SetName("Lufttemperatur");
  air.SetDesignation("Temperatur 2 m");
  air.SetUnit("°C");
  air.SetDecimals(1);
  air.SetChannelType(1);
  air.SetMeasuringRange(4);
  air.SetScalingType(1);
  air.SetSignalMax(5);
  air.SetValueMin(-40);
  air.SetValueMax(60);
  air.SetScaleA(20);
  air.SetScaleB(-40);
  air.SetLimitMax(12.5f);
  air.SetProcessing(1);
  air.SetMmPerImpulse(0.2f);
  air.SetPcTypeCode("T");
  return {pt100, vane, air};
}

class PrintCommand : public ::testing::Test {
 protected:
  // The station and sensors are imported and the station made current before each test, in a new
  // directory each time.
  void SetUp() override {
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    ImportAndUse(dir_.path(), PrintStation(), PrintSensors());
  }
  RunResult Kelmos(const std::vector<std::string>& args) const { return RunProgram(KelmosArgv(dir_.path(), args)); }
  // Prints the station into a PDF file and reads it back.
  PdfText Print(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"print", "station", "Druckstation", "-o", Pdf()};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult printed = Kelmos(args);
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    return ReadPdf(Pdf());
  }
  // The same file name is used in every test. Each test has its own directory, so a file found
  // there can only come from that test's runs.
  std::string Pdf() const { return (dir_.path() / "sheet.pdf").string(); }

  ScratchDir dir_;
};

// Compares the words that TextAt finds at the position against the expected text split into words,
// with a position tolerance passed to TextAt.
void ExpectTexts(const PdfText& pdf, const std::vector<Expected>& cases) {
  for (const Expected& c : cases) {
    // A text that starts with blanks has its first word a little to the right.
    const double tolerance = c.text.front() == ' ' ? 4.0 : 1.5;
    EXPECT_EQ(TextAt(pdf, c.page, c.x, c.y, c.text, tolerance), Words(c.text))
        << "page " << c.page << " at (" << c.x << ", " << c.y << ")";
  }
}

// Page sizes are in PDF points: 595 by 842 is A4 portrait, and 842 by 595 is A4 landscape. The
// layout text shows that the PDF-File column and the pt100 file name are only on the second page.
TEST_F(PrintCommand, StationSheetIsTwoA4PagesTheSecondLandscape) {
  const PdfText pdf = Print();
  ASSERT_EQ(pdf.pages.size(), 2u);
  EXPECT_NEAR(pdf.pages[0].width, 595, 1);
  EXPECT_NEAR(pdf.pages[0].height, 842, 1);
  EXPECT_NEAR(pdf.pages[1].width, 842, 1);
  EXPECT_NEAR(pdf.pages[1].height, 595, 1);
  const std::vector<std::string> layout = test::PdfLayoutPages(Pdf());
  ASSERT_EQ(layout.size(), 2u);
  EXPECT_NE(layout[0].find("KELMOS Commander"), std::string::npos);
  EXPECT_NE(layout[0].find("virtuelle Kanäle"), std::string::npos);
  EXPECT_EQ(layout[0].find("PDF-File"), std::string::npos);
  EXPECT_NE(layout[1].find("PDF-File"), std::string::npos);
  EXPECT_NE(layout[1].find("pt100.PDF"), std::string::npos);
}

// The virtual-channel rows run in steps of 0.25 inch from "25 / 1" at 8.15 to "34 / 10" at 10.4,
// which makes ten rows. Only the first row has a sensor named.
TEST_F(PrintCommand, FirstPageLabelsAndValuesStandAtTheirPlaces) {
  ExpectTexts(Print(), {
      {1, 1.0, 0.485, "KELMOS Commander"},
      {1, 1.0, 1.4, "Allgemein"},
      {1, 1.0, 1.65, "Station:"}, {1, 3.0, 1.65, "Druckstation"},
      {1, 1.25, 1.9, "Stationstyp"}, {1, 3.0, 1.9, "KELMOS 112"},
      {1, 1.25, 2.15, "Stationsnummer:"}, {1, 3.0, 2.15, "0042"},
      {1, 1.25, 2.4, "Seriennummer:"}, {1, 3.0, 2.4, "SN-0815"},
      {1, 1.25, 2.65, "Letzte Konfiguration:"}, {1, 3.0, 2.65, "05.03.2024  14:07:09"},
      {1, 1.25, 2.9, "Betriebsart:"}, {1, 3.0, 2.9, "Netzbetrieb"},
      {1, 1.25, 3.15, "Mittelwertzeit"}, {1, 3.0, 3.15, "10 min"},
      {1, 1.25, 3.4, "Extremwertspeicherung:"}, {1, 3.0, 3.4, "-"},
      {1, 1.0, 3.9, "Kommunikation"},
      {1, 1.15, 4.15, "COM1 / RS 232"},
      {1, 1.25, 4.4, "Baudrate:"}, {1, 3.0, 4.4, "38400"},
      {1, 1.25, 4.65, "Handshake:"}, {1, 3.0, 4.65, "none"},
      {1, 1.15, 5.15, "COM2  / RS485"},
      {1, 1.25, 5.4, "Baudrate:"}, {1, 3.0, 5.4, "19200"},
      {1, 1.15, 5.9, "Modemsteuerung"},
      {1, 1.25, 6.15, "Schaltrelais (Modem):"}, {1, 3.0, 6.15, "---"},
      {1, 1.25, 6.4, "Schaltintervall:"}, {1, 3.0, 6.4, " 25"},
      {1, 1.25, 6.65, "Einschaltzeitpunkt:"}, {1, 3.0, 6.65, "06"},
      {1, 1.25, 6.9, "Einschaltdauer (Minuten):"}, {1, 3.0, 6.9, "30"},
      {1, 1.25, 7.15, "Nachlauf (Minuten):"}, {1, 3.0, 7.15, "05"},
      {1, 1.0, 7.65, "virtuelle Kanäle"},
      {1, 1.25, 7.9, "Kanal"}, {1, 3.0, 7.9, "Sensor"},
      {1, 1.25, 8.15, "25 / 1"}, {1, 3.0, 8.15, "Taupunkt"},
      {1, 1.25, 10.4, "34 / 10"},
  });
}

TEST_F(PrintCommand, EveryAssignedChannelHasItsRowOnTheSecondPage) {
  const PdfText pdf = Print();
  ExpectTexts(pdf, {
      {2, 0.75, 0.485, "KELMOS Commander"},
      {2, 0.75, 1.0, "Messkanäle"}, {2, 4.75, 1.0, "Druckstation"},
      {2, 0.75, 1.25, "Kanal"}, {2, 1.5, 1.25, "Sensor"}, {2, 4.75, 1.25, "Bezeichnung (LCD)"},
      {2, 6.25, 1.25, "Messintervall"}, {2, 7.1, 1.25, "E-Kanal"}, {2, 7.8, 1.25, "Vorlauf"},
      {2, 8.5, 1.25, "Details"}, {2, 9.5, 1.25, "PDF-File"},
      {2, 0.75, 1.5, "Reed"}, {2, 8.5, 1.5, "Einzelwerte"},
      {2, 6.25, 1.75, "1 sec"}, {2, 7.1, 1.75, "-"}, {2, 7.8, 1.75, "5 sec"}, {2, 8.5, 1.75, "---"},
      {2, 6.25, 2.25, "10 sec"}, {2, 7.8, 2.25, "2 sec"}, {2, 9.5, 2.25, "pt100.PDF"},
      {2, 0.75, 4.75, "II - A 1"}, {2, 7.1, 4.75, "3"}, {2, 7.8, 4.75, "permanent"},
      {2, 8.5, 4.75, "Vektor  I - A 1"},
      {2, 8.5, 5.0, "Vektor II - A 1"},
  });
  // Index 0 is the Reed channel. Indexes 1 to 12 are used directly for group " I", and group "II"
  // reuses indexes 1 to 12 as i - 12.
  const char* captions[] = {"Reed", "A 1", "A 2", "A 3", "A 4", "A 5", "A 6", "A 7", "A 8",
                            "D 1", "D 2", "D 3", "D 4"};
  for (int i = 0; i < kPhysicalChannels; ++i) {
    const double y = 1.5 + 0.25 * i;
    // For example, i = 5 gives " I - A 5", i = 12 gives " I - D 4", and i = 20 gives "II - A 8".
    const std::string caption = i == 0 ? "Reed" : std::string(i <= 12 ? " I - " : "II - ") + captions[i <= 12 ? i : i - 12];
    ExpectTexts(pdf, {{2, 0.75, y, caption},
                      {2, 1.5, y, "Fuehler " + std::to_string(i)},
                      {2, 4.75, y, "LCD " + std::to_string(i)}});
  }
  // The print time is not fixed, so only its form is checked: the day, month and year, then the
  // time to the second.
  const std::regex stamp(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)");
  // The stamp is at (6.5, 11.0) on the first page and at (9.5, 7.8) on the second.
  EXPECT_TRUE(std::regex_match(TextAt(pdf, 1, 6.5, 11.0, "date time"), stamp));
  EXPECT_TRUE(std::regex_match(TextAt(pdf, 2, 9.5, 7.8, "date time"), stamp));
}

// A few labels and values on both pages are checked. The numbers, such as "0042", stay the same in
// both languages.
TEST_F(PrintCommand, EnglishLabels) {
  ExpectTexts(Print({"--lang", "ENGLISH"}), {
      {1, 1.0, 1.4, "General"},
      {1, 1.25, 2.15, "Station number:"}, {1, 3.0, 2.15, "0042"},
      {1, 1.25, 2.9, "Operating mode:"}, {1, 3.0, 2.9, "Mains power"},
      {1, 1.15, 5.9, "Modem control"},
      {1, 1.0, 7.65, "Virtual channels"},
      {2, 0.75, 1.0, "Measuring channels"},
      {2, 6.25, 1.25, "Measuring interval"},
      {2, 8.5, 1.5, "Single values"},
  });
}

// A missing -o is a usage error (exit 2). An unknown station and an output path that cannot be
// written both give exit 1 and name the station or path in stderr.
TEST_F(PrintCommand, UsageAndRefusals) {
  const RunResult missingOutput = Kelmos({"print", "station", "Druckstation"});
  EXPECT_EQ(missingOutput.exitCode, 2) << missingOutput.err;
  const RunResult unknown = Kelmos({"print", "station", "Nirgendwo", "-o", Pdf()});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("Nirgendwo"), std::string::npos) << unknown.err;
  // The fixture's directory is new for each test, so any file here could only have been written by
  // the refused run.
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
  const RunResult unwritable = Kelmos({"print", "station", "Druckstation", "-o", "/nonexistent-dir/x.pdf"});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("/nonexistent-dir/x.pdf"), std::string::npos) << unwritable.err;
}

TEST_F(PrintCommand, SensorSheetIsOnePortraitPage) {
  const std::string pdfPath = (dir_.path() / "sensor.pdf").string();
  const RunResult printed = Kelmos({"print", "sensor", "Lufttemperatur", "-o", pdfPath});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  const PdfText pdf = ReadPdf(pdfPath);
  ASSERT_EQ(pdf.pages.size(), 1u);
  EXPECT_NEAR(pdf.pages[0].width, 595, 1);
  // row(k) = 1.4 + 0.25*k, so row(22) = 6.9. The rows left out of the list are not checked.
  const auto row = [](int k) { return 1.4 + 0.25 * k; };
  ExpectTexts(pdf, {
      {1, 1.0, 0.485, "Sensordefinition"},
      {1, 1.0, row(0), "Sensor:"}, {1, 3.0, row(0), "Lufttemperatur"},
      {1, 1.0, row(1), "Bezeichnung:"}, {1, 3.0, row(1), "Temperatur 2 m"},
      {1, 1.0, row(3), "Einheit:"}, {1, 3.0, row(3), "°C"},
      {1, 1.0, row(4), "Dezimalstellen:"}, {1, 3.0, row(4), " 1"},
      {1, 1.0, row(6), "Kanaltyp:"}, {1, 3.0, row(6), "analog (keine Widerstandsmessung)"},
      {1, 1.0, row(7), "Messbereich"}, {1, 3.0, row(7), "± 5V"},
      {1, 1.0, row(8), "Skalierungsart:"}, {1, 3.0, row(8), "Standard"},
      {1, 1.0, row(9), "Signal Minimum:"}, {1, 3.0, row(9), "0.000"},
      {1, 1.0, row(10), "Signal Maximum:"}, {1, 3.0, row(10), "5.000"},
      {1, 3.0, row(11), "-40.000"}, {1, 3.0, row(12), "60.000"},
      {1, 1.0, row(13), "Y = (A * X) + B     A:"}, {1, 3.0, row(13), "20.0000"},
      {1, 1.0, row(14), "Y = (A * X) + B     B:"}, {1, 3.0, row(14), "-40.0000"},
      {1, 1.0, row(17), "Maximum:"}, {1, 3.0, row(17), "12.500"},
      {1, 1.0, row(19), "Sonderfunktion"}, {1, 3.0, row(19), "Off"},
      {1, 1.0, row(20), "Messwertverarbeitung:"}, {1, 3.0, row(20), "Mittelwert skalar"},
      {1, 1.0, row(21), "1 Impuls = x mm Niederschlag:"}, {1, 3.0, row(21), "0.20"},
      {1, 1.0, row(22), "Sensortyp:"}, {1, 3.0, row(22), "Temperatur"},
  });
  // Writes to the same path again, so the file read next is the English sheet.
  const RunResult english = Kelmos({"print", "sensor", "Lufttemperatur", "-o", pdfPath, "--lang", "ENGLISH"});
  ASSERT_EQ(english.exitCode, 0) << english.err;
  ExpectTexts(ReadPdf(pdfPath), {{1, 1.0, 0.485, "Sensor definition"},
                                 {1, 1.0, row(4), "Decimal places:"},
                                 {1, 3.0, row(20), "Scalar mean"}});
}

}  // namespace
}  // namespace kelmos::e2e
