// "Drucken" of the station and sensor windows: the preview draws the sheet with what the
// window shows, and the sheet drawn through the window is the sheet "kelmos print" writes -
// the same texts at the same places on the same pages.
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <iterator>

#include "e2e/child_process.h"
#include "editors/sensor_window.h"
#include "editors/station_window.h"
#include "gui_test_env.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "model/vocabulary.h"
#include "shell_test_support.h"
#include "sim_support.h"
#include "store/sqlite_store_client.h"
#include "support/pdf_text.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;

namespace {

// A station with sensors on Reed, A 3 and module II's D 1 and D 2, one of them with its
// document, imported into the test's data directory through the command line.
struct Session {
  // The import runs in the constructor, so every test starts with the station in its data
  // directory; the window's store is opened later by OpenStore.
  Session() {
    env.app.vocabulary = Init_Global_Array(env.app.language);
    Import();
  }
  // Closing on destruction releases the window and the store even when a check fails partway.
  ~Session() { CloseStore(); }

  e2e::RunResult Kelmos(std::vector<std::string> args) const {
    // Every call runs on this Session's data directory.
    std::vector<std::string> argv{Binary("cli/kelmos"), "--data-dir", env.Dir().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Waits up to 60 seconds for each run.
    return e2e::RunProgram(argv, std::chrono::seconds(60));
  }

  void Import() {
    // Only the fields that make each sensor fit its channel; the rest keep the values of
    // Init_Sensor.
    struct SensorDef {
      const char* name;
      std::uint8_t channelType;
      std::uint8_t processing;
      const char* document;
    };
    // Each fits the channel it is put on, so the window's lists show it there.
    const SensorDef defs[] = {{"Regenmesser", 2, 10, ""},
                              {"Lufttemperatur", 1, 1, "lufttemp"},
                              {"Windrichtung", 2, 2, ""},
                              {"Windgeschwindigkeit", 2, 3, ""}};
    // The export file is the sensor records' bytes one after another.
    std::string sensors;
    for (const SensorDef& def : defs) {
      SensorRecord sensor;
      Init_Sensor(sensor);
      sensor.SetName(def.name);
      sensor.SetChannelType(def.channelType);
      sensor.SetProcessing(def.processing);
      sensor.SetDocumentFile(def.document);
      sensors.append(reinterpret_cast<const char*>(sensor.bytes.data()), sensor.bytes.size());
    }
    env.WriteFile("sensors.exp", sensors);
    StationRecord s;
    Init_Station(s, env.clock);
    s.SetName("Druckstation");
    s.SetStationType(2);
    s.SetStationNumber(42);
    s.SetLastConfigTime(36526.5);  // 2000-01-01 12:00
    // Every channel starts unused, so only the four named below appear with sensors.
    for (int i = 0; i < kPhysicalChannels; ++i) s.SetSensorName(i, "---");
    s.SetSensorName(0, "Regenmesser");
    s.SetSensorName(3, "Lufttemperatur");
    s.SetLcdName(3, "LT");
    s.SetSensorName(21, "Windrichtung");
    s.SetSensorName(22, "Windgeschwindigkeit");
    // Channel 22 names 21 as its vector partner; the sheet prints it as "Vektor II - D 1".
    s.SetVectorPartner(22, 21);
    // Entries the channel rows' lists hold, so the window shows the stored values.
    for (int channel : {3, 21, 22}) {
      s.SetIntervalCode(channel, 4);
      s.SetWarmUp(channel, 5);
    }
    s.SetVirtualName(0, "Taupunkt");
    env.WriteFile("stations.exp", std::string(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size()));
    imported = Kelmos({"sensor", "import", (env.Dir() / "sensors.exp").string()});
    // The station is imported only if the sensors were, since it names them; imported holds the
    // result of the last run, so the tests check one exit code.
    if (imported.exitCode == 0) imported = Kelmos({"station", "import", (env.Dir() / "stations.exp").string()});
  }

  bool OpenStore() { return env.OpenFileStore(); }
  void CloseStore() {
    // The window goes before the store it reads.
    window.reset();
    env.CloseStore();
  }

  void Open() {
    // The window opens on the workstation's current station, so that is set first.
    env.app.workstation.record.SetCurrentStationName("Druckstation");
    window = std::make_unique<StationEditorWindow>(nullptr, env.rt, env.app);
    window->show();
  }

  // "Drucken", and the preview's pages drawn once more into a PDF file.
  std::string PrintThroughWindow() { return PrintThrough(window.get()); }
  std::string PrintThrough(QWidget* editor) {
    const std::string path = (env.Dir() / "window.pdf").string();
    bool previewed = false;
    // The handler is set up before the click and runs once the preview is shown modally.
    guitest::WhenModal<QPrintPreviewDialog>(editor, [&](QPrintPreviewDialog& preview) {
      QPrinter pdf(QPrinter::HighResolution);
      pdf.setOutputFormat(QPrinter::PdfFormat);
      pdf.setOutputFileName(QString::fromStdString(path));
      // The preview's drawing is sent to a PDF printer of its own, so the sheet is drawn exactly
      // as the preview would draw it.
      emit preview.paintRequested(&pdf);
      previewed = true;
      // Rejecting ends the modal preview so the click returns.
      preview.reject();
    });
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    // An empty path means no preview appeared; ReadPdf is not given a file then.
    if (!previewed) return {};
    return path;
  }

  guitest::GuiTestEnv env;
  e2e::RunResult imported;
  std::unique_ptr<StationEditorWindow> window;
};

// The words of a sheet without the footer's date and time.
std::vector<test::PdfWord> SheetWords(const test::PdfText& pdf) {
  std::vector<test::PdfWord> words;
  for (const test::PdfWord& w : pdf.words) {
    // Footer lines are taken to sit 11.0 inches down on page 1 and 7.8 inches on the others, 792
    // and 561.6 points.
    const double footerY = (w.page == 1 ? 11.0 : 7.8) * 72.0;
    // Words within 2 points of that height are dropped, since the date and time differ between the
    // two prints.
    if (std::fabs(w.y - footerY) > 2.0) words.push_back(w);
  }
  return words;
}

}  // namespace

class SheetPrintTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY2(!Binary("cli/kelmos").empty(), "KELMOS_BIN_DIR is not set"); }

  void windowAndCommandLinePrintTheSameSheet() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    QVERIFY(s.OpenStore());
    s.Open();
    const std::string windowPdf = s.PrintThroughWindow();
    QVERIFY2(!windowPdf.empty(), "no print preview opened");
    // The window and its store are closed before kelmos works on the same directory.
    s.CloseStore();
    const std::string cliPdf = (s.env.Dir() / "cli.pdf").string();
    const e2e::RunResult printed = s.Kelmos({"print", "station", "Druckstation", "-o", cliPdf});
    QVERIFY2(printed.exitCode == 0, printed.err.c_str());

    const test::PdfText fromWindow = test::ReadPdf(windowPdf);
    const test::PdfText fromCli = test::ReadPdf(cliPdf);
    QCOMPARE(fromWindow.pages.size(), std::size_t{2});
    QCOMPARE(fromCli.pages.size(), std::size_t{2});
    for (std::size_t p = 0; p < 2; ++p) {
      // Page sizes match to within a point on both pages.
      QVERIFY(std::fabs(fromWindow.pages[p].width - fromCli.pages[p].width) < 1);
      QVERIFY(std::fabs(fromWindow.pages[p].height - fromCli.pages[p].height) < 1);
    }
    const std::vector<test::PdfWord> a = SheetWords(fromWindow), b = SheetWords(fromCli);
    QCOMPARE(a.size(), b.size());
    // Words are compared in order; each must match in text, page and position to within half a
    // point.
    QVERIFY(a.size() > 100);  // labels, values and the channel table
    for (std::size_t i = 0; i < a.size(); ++i) {
      const QString where = QStringLiteral("word %1 \"%2\"").arg(i).arg(QString::fromStdString(a[i].text));
      QCOMPARE(a[i].page, b[i].page);
      QVERIFY2(a[i].text == b[i].text, qPrintable(where + QStringLiteral(" at %1, %2 on page %3, the command line's \"%4\"")
                                                         .arg(a[i].x).arg(a[i].y).arg(a[i].page)
                                                         .arg(QString::fromStdString(b[i].text))));
      QVERIFY2(std::fabs(a[i].x - b[i].x) < 0.5, qPrintable(where));
      QVERIFY2(std::fabs(a[i].y - b[i].y) < 0.5, qPrintable(where));
    }
    // Checks of page 2: the document file printed with ".PDF", module II's D 2, and the vector
    // partner of channel 22.
    QCOMPARE(test::TextAt(fromWindow, 2, 9.5, 1.75, "lufttemp.PDF"), std::string("lufttemp.PDF"));
    QCOMPARE(test::TextAt(fromWindow, 2, 0.75, 2.25, " II - D 2", 4.0), std::string("II - D 2"));
    QCOMPARE(test::TextAt(fromWindow, 2, 8.5, 2.25, "Vektor II - D 1"), std::string("Vektor II - D 1"));
  }

  void unsavedEditsPrint() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    QVERIFY(s.OpenStore());
    s.Open();
    auto* number = s.window->findChild<QLineEdit*>(QStringLiteral("txtStationNumber"));
    QVERIFY(number != nullptr);
    // Set without saving.
    number->setText(QStringLiteral("77"));
    const test::PdfText pdf = test::ReadPdf(s.PrintThroughWindow());
    // The unsaved number prints zero-padded to four digits.
    QCOMPARE(test::TextAt(pdf, 1, 3.0, 2.15, "0077"), std::string("0077"));
    QCOMPARE(test::TextAt(pdf, 1, 3.0, 1.65, "Druckstation"), std::string("Druckstation"));
    s.CloseStore();
    const e2e::RunResult shown = s.Kelmos({"station", "show", "Druckstation"});
    // The stored station still has 42, so printing did not save the edit.
    QVERIFY2(shown.out.find("StationNumber: 42\n") != std::string::npos, shown.out.c_str());
  }

  void englishCaptions() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    std::ifstream in(SourceLanguageDirectory() / "ENGLISH.INI", std::ios::binary);
    s.env.UseLanguage(std::string(std::istreambuf_iterator<char>(in), {}));
    // Rebuilt after the language change, since the constructor built the vocabulary from the
    // default language.
    s.env.app.vocabulary = Init_Global_Array(s.env.app.language);
    QVERIFY(s.OpenStore());
    s.Open();
    const test::PdfText pdf = test::ReadPdf(s.PrintThroughWindow());
    const struct {
      int page;
      double x, y;
      const char* text;
    } cases[] = {
        {1, 1.0, 1.4, "General"},          {1, 1.25, 2.15, "Station number:"},
        {1, 1.0, 3.9, "Communication"},    {1, 1.0, 7.65, "Virtual channels"},
        {2, 0.75, 1.0, "Measuring channels"}, {2, 4.75, 1.25, "Name (LCD)"},
    };
    // Each caption must be at its place on its page in the English sheet.
    for (const auto& c : cases) QCOMPARE(test::TextAt(pdf, c.page, c.x, c.y, c.text), std::string(c.text));
  }
  void sensorWindowPrintsWhatItShowsAsTheCommandLineDoes() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    QVERIFY(s.OpenStore());
    std::string windowPdf;
    // Master mode first; only the non-master pass checks the unsaved edit and keeps its PDF for
    // the comparison.
    for (const bool master : {true, false}) {
      s.env.app.MasterMode = master;
      SensorEditorWindow window(nullptr, s.env.rt, s.env.app);
      window.show();
      auto* names = window.findChild<QComboBox*>(QStringLiteral("cbName"));
      QVERIFY(names != nullptr);
      const int index = names->findText(QStringLiteral("Lufttemperatur"));
      QVERIFY(index >= 0);
      names->setCurrentIndex(index);
      // Emitted by hand, as setCurrentIndex alone does not emit activated.
      emit names->activated(index);
      const test::PdfText shown = test::ReadPdf(s.PrintThrough(&window));
      QCOMPARE(shown.pages.size(), std::size_t{1});
      const std::string title = master ? "Sensordefinition *** Mastermode ***" : "Sensordefinition";
      // The title line of the sheet has a single space before the marker.
      QCOMPARE(test::TextAt(shown, 1, 1.0, 0.485, title), title);
      // The document field is printed on the row 5 * 0.25 inches below 1.4, at 2.65.
      QCOMPARE(test::TextAt(shown, 1, 3.0, 1.4 + 5 * 0.25, "lufttemp"), std::string("lufttemp"));
      if (master) continue;
      // An edit not saved prints.
      auto* document = window.findChild<QLineEdit*>(QStringLiteral("txtDocument"));
      QVERIFY(document != nullptr);
      document->setText(QStringLiteral("neu"));
      const test::PdfText edited = test::ReadPdf(s.PrintThrough(&window));
      QCOMPARE(test::TextAt(edited, 1, 3.0, 1.4 + 5 * 0.25, "neu"), std::string("neu"));
      // Restored before the last print, so the window's sheet can equal the one kelmos prints from
      // the stored sensor.
      document->setText(QStringLiteral("lufttemp"));
      windowPdf = s.PrintThrough(&window);
    }
    s.CloseStore();
    const std::string cliPdf = (s.env.Dir() / "cli.pdf").string();
    const e2e::RunResult printed = s.Kelmos({"print", "sensor", "Lufttemperatur", "-o", cliPdf});
    QVERIFY2(printed.exitCode == 0, printed.err.c_str());
    // All words are compared, footer included, unlike the station sheet.
    const std::vector<test::PdfWord> a = test::ReadPdf(windowPdf).words, b = test::ReadPdf(cliPdf).words;
    QCOMPARE(a.size(), b.size());
    QVERIFY(a.size() > 40);
    for (std::size_t i = 0; i < a.size(); ++i) {
      QVERIFY2(a[i].text == b[i].text, a[i].text.c_str());
      QVERIFY2(std::fabs(a[i].x - b[i].x) < 0.5 && std::fabs(a[i].y - b[i].y) < 0.5, a[i].text.c_str());
    }
  }
};

QTEST_MAIN(SheetPrintTest)
#include "sheet_print_test.moc"
