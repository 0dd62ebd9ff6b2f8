// The station sheet as the document calls it receives: every text at its page and place,
// the fonts, lines and logo boxes, the skipped channels, the masks, the labels of the
// current language, and a failing step that leaves the rest of the sheet.
#include "shell/print_sheets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "base/diagnostics.h"
#include "base/language.h"
#include "base/ole_date.h"
#include "model/editor_captions.h"
#include "model/vocabulary.h"
#include "shell/print_calls.h"

namespace kelmos {
namespace {

// One recorded dpText call: the page, the position, the text converted from CP-1252 to UTF-8, and
// the heading flag and size of the last dpFont.
struct Placed {
  int page;
  double x, y;
  std::string text;  // UTF-8
  int heading, size;
};
// One recorded line or embedded graphic, with the page and both corner points.
struct Drawn {
  int page;
  std::string what;  // "line 3" or the logo's file name
  double x1, y1, x2, y2;
};

// A document that writes down what it is told.
class RecordingDocument final : public PrintDocument {
 public:
  // Starts a fresh recording on page 1 in portrait. It returns 17 as the handle, which Handle then
  // requires on every later call.
  std::uint16_t dpStartDoc(int sheetKind, std::string_view title) override {
    kind = sheetKind;
    docTitle = std::string(title);
    page = 1;
    landscape.assign(1, false);
    return 17;
  }
  // Each added page is counted and marked landscape. The station sheet's second page is expected
  // that way.
  void dpNewPage(std::uint16_t doc) override {
    Handle(doc);
    ++page;
    landscape.push_back(true);
  }
  // Keeps the heading flag and size so that the following texts carry them. Any font that is not
  // Arial in colour 0 fails the test.
  void dpFont(std::uint16_t doc, int h, int s, int colour, std::string_view face) override {
    Handle(doc);
    heading = h;
    size = s;
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(face, "Arial");
  }
  // The sheet sends CP-1252 bytes. Converting them lets expectations be written with umlauts and
  // "°". The fourth argument is not recorded.
  void dpText(std::uint16_t doc, double x, double y, int, std::string_view text) override {
    Handle(doc);
    texts.push_back({page, x, y, Cp1252ToUtf8(text), heading, size});
  }
  // Of the two style arguments, only the width is kept, in the form "line <width>".
  void dpLine(std::uint16_t doc, double x1, double y1, double x2, double y2, int width, int) override {
    Handle(doc);
    drawn.push_back({page, "line " + std::to_string(width), x1, y1, x2, y2});
  }
  void dpEmbedGraphic(std::uint16_t doc, double x1, double y1, double x2, double y2, std::string_view file) override {
    Handle(doc);
    drawn.push_back({page, std::string(file), x1, y1, x2, y2});
  }
  // Counts the end calls. Every test expects exactly one, even when a step of the sheet fails.
  void dpEndDoc(std::uint16_t doc, int) override {
    Handle(doc);
    ++ended;
  }

  // The texts at one place; empty when nothing stands there.
  std::vector<Placed> At(int p, double x, double y) const {
    // Positions match within 1e-9, so coordinates built by adding 0.25 step by step still hit the
    // expected place.
    std::vector<Placed> found;
    for (const Placed& t : texts) {
      if (t.page == p && std::fabs(t.x - x) < 1e-9 && std::fabs(t.y - y) < 1e-9) found.push_back(t);
    }
    return found;
  }
  // All texts of one page, used to prove that nothing beyond the expected texts was written.
  std::vector<Placed> OnPage(int p) const {
    std::vector<Placed> found;
    for (const Placed& t : texts) if (t.page == p) found.push_back(t);
    return found;
  }

  int kind = 0;
  std::string docTitle;
  int page = 0;
  // One flag per page, false for the first. Its size is the page count.
  std::vector<bool> landscape;
  // heading is -1 until the first dpFont, so a text written before any font would show heading -1.
  int heading = -1, size = 0;
  int ended = 0;
  std::vector<Placed> texts;
  std::vector<Drawn> drawn;

