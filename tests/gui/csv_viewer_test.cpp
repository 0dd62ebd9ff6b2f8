// MLSHOWCSV through its widgets: the file chosen when the window opens, its cells as the
// viewer shows them (and as `kelmos view` prints them), its help page, special codes by name in the table and as gaps
// in the chart, the min/max band, the chart as a PNG picture, captions of another language, and "Schließen" during a
// long load.
#include <QAreaSeries>
#include <QChart>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

#include "gui_test_env.h"
#include "sim_support.h"
#include "ui/help_window.h"
#include "viewer/csv_chart_view.h"
#include "viewer/csv_viewer_window.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// Decimal comma and semicolons, as the mean-value download writes them with that setting.
const char* const kSemicolonFile =
    "Station Nord    0007\r\n"
    "\"Datum\";\"Zeit\";\"Temp\";\"Regen\";\"Wind Max.\"\r\n"
    "\"01.03.2024\";\"10:10:00\";12,5;9999951;,75\r\n"
    "\"01.03.2024\";\"10:20:00\";-3,25;9999923;1,5\r\n";

// Ten-minute values with two special codes in the middle of Temp and of its band.
const char* const kChartFile =
    "Alpha    0001\n"
    "\"Datum\",\"Zeit\",\"Temp\",\"Temp Min.\",\"Temp Max.\"\n"
    "\"01.03.2024\",\"00:10:00\",2.9,2.7,3.1\n"
    "\"01.03.2024\",\"00:20:00\",3.0,2.8,3.2\n"
    "\"01.03.2024\",\"00:30:00\",9999951,9999951,9999951\n"
    "\"01.03.2024\",\"00:40:00\",3.4,3.1,3.6\n"
    "\"01.03.2024\",\"00:50:00\",3.5,3.3,3.8\n"
    "\"01.03.2024\",\"01:00:00\",9999919,9999919,9999919\n"
    "\"01.03.2024\",\"01:10:00\",3.6,3.5,3.9\n";

QStringList RowTexts(QTableView* table, int row) {
  QStringList texts;
  for (int column = 0; column < table->model()->columnCount(); ++column)
    texts << table->model()->index(row, column).data().toString();
  return texts;
}

template <typename Series>
QList<Series*> SeriesNamed(QChart* chart, const QString& name) {
  QList<Series*> found;
  for (QAbstractSeries* series : chart->series())
    if (auto* typed = qobject_cast<Series*>(series); typed != nullptr && series->objectName() == name) found << typed;
  return found;
}

// A chooser that answers the open dialog with one file and the save dialog with another,
// and keeps the requests it saw.
struct Chooser {
  std::string open;
  std::string save;
  std::vector<FileRequest> requests;
  FileChooser Function() {
    return [this](const FileRequest& request) -> std::optional<std::string> {
      requests.push_back(request);
      const std::string& answer = request.save ? save : open;
      if (answer.empty()) return std::nullopt;
      return answer;
    };
  }
};

// The lines that `kelmos view FILE` prints.
QStringList KelmosView(const std::filesystem::path& workingDir, const std::string& file) {
  const std::string kelmos = guitest::Binary("cli/kelmos");
  if (kelmos.empty()) return {QStringLiteral("KELMOS_BIN_DIR is not set")};
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(workingDir.string()));
  process.start(QString::fromStdString(kelmos), {QStringLiteral("view"), QString::fromStdString(file)});
  if (!process.waitForFinished(30000) || process.exitCode() != 0)
    return {QString::fromUtf8(process.readAllStandardError())};
  return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// A front end that keeps the window alive during a load, as the desktop program's does.
class PumpingFrontEnd final : public FrontEnd {
 public:
  void PumpEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace

class CsvViewerTest : public QObject {
  Q_OBJECT
 private slots:
  void theFileChosenOnOpeningIsShownAsTheViewerShowsIt() {
    guitest::GuiTestEnv env;
    env.WriteFile("CF.CSV", kSemicolonFile);
    Chooser chooser{(env.Dir() / "CF.CSV").string(), "", {}};
    CsvViewerWindow window(nullptr, env.rt, env.app, chooser.Function());
    window.show();
    QCOMPARE(env.app.HelpContext, 3000);
    QCOMPARE(window.windowTitle(), QString("Messdaten anzeigen"));
    QTRY_COMPARE(window.findChild<QLabel*>("lblStation")->text(), QString("Station Nord    0007"));
    QCOMPARE(chooser.requests.size(), 1U);
    QCOMPARE(chooser.requests[0].title, std::string("Open KELMOS DataFile"));
    QVERIFY(!chooser.requests[0].save);
    QCOMPARE(window.findChild<QLabel*>("lblFile")->text(), QString::fromStdString(chooser.open));
    QVERIFY(window.findChild<QPushButton*>("cmdBrowse")->isEnabled());

    QTableView* table = window.Table();
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->columnCount(), 5);
    QCOMPARE(table->model()->headerData(4, Qt::Horizontal).toString(), QString("Wind Max."));
    QCOMPARE(RowTexts(table, 0), (QStringList{"01.03.2024", "10:10:00", "12.5", "Power_On", ".75"}));
    QCOMPARE(RowTexts(table, 1), (QStringList{"01.03.2024", "10:20:00", "-3.25", "Ch-Off", "1.5"}));
    QCOMPARE(table->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(),
             static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(table->columnWidth(0), 80);

    // The command line's view of the same file shows the same cells (none holds a blank).
    const QStringList printed = KelmosView(env.Dir(), chooser.open);
    QCOMPARE(printed.size(), 4);
    QCOMPARE(printed[0], QString("Station Nord    0007"));
    for (int row = 0; row < 2; ++row) QCOMPARE(printed[row + 2].split(' ', Qt::SkipEmptyParts), RowTexts(table, row));

    // F1 shows the window's help page, which explains the chart too.
    QTest::keyClick(&window, Qt::Key_F1);
    HelpWindow* help = FindHelpWindow(&window);
    QVERIFY(help != nullptr);
    QCOMPARE(QString::fromStdString(help->Page().filename().string()), QString("3000.html"));
    QCOMPARE(QString::fromStdString(help->Page().parent_path().filename().string()), QString("DEUTSCH"));
    QVERIFY(help->Browser()->toPlainText().contains(QString::fromUtf8("Bild speichern")));

    // "Browse" again: the rows go before the dialog opens; a cancelled dialog leaves them gone.
    chooser.open.clear();
    QTest::mouseClick(window.findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
    QCOMPARE(chooser.requests.size(), 2U);
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(window.Chart()->Chart()->series().isEmpty());
    QCOMPARE(window.findChild<QLabel*>("lblStation")->text(), QString("Station Nord    0007"));
  }

  void specialCodesAreGapsInTheChartAndMinMaxABand() {
    guitest::GuiTestEnv env;
    env.WriteFile("A.CSV", kChartFile);
    Chooser chooser;
    CsvViewerWindow window(nullptr, env.rt, env.app, chooser.Function());
    window.Load((env.Dir() / "A.CSV").string());
    QTableView* table = window.Table();
    QCOMPARE(RowTexts(table, 2), (QStringList{"01.03.2024", "00:30:00", "Power_On", "Power_On", "Power_On"}));
    QCOMPARE(RowTexts(table, 5), (QStringList{"01.03.2024", "01:00:00", "No-Value", "No-Value", "No-Value"}));
    window.Tabs()->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QChart* chart = window.Chart()->Chart();
    QVERIFY(qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0)) != nullptr);
    // The numeric columns are offered; the first one is drawn.
    QListWidget* list = window.Chart()->ColumnList();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QString("Temp"));
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);

    // Three segments: rows 1-2 and 4-5 as lines, row 7 alone as a dot.
    const QList<QLineSeries*> lines = SeriesNamed<QLineSeries>(chart, "Temp");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0]->count(), 2);
    QCOMPARE(lines[1]->count(), 2);
    QCOMPARE(lines[0]->at(0).y(), 2.9);
    QCOMPARE(lines[1]->at(0).y(), 3.4);
    const QList<QScatterSeries*> dots = SeriesNamed<QScatterSeries>(chart, "Temp");
    QCOMPARE(dots.size(), 1);
    QCOMPARE(dots[0]->points(), (QList<QPointF>{{lines[1]->at(1).x() + 2 * 600000.0, 3.6}}));
    const QList<QAreaSeries*> bands = SeriesNamed<QAreaSeries>(chart, "Temp Min./Max.");
    QCOMPARE(bands.size(), 3);
    QCOMPARE(bands[1]->lowerSeries()->at(0).y(), 3.1);
    QCOMPARE(bands[1]->upperSeries()->at(1).y(), 3.8);
    for (QAbstractSeries* series : chart->series()) {
      const auto* xy = qobject_cast<QXYSeries*>(series);
      if (xy == nullptr) continue;
      for (const QPointF& point : xy->points()) QVERIFY2(point.y() < 100, qPrintable(series->objectName()));
    }
    // The time of the first point is the file's 01.03.2024 00:10:00 on this computer's clock.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(lines[0]->at(0).x())),
             QDateTime(QDate(2024, 3, 1), QTime(0, 10)));

    // Choosing a column without a band draws it alone.
    window.Chart()->ShowColumns({3});
    QCOMPARE(SeriesNamed<QLineSeries>(chart, "Temp").size(), 0);
    QCOMPARE(SeriesNamed<QLineSeries>(chart, "Temp Min.").size(), 2);
    QCOMPARE(SeriesNamed<QAreaSeries>(chart, "Temp Min./Max.").size(), 0);
  }

  // A column broken by codes into more pieces than can be drawn as lines shows its values as
  // dots: still no line across a code, and no code drawn.
  void aColumnOfManyPiecesIsDrawnAsDots() {
    guitest::GuiTestEnv env;
    std::string bytes = "Many    0003\n\"Datum\",\"Zeit\",\"T\"\n";
    for (int i = 0; i < 1800; ++i) {
      const int minute = i % 1440;
      const std::string time = (minute / 60 < 10 ? "0" : "") + std::to_string(minute / 60) + ":" +
                               (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60) + ":00";
      bytes += std::string(i < 1440 ? "\"01.03.2024\"" : "\"02.03.2024\"") + ",\"" + time + "\"," +
               (i % 3 == 2 ? "9999951" : std::to_string(i % 3)) + "\n";
    }
    env.WriteFile("MANY.CSV", bytes);
    CsvViewerWindow window(nullptr, env.rt, env.app, Chooser().Function());
    window.Load((env.Dir() / "MANY.CSV").string());
    QChart* chart = window.Chart()->Chart();
    QCOMPARE(SeriesNamed<QLineSeries>(chart, "T").size(), 0);
    const QList<QScatterSeries*> dots = SeriesNamed<QScatterSeries>(chart, "T");
    QCOMPARE(dots.size(), 1);
    QCOMPARE(dots[0]->count(), 1200);
    for (const QPointF& point : dots[0]->points()) QVERIFY(point.y() == 0 || point.y() == 1);
  }

  void zoomingDrawsTheVisibleRangeAgain() {
    guitest::GuiTestEnv env;
    env.WriteFile("A.CSV", kChartFile);
    CsvViewerWindow window(nullptr, env.rt, env.app, Chooser().Function());
    window.Load((env.Dir() / "A.CSV").string());
    window.Tabs()->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QChart* chart = window.Chart()->Chart();
    const double tenMinutes = 600000.0;
    const double first = SeriesNamed<QLineSeries>(chart, "Temp")[0]->at(0).x();
    // Rows 4 to 5 only: one segment of two points.
    window.Chart()->SetXRange(first + 3 * tenMinutes, first + 4 * tenMinutes);
    QTRY_COMPARE(SeriesNamed<QLineSeries>(chart, "Temp").size(), 1);
    QCOMPARE(SeriesNamed<QLineSeries>(chart, "Temp")[0]->count(), 2);
    // A double click shows the whole file again.
    QTest::mouseDClick(window.Chart()->Panel()->viewport(), Qt::LeftButton);
    QTRY_COMPARE(SeriesNamed<QLineSeries>(chart, "Temp").size(), 2);
    QCOMPARE(SeriesNamed<QScatterSeries>(chart, "Temp").size(), 1);
  }

  void theChartIsSavedAsAPngPicture() {
    guitest::GuiTestEnv env;
    env.WriteFile("A.CSV", kChartFile);
    Chooser chooser{"", (env.Dir() / "chart.png").string(), {}};
    CsvViewerWindow window(nullptr, env.rt, env.app, chooser.Function());
    window.Load((env.Dir() / "A.CSV").string());
    window.Tabs()->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* save = window.findChild<QPushButton*>("cmdSavePng");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(chooser.requests.back().defaultExtension, std::string("png"));
    QVERIFY(chooser.requests.back().save);
    const std::string png = env.ReadFile("chart.png");
    QVERIFY(png.size() > 1000);
    QCOMPARE(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    QImage picture;
    QVERIFY(picture.loadFromData(QByteArray::fromStdString(png), "PNG"));
    QCOMPARE(picture.size(), window.Chart()->Panel()->size() * window.Chart()->Panel()->devicePixelRatio());

    // A cancelled save dialog writes nothing.
    chooser.save.clear();
    QVERIFY(!window.SaveChart());
  }

  void captionsOfAnotherLanguage() {
    guitest::GuiTestEnv env;
    env.UseLanguage(
        "[MLSHOWCSV]\nTitle=Measured data\nLabel1=Station:\nLabel2=File:\nLabel3=Columns:\n"
        "Tab_0=Table\n[BUTTONS]\ncmdClose=Close\ncmdBrowse=Open\ncmdSavePng=Save picture\n");
    CsvViewerWindow window(nullptr, env.rt, env.app, Chooser().Function());
    QCOMPARE(window.windowTitle(), QString("Measured data"));
    QCOMPARE(window.findChild<QLabel*>("Label2")->text(), QString("File:"));
    QCOMPARE(window.findChild<QLabel*>("Label3")->text(), QString("Columns:"));
    QCOMPARE(window.Tabs()->tabText(0), QString("Table"));
    QCOMPARE(window.Tabs()->tabText(1), QString::fromUtf8("§§§§§§"));
    QCOMPARE(window.findChild<QPushButton*>("cmdBrowse")->text(), QString("Open"));
    QCOMPARE(window.findChild<QPushButton*>("cmdSavePng")->text(), QString("Save picture"));
    QCOMPARE(window.findChild<QPushButton*>("cmdClose")->text(), QString("Close"));
  }

  // "Schließen" while a long file loads: the load stops after the line it was reading when
  // the window last kept itself alive, and the window closes.
  void closeDuringALongLoadStopsIt() {
    guitest::GuiTestEnv env;
    std::string bytes = "Lang    0009\r\n\"Datum\",\"Zeit\",\"T\"\r\n";
    for (int i = 0; i < 20000; ++i) bytes += "\"01.03.2024\",\"10:10:00\"," + std::to_string(i) + "\r\n";
    env.WriteFile("LONG.CSV", bytes);
    PumpingFrontEnd pumping;
    Runtime rt{env.clock, pumping, env.flags, env.debug, env.serial, env.tcp};
    CsvViewerWindow window(nullptr, rt, env.app, Chooser().Function());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(0, &window, [&window, &env] {
      QVERIFY(env.flags.FileBusy.load());
      QTest::mouseClick(window.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    });
    window.Load((env.Dir() / "LONG.CSV").string());
    QVERIFY(!window.isVisible());
    QCOMPARE(window.Table()->model()->rowCount(), 4096);  // the load keeps the window alive every 4096 lines
    QVERIFY(!env.flags.CancelRequested.load());
    QVERIFY(!env.flags.FileBusy.load());
  }
};

QTEST_MAIN(CsvViewerTest)
#include "csv_viewer_test.moc"