 private:
  static void Handle(std::uint16_t doc) { EXPECT_EQ(doc, 17); }
};

// Pads with blanks or cuts to width. The sheet writes sensor and station names in 32-character
// fields and LCD names in 16-character ones.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Builds an OLE date from calendar parts through OleFromCalendar.
double Date(int y, int mo, int d, int h, int mi, int s) { return OleFromCalendar({y, mo, d, h, mi, s}); }

// The station of the examples: channels 0, 3, 13 and 14 assigned, 5 set to "---".
StationRecord SampleStation() {
  StationRecord s;
  s.SetName("Wetterwarte Nord");
  s.SetStationType(2);
  s.SetStationNumber(7);
  s.SetSerialNumber("SN-4711");
  s.SetLastConfigTime(Date(2024, 3, 5, 14, 7, 9));
  s.SetOperatingMode(1);
  s.SetMeanInterval(3);
  s.SetStoreExtremes(1);
  s.SetCom1Baud(1);
  s.SetCom1Handshake(1);
  s.SetCom2Baud(0);
  s.SetRelayMode(1);
  s.SetSwitchInterval(5);
  s.SetSwitchOnHour(7);
  s.SetSwitchOnMinutes(5);
  s.SetRunOnMinutes(12);
  // Every channel starts as "---" with an empty LCD name, so only the channels set below count as
  // assigned.
  for (int i = 0; i < kPhysicalChannels; ++i) {
    s.SetSensorName(i, "---");
    s.SetLcdName(i, "");
  }
  s.SetSensorName(0, "Regenmesser");
  s.SetSingleValues(1);
  s.SetSensorName(3, "Temperatur PT100");
  s.SetLcdName(3, "Temp");
  s.SetIntervalCode(3, 4);
  s.SetExtraChannel(3, 0);
  s.SetWarmUp(3, 2);
  s.SetSensorName(13, "Windrichtung");
  s.SetLcdName(13, "WR");
  s.SetIntervalCode(13, 6);
  s.SetExtraChannel(13, 2);
  // The sheet prints warm-up 255 as "permanent", while 50 and 2 print as "50 sec" and "2 sec".
  s.SetWarmUp(13, 255);
  s.SetVectorPartner(13, 1);
  s.SetSensorName(14, "Windgeschw");
  s.SetIntervalCode(14, 3);
  s.SetWarmUp(14, 50);
  s.SetVectorPartner(14, 13);
  s.SetVirtualName(0, "Taupunkt");
  return s;
}

// The sensor file of the examples: the PT100 with its document, the wind vane without one;
// the rain gauge and the anemometer are not stored.
SensorLookup SampleSensors(std::vector<std::string>* asked = nullptr) {
  // The sheet looks sensors up by their 32-character padded name. When asked is given, each key is
  // appended in call order. A stored sensor without a document file and a sensor not stored both
  // leave the PDF cell empty.
  return [asked](const std::string& key) -> std::optional<SensorRecord> {
    if (asked != nullptr) asked->push_back(key);
    SensorRecord sensor;
    if (key == Padded("Temperatur PT100", 32)) {
      sensor.SetDocumentFile("pt100");
      return sensor;
    }
    if (key == Padded("Windrichtung", 32)) return sensor;
    return std::nullopt;
  };
}

// Renders the station sheet into doc once, on construction, in the chosen language and dated
// 13.12.2026 09:05:03. The sensor lookup records its keys in asked, and debug's lambda captures
// this to append runtime error lines to debugLines.
struct Sheet {
  explicit Sheet(const std::string& language = "DEUTSCH", const StationRecord& station = SampleStation())
      : lang("", SourceLanguageDirectory()) {
    lang.SetCurrent(language);
    vocabulary = Init_Global_Array(lang);
    const SheetContext context{lang, vocabulary, debug, Date(2026, 12, 13, 9, 5, 3)};
    Do_STAT_Print(doc, station, context, SampleSensors(&asked));
  }
  Language lang;
  Vocabulary vocabulary;
  std::vector<std::string> debugLines;
  DebugOutput debug{[this](std::string_view line) { debugLines.emplace_back(line); }};
  RecordingDocument doc;
  std::vector<std::string> asked;
};

// One expected text. heading 0 and size 10 are the defaults, the body font all plain rows use.
struct TextCase {
  int page;
  double x, y;
  const char* text;
  int heading = 0;
  int size = 10;
};

// Exactly one text must stand at each place. ASSERT leaves the helper at the first place that is
// empty or taken twice, so later cases are not checked.
void ExpectTexts(const RecordingDocument& doc, const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    const std::vector<Placed> found = doc.At(c.page, c.x, c.y);
    ASSERT_EQ(found.size(), 1u) << "page " << c.page << " at (" << c.x << ", " << c.y << "), expected \"" << c.text
                                << "\"";
    EXPECT_EQ(found[0].text, c.text) << "page " << c.page << " at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(found[0].heading, c.heading) << c.text;
    EXPECT_EQ(found[0].size, c.size) << c.text;
  }
}

// The station sheet starts as kind 128 titled "KELMOS Commander". Page 1 is portrait with its
// frame from 1.0 to 8.0, and page 2 is landscape from 0.75 to 11.25. Each page gets the logo, a
// width-3 rule under the title and a width-1 rule at the foot.
TEST(StationSheet, TwoPagesPortraitThenLandscapeWithTitleLogoAndLines) {
  const Sheet sheet;
  const RecordingDocument& doc = sheet.doc;
  EXPECT_EQ(doc.kind, 128);
  EXPECT_EQ(doc.docTitle, "KELMOS Commander");
  EXPECT_EQ(doc.landscape, (std::vector<bool>{false, true}));
  EXPECT_EQ(doc.ended, 1);
  ExpectTexts(doc, {{1, 1.0, 0.485, "KELMOS Commander", 1, 18}, {2, 0.75, 0.485, "KELMOS Commander", 1, 18}});
  struct DrawnCase {
    int page;
    const char* what;
    double x1, y1, x2, y2;
  };
  // Drawings are compared in call order, so the order is logo, title rule, foot rule on each page.
  const DrawnCase expected[] = {
      {1, "ormedalenlogo.bmp", 5.2, 0.25, 8.0, 0.7}, {1, "line 3", 1.0, 0.8, 8.0, 0.8},
      {1, "line 1", 1.0, 10.9, 8.0, 10.9},           {2, "ormedalenlogo.bmp", 8.7, 0.25, 11.5, 0.7},
      {2, "line 3", 0.75, 0.8, 11.25, 0.8},          {2, "line 1", 0.75, 7.7, 11.25, 7.7},
  };
  ASSERT_EQ(doc.drawn.size(), std::size(expected));
  for (std::size_t i = 0; i < doc.drawn.size(); ++i) {
    const Drawn& d = doc.drawn[i];
    const DrawnCase& e = expected[i];
    EXPECT_EQ(d.page, e.page) << i;
    EXPECT_EQ(d.what, e.what) << i;
    EXPECT_DOUBLE_EQ(d.x1, e.x1) << i;
    EXPECT_DOUBLE_EQ(d.y1, e.y1) << i;
    EXPECT_DOUBLE_EQ(d.x2, e.x2) << i;
    EXPECT_DOUBLE_EQ(d.y2, e.y2) << i;
  }
}

// Rows step by 0.25, and each section or group caption adds a blank 0.25 before it. Values stand
// at x 3.0. Station number 7 prints as "0007", the serial number is padded to 12 characters, and
// the date reads day.month.year, two blanks, then the time. The ten virtual rows run from 8.15 to
// 8.15 + 9 × 0.25 = 10.4. Only the first virtual channel has a name.
TEST(StationSheet, FirstPageRowsLabelsValuesAndMasks) {
  const Sheet sheet;
  const std::string name = Padded("Wetterwarte Nord", 32);
  ExpectTexts(sheet.doc, {
      {1, 1.0, 1.4, "Allgemein", 1},
      {1, 1.0, 1.65, "Station:", 1},
      {1, 3.0, 1.65, name.c_str(), 1},
      {1, 1.25, 1.9, "Stationstyp"},           {1, 3.0, 1.9, "KELMOS 124"},
      {1, 1.25, 2.15, "Stationsnummer:"},      {1, 3.0, 2.15, "0007"},
      {1, 1.25, 2.4, "Seriennummer:"},         {1, 3.0, 2.4, "SN-4711     "},
      {1, 1.25, 2.65, "Letzte Konfiguration:"}, {1, 3.0, 2.65, "05.03.2024  14:07:09"},
      {1, 1.25, 2.9, "Betriebsart:"},          {1, 3.0, 2.9, "Solarbetrieb"},
      {1, 1.25, 3.15, "Mittelwertzeit"},       {1, 3.0, 3.15, "10 min"},
      {1, 1.25, 3.4, "Extremwertspeicherung:"}, {1, 3.0, 3.4, "X"},
      {1, 1.0, 3.9, "Kommunikation", 1},
      {1, 1.15, 4.15, "COM1 / RS 232"},
      {1, 1.25, 4.4, "Baudrate:"},             {1, 3.0, 4.4, "19200"},
      {1, 1.25, 4.65, "Handshake:"},           {1, 3.0, 4.65, "RTS / CTS"},
      {1, 1.15, 5.15, "COM2  / RS485"},
      {1, 1.25, 5.4, "Baudrate:"},             {1, 3.0, 5.4, "9600"},
      {1, 1.15, 5.9, "Modemsteuerung"},
      {1, 1.25, 6.15, "Schaltrelais (Modem):"}, {1, 3.0, 6.15, "Abruf Zeitsteuerung"},
      {1, 1.25, 6.4, "Schaltintervall:"},      {1, 3.0, 6.4, " 6"},
      {1, 1.25, 6.65, "Einschaltzeitpunkt:"},  {1, 3.0, 6.65, "07"},
      {1, 1.25, 6.9, "Einschaltdauer (Minuten):"}, {1, 3.0, 6.9, "05"},
      {1, 1.25, 7.15, "Nachlauf (Minuten):"},  {1, 3.0, 7.15, "12"},
      {1, 1.0, 7.65, "virtuelle Kanäle", 1},
      {1, 1.25, 7.9, "Kanal"},                 {1, 3.0, 7.9, "Sensor"},
      {1, 1.25, 8.15, "25 / 1"},
      {1, 3.0, 8.15, "Taupunkt                        "},
      {1, 1.25, 8.4, "26 / 2"},
      {1, 1.25, 10.4, "34 / 10"},
      {1, 6.5, 11.0, "13.12.2026   09:05:03"},
  });
  // Nothing else on page 1: title, section, station row (2), seven rows (14), section, three
  // group captions, eight rows (16), section, two column titles, ten virtual rows (20), date.
  EXPECT_EQ(sheet.doc.OnPage(1).size(), 1u + 1 + 2 + 14 + 1 + 3 + 16 + 1 + 2 + 20 + 1);
}

TEST(StationSheet, ChannelTableSkipsUnassignedChannelsAndWritesEachColumn) {
  const Sheet sheet;
  const std::string name = Padded("Wetterwarte Nord", 32);
  const std::string rain = Padded("Regenmesser", 32), pt100 = Padded("Temperatur PT100", 32);
  const std::string vane = Padded("Windrichtung", 32), anemo = Padded("Windgeschw", 32);
  const std::string lcdEmpty = Padded("", 16), lcdTemp = Padded("Temp", 16), lcdWr = Padded("WR", 16);
  ExpectTexts(sheet.doc, {
      {2, 0.75, 1.0, "Messkanäle", 1}, {2, 4.75, 1.0, name.c_str(), 1},
      {2, 0.75, 1.25, "Kanal"}, {2, 1.5, 1.25, "Sensor"}, {2, 4.75, 1.25, "Bezeichnung (LCD)"},
      {2, 6.25, 1.25, "Messintervall"}, {2, 7.1, 1.25, "E-Kanal"}, {2, 7.8, 1.25, "Vorlauf"},
      {2, 8.5, 1.25, "Details"}, {2, 9.5, 1.25, "PDF-File"},
      // Channel 0: no interval, E-Kanal or warm-up; its details are the check box's text.
      {2, 0.75, 1.5, "Reed"}, {2, 1.5, 1.5, rain.c_str()}, {2, 4.75, 1.5, lcdEmpty.c_str()},
      {2, 8.5, 1.5, "Einzelwerte"}, {2, 9.5, 1.5, ""},
      {2, 0.75, 1.75, " I - A 3"}, {2, 1.5, 1.75, pt100.c_str()}, {2, 4.75, 1.75, lcdTemp.c_str()},
      {2, 6.25, 1.75, "10 sec"}, {2, 7.1, 1.75, "-"}, {2, 7.8, 1.75, "2 sec"}, {2, 8.5, 1.75, "---"},
      {2, 9.5, 1.75, "pt100.PDF"},
      // Channel 5 holds "---": no row. Channel 13 is input A 1 of module II.
      {2, 0.75, 2.0, "II - A 1"}, {2, 1.5, 2.0, vane.c_str()}, {2, 4.75, 2.0, lcdWr.c_str()},
      {2, 6.25, 2.0, "60 sec"}, {2, 7.1, 2.0, "2"}, {2, 7.8, 2.0, "permanent"}, {2, 8.5, 2.0, "Vektor  I - A 1"},
      {2, 9.5, 2.0, ""},
      {2, 0.75, 2.25, "II - A 2"}, {2, 1.5, 2.25, anemo.c_str()}, {2, 6.25, 2.25, "1 sec"},
      {2, 7.8, 2.25, "50 sec"}, {2, 8.5, 2.25, "Vektor II - A 1"}, {2, 9.5, 2.25, ""},
      {2, 9.5, 7.8, "13.12.2026   09:05:03"},
  });
  // Nothing follows the last assigned channel.
  EXPECT_TRUE(sheet.doc.At(2, 0.75, 2.5).empty());
  // Each assigned sensor is looked up by its 32-character name, the others are not.
  EXPECT_EQ(sheet.asked, (std::vector<std::string>{rain, pt100, vane, anemo}));
}

TEST(StationSheet, AllChannelsAssignedFitOnTheSecondPage) {
  StationRecord station = SampleStation();
  for (int i = 0; i < kPhysicalChannels; ++i) station.SetSensorName(i, "Sensor " + std::to_string(i));
  const Sheet sheet("DEUTSCH", station);
  EXPECT_EQ(sheet.doc.landscape.size(), 2u);
  const struct {
    double y;
    const char* channel;
  } rows[] = {{1.5, "Reed"}, {1.75, " I - A 1"}, {3.5, " I - A 8"}, {3.75, " I - D 1"}, {4.5, " I - D 4"},
              {4.75, "II - A 1"}, {6.5, "II - A 8"}, {6.75, "II - D 1"}, {7.5, "II - D 4"}};
  for (const auto& row : rows) ExpectTexts(sheet.doc, {{2, 0.75, row.y, row.channel}});
  int channelCells = 0;
  // rfind at position 0 is a prefix test. It counts sensor cells in column 1.5 whose text starts
  // with "Sensor ".
  for (const Placed& t : sheet.doc.OnPage(2)) channelCells += t.x == 1.5 && t.text.rfind("Sensor ", 0) == 0;
  EXPECT_EQ(channelCells, 25);
}

// Both "---" and an empty name mark a channel unassigned. No channel rows are written, and the
// sensor lookup is never called.
TEST(StationSheet, NoChannelAssignedLeavesTheHeaderAndColumnTitles) {
  StationRecord station = SampleStation();
  for (int i = 0; i < kPhysicalChannels; ++i) station.SetSensorName(i, i % 2 == 0 ? "---" : "");
  const Sheet sheet("DEUTSCH", station);
  // Title, section and name, eight column titles, the date.
  EXPECT_EQ(sheet.doc.OnPage(2).size(), 1u + 2 + 8 + 1);
  EXPECT_TRUE(sheet.asked.empty());
}

// The language switches both the labels and the vocabulary texts. "PDF-File" and "permanent" read
// the same in both languages.
TEST(StationSheet, EnglishLabelsAndVocabulary) {
  const Sheet sheet("ENGLISH");
  ExpectTexts(sheet.doc, {
      {1, 1.0, 1.4, "General", 1},
      {1, 1.25, 1.9, "Station type"},
      {1, 1.25, 2.9, "Operating mode:"},
      {1, 3.0, 2.9, "Solar power"},
      {1, 1.25, 3.15, "Mean value interval"},
      {1, 1.0, 3.9, "Communication", 1},
      {1, 1.15, 5.15, "COM2 / RS485"},
      {1, 1.25, 6.15, "Switching relay (modem):"},
      {1, 3.0, 6.15, "Scheduled call"},
      {1, 1.0, 7.65, "Virtual channels", 1},
      {1, 1.25, 7.9, "Channel"},
      {2, 0.75, 1.0, "Measuring channels", 1},
      {2, 4.75, 1.25, "Name (LCD)"},
      {2, 7.1, 1.25, "E-channel"},
      {2, 8.5, 1.5, "Single values"},
      {2, 9.5, 1.25, "PDF-File"},
      {2, 7.8, 2.0, "permanent"},
  });
}

// Operating mode 9 and interval code 40 have no text. Each failing value cell is left out and
// reported as one runtime error line naming Do_STAT_Print. The labels, the later rows and the end
// of the document are still written.
TEST(StationSheet, AFailingStepIsReportedAndTheSheetGoesOn) {
  StationRecord station = SampleStation();
  station.SetOperatingMode(9);  // no such operating mode
  station.SetIntervalCode(3, 40);
  const Sheet sheet("DEUTSCH", station);
  EXPECT_TRUE(sheet.doc.At(1, 3.0, 2.9).empty());
  EXPECT_TRUE(sheet.doc.At(2, 6.25, 1.75).empty());
  ExpectTexts(sheet.doc, {{1, 1.25, 2.9, "Betriebsart:"}, {1, 3.0, 3.15, "10 min"}, {2, 7.8, 1.75, "2 sec"}});
  EXPECT_EQ(sheet.debugLines, (std::vector<std::string>{"***  Runtime Error : 9 in KELMOS_Cmd   procedure: Do_STAT_Print",
                                                        "***  Runtime Error : 9 in KELMOS_Cmd   procedure: Do_STAT_Print"}));
  EXPECT_EQ(sheet.doc.ended, 1);
}

// The calls captured by RecordedDocument, once replayed, must give the same texts, drawings, pages
// and single end call as rendering straight into a RecordingDocument. SetCurrent is not called, so
// both renderings use the language as constructed.
TEST(RecordedSheet, ReplaysTheSameCallsInTheSameOrder) {
  Language lang("", SourceLanguageDirectory());
  const Vocabulary vocabulary = Init_Global_Array(lang);
  const DebugOutput debug([](std::string_view) {});
  const SheetContext context{lang, vocabulary, debug, Date(2026, 12, 13, 9, 5, 3)};
  RecordedDocument recorded;
  Do_STAT_Print(recorded, SampleStation(), context, SampleSensors());
  RecordingDocument direct, replayed;
  Do_STAT_Print(direct, SampleStation(), context, SampleSensors());
  Replay(recorded.calls, replayed);
  ASSERT_EQ(replayed.texts.size(), direct.texts.size());
  for (std::size_t i = 0; i < direct.texts.size(); ++i) {
    EXPECT_EQ(replayed.texts[i].text, direct.texts[i].text) << i;
    EXPECT_EQ(replayed.texts[i].page, direct.texts[i].page) << i;
    // Coordinates are compared exactly, so the replay must hand back the recorded doubles
    // unchanged.
    EXPECT_EQ(replayed.texts[i].x, direct.texts[i].x) << i;
    EXPECT_EQ(replayed.texts[i].y, direct.texts[i].y) << i;
    EXPECT_EQ(replayed.texts[i].heading, direct.texts[i].heading) << i;
  }
  EXPECT_EQ(replayed.drawn.size(), direct.drawn.size());
  EXPECT_EQ(replayed.landscape, direct.landscape);
  EXPECT_EQ(replayed.ended, 1);
}

// A sensor whose fields each give a distinct formatted value on the sensor sheet.
SensorRecord SampleSensor() {
  SensorRecord s;
  s.SetName("Lufttemperatur");
  s.SetDesignation("Temperatur 2 m");
  s.SetShortName("LT");
  s.SetUnit("°C");
  s.SetDecimals(2);
  s.SetDocumentFile("lt_doc");
  s.SetChannelType(1);
  s.SetMeasuringRange(4);
  s.SetScalingType(1);
  s.SetSignalMin(0);
  s.SetSignalMax(5);
  s.SetValueMin(-40);
  s.SetValueMax(60);
  s.SetScaleA(20);
  s.SetScaleB(-40);
  s.SetLimitMin(-30.5f);
  s.SetBelowAction(1);
  s.SetLimitMax(12.5f);
  s.SetAboveAction(0);
  s.SetSpecialFunction(1);
  s.SetProcessing(1);
  s.SetMmPerImpulse(0.1f);
  s.SetPcTypeCode("T");
  return s;
}

// Renders the sensor sheet on construction, with date 0 and the title from SensorWindowTitle.
// Runtime errors go to debugLines, as in Sheet.
struct SensorSheet {
  SensorSheet(const SensorRecord& sensor, bool master = false, const std::string& language = "DEUTSCH")
      : lang("", SourceLanguageDirectory()) {
    lang.SetCurrent(language);
    vocabulary = Init_Global_Array(lang);
    const SheetContext context{lang, vocabulary, debug, 0};
    Do_SEN_Print(doc, sensor, SensorWindowTitle(lang, master), context);
  }
  Language lang;
  Vocabulary vocabulary;
  std::vector<std::string> debugLines;
  DebugOutput debug{[this](std::string_view line) { debugLines.emplace_back(line); }};
  RecordingDocument doc;
};

// The sensor sheet starts as kind 64 on one portrait page, with only the logo and the title rule.
// 23 label and value pairs step down 0.25 from 1.4. Signals, values and limits print with three
// decimals, the scale factors with four, and mm per impulse with two. The decimals field is
// right-aligned two wide.
TEST(SensorSheet, OnePortraitPageOfLabelsAndValues) {
  const SensorSheet sheet(SampleSensor());
  const RecordingDocument& doc = sheet.doc;
  EXPECT_EQ(doc.kind, 64);
  EXPECT_EQ(doc.landscape, (std::vector<bool>{false}));
  EXPECT_EQ(doc.ended, 1);
  ASSERT_EQ(doc.drawn.size(), 2u);
  EXPECT_EQ(doc.drawn[0].what, "ormedalenlogo.bmp");
  EXPECT_EQ(doc.drawn[1].what, "line 3");
  EXPECT_DOUBLE_EQ(doc.drawn[1].y1, 0.8);
  EXPECT_DOUBLE_EQ(doc.drawn[1].x2, 8.0);
  const std::string name = Padded("Lufttemperatur", 32), designation = Padded("Temperatur 2 m", 32);
  const std::string shortName = Padded("LT", 16), unit = "°C    ", document = Padded("lt_doc", 20);
  const struct {
    const char* label;
    std::string value;
  } rows[] = {
      {"Sensor:", name},
      {"Bezeichnung:", designation},
      {"Kurzbezeichnung:", shortName},
      {"Einheit:", unit},
      {"Dezimalstellen:", " 2"},
      {"Sensordokument (pdf):", document},
      {"Kanaltyp:", "analog (keine Widerstandsmessung)"},
      {"Messbereich", "± 5V"},
      {"Skalierungsart:", "Standard"},
      {"Signal Minimum:", "0.000"},
      {"Signal Maximum:", "5.000"},
      {"Wert Minimum:", "-40.000"},
      {"Wert Maximum:", "60.000"},
      {"Y = (A * X) + B     A:", "20.0000"},
      {"Y = (A * X) + B     B:", "-40.0000"},
      {"Minimum:", "-30.500"},
      {"Unterschreitung:", "Minimum"},
      {"Maximum:", "12.500"},
      {"Überschreitung:", "Fehler"},
      {"Sonderfunktion", "Wert < Minimum ==> 0"},
      {"Messwertverarbeitung:", "Mittelwert skalar"},
      {"1 Impuls = x mm Niederschlag:", "0.10"},
      {"Sensortyp:", "Temperatur"},
  };
  std::vector<TextCase> cases{{1, 1.0, 0.485, "Sensordefinition", 1, 18}};
  double y = 1.4;
  for (const auto& row : rows) {
    cases.push_back({1, 1.0, y, row.label});
    cases.push_back({1, 3.0, y, row.value.c_str()});
    y += 0.25;
  }
  ExpectTexts(doc, cases);
  // Only the title and the pairs are written, nothing else.
  EXPECT_EQ(doc.texts.size(), 1 + 2 * std::size(rows));
}

// Channel type and measuring range choose the range text together. Range 1 reads "250 Ohm" for
// type 0 but "± 50mV" for type 4. The PC type code chooses the sensor type, and "-" and a blank
// both give "---". The range is row 7 and the sensor type row 22.
TEST(SensorSheet, RangeOfTheChannelTypesListAndTheSensorType) {
  const struct {
    int channelType, range;
    const char* pcType;
    const char* rangeText;
    const char* typeText;
  } cases[] = {
      {0, 1, "W", "250 Ohm", "Widerstand"},  {2, 2, "G", "Frequenz", "Windgeschwindigkeit"},
      {3, 3, "Z", "Status aktiv=high", "Zustand"}, {4, 1, "-", "± 50mV", "---"},
      {4, 2, " ", "± 100mV", "---"},
  };
  for (const auto& c : cases) {
    SensorRecord sensor = SampleSensor();
    sensor.SetChannelType(static_cast<std::uint8_t>(c.channelType));
    sensor.SetMeasuringRange(static_cast<std::uint8_t>(c.range));
    sensor.SetPcTypeCode(c.pcType);
    const SensorSheet sheet(sensor);
    // Row n stands at 1.4 + n × 0.25, so row 7 is at 3.15 and row 22 at 6.9.
    ExpectTexts(sheet.doc, {{1, 3.0, 1.4 + 7 * 0.25, c.rangeText}, {1, 3.0, 1.4 + 22 * 0.25, c.typeText}});
  }
}

TEST(SensorSheet, TitleInMasterModeAndEnglishLabels) {
  const SensorSheet master(SampleSensor(), true);
  // In master mode, blanks and "*** Mastermode ***" follow the title.
  ExpectTexts(master.doc, {{1, 1.0, 0.485, "Sensordefinition       *** Mastermode ***", 1, 18}});
  const SensorSheet english(SampleSensor(), false, "ENGLISH");
  ExpectTexts(english.doc, {
      {1, 1.0, 0.485, "Sensor definition", 1, 18},
      {1, 1.0, 1.4 + 4 * 0.25, "Decimal places:"},
      {1, 1.0, 1.4 + 6 * 0.25, "Channel type:"},
      {1, 3.0, 1.4 + 6 * 0.25, "analog (no resistance measurement)"},
      {1, 1.0, 1.4 + 13 * 0.25, "Y = (A * X) + B     A:"},
      {1, 1.0, 1.4 + 19 * 0.25, "Special function"},
      {1, 3.0, 1.4 + 20 * 0.25, "Scalar mean"},
  });
}

// Scaling type 7 has no text. Its value cell stays empty, the following row still prints, and
// exactly one runtime error naming Do_SEN_Print is reported.
TEST(SensorSheet, AnUnknownCodeLeavesItsValueOutAndTheRestPrints) {
  SensorRecord sensor = SampleSensor();
  sensor.SetScalingType(7);
  const SensorSheet sheet(sensor);
  EXPECT_TRUE(sheet.doc.At(1, 3.0, 1.4 + 8 * 0.25).empty());
  ExpectTexts(sheet.doc, {{1, 1.0, 1.4 + 8 * 0.25, "Skalierungsart:"}, {1, 3.0, 1.4 + 9 * 0.25, "0.000"}});
  EXPECT_EQ(sheet.debugLines,
            (std::vector<std::string>{"***  Runtime Error : 9 in KELMOS_Cmd   procedure: Do_SEN_Print"}));
}

}  // namespace
}  // namespace kelmos
