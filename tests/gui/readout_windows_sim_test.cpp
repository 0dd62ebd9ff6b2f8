// The critical-error query and the last mean value against kelmos-sim on its TCP port,
// with the desktop program's own front end. The simulated logger is station 7 with
// channel 1 "Temp" (two decimals) in use and mean values every 10 minutes; its values are
// c + m/100 - 5 for column c of the record stamped at minute m of its day (sim/README.md),
// and a record's time is the end of its interval.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "gui_test_env.h"
#include "model/sensor_record.h"
#include "readout/readout_windows.h"
#include "readout_test_support.h"
#include "sim_support.h"
#include "store/tsunami.h"
#include "ui/qt_front_end.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;
namespace fs = std::filesystem;

namespace {

// kelmos-sim serving the state as station 7 on a loopback TCP port.
struct Simulator {
  Simulator(const fs::path& dir, const std::string& stateText, std::vector<std::string> extra) {
    const fs::path state = dir / "sim.state";
    std::ofstream(state) << stateText;
    std::vector<std::string> argv{Binary("sim/kelmos-sim"), "--tcp", "0", "--station", "7", "--state", state.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process = std::make_unique<e2e::ChildProcess>(argv, false);
    for (int tries = 0; tries < 10 && port == 0; ++tries) {
      const auto line = process->ReadLine(std::chrono::milliseconds(500));
      if (line && line->starts_with("tcp ")) port = std::atoi(line->c_str() + line->rfind(':') + 1);
    }
  }
  std::unique_ptr<e2e::ChildProcess> process;
  int port = 0;
};

// The current station reaches the simulator; channel 1 carries the sensor TEMP ("Temp",
// two decimals) at a 10-minute interval.
struct Session {
  explicit Session(int port) {
    env.OpenStore();
    SensorRecord temp;
    Init_Sensor(temp);
    temp.SetName("TEMP");
    temp.SetDecimals(2);
    int status = -1;
    TDS_Sensor(*env.app.store, kOpInsert, temp.bytes, std::string_view(), status);
    StationRecord station = guitest::StationOverTcp(port);
    station.SetMeanInterval(3);  // 10 minutes
    station.SetSensorName(1, "TEMP");
    station.SetLcdName(1, "Temp");
    env.app.current.station = station;
  }
  // Runs the window until `ready` holds for it, then gives it to `check` and closes it.
  void Show(int (*run)(QWidget*, const Runtime&, AppState&), const std::function<bool(QWidget*)>& ready,
            const std::function<void(QWidget*)>& check) {
    guitest::DriveModal(
        [&] {
          QWidget* form = QApplication::activeModalWidget();
          QVERIFY(form != nullptr);
          QTRY_VERIFY_WITH_TIMEOUT(ready(form), 20000);
          check(form);
        },
        [&] { return run(nullptr, rt, env.app); });
  }

  guitest::GuiTestEnv env;
  QtFrontEnd ui;
  Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
};

struct Colours {
  QColor text;
  QColor background;
};

}  // namespace

class ReadoutWindowsSimTest : public QObject {
  Q_OBJECT

 private slots:
  void CriticalErrorLineWithItsColours_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::newRow("none") << QStringList{} << QStringLiteral("KELMOS: Es liegt kein kritischer Fehler vor!")
                          << QColor(0, 0, 0) << QColor(128, 255, 128);
    QTest::newRow("RTC") << QStringList{"--critical-error", "3"} << QStringLiteral("KELMOS: RTC defekt!")
                         << QColor(255, 255, 0) << QColor(128, 0, 0);
    QTest::newRow("module 2") << QStringList{"--critical-error", "5"}
                              << QStringLiteral("KELMOS: Erfassungsmodul 2 kann nicht konfiguriert werden!")
                              << QColor(255, 255, 0) << QColor(128, 0, 0);
  }
  void CriticalErrorLineWithItsColours() {
    QFETCH(QStringList, options);
    QFETCH(QString, text);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QTemporaryDir dir;
    std::vector<std::string> extra;
    for (const QString& option : options) extra.push_back(option.toStdString());
    Simulator sim(dir.path().toStdString(), test::OneChannelLoggerState("", "", 10, ""), extra);
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    guitest::BoxAnswerer boxes(false);
    QString title, shown;
    Colours colours;
    session.Show(
        RunCriticalErrorWindow,
        [](QWidget* form) { return !form->findChild<QLabel*>(QStringLiteral("lblMessage"))->text().isEmpty(); },
        [&](QWidget* form) {
          auto* line = form->findChild<QLabel*>(QStringLiteral("lblMessage"));
          title = form->windowTitle();
          shown = line->text();
          colours = {line->palette().color(QPalette::WindowText), line->palette().color(QPalette::Window)};
        });
    QCOMPARE(title, QStringLiteral("Abfrage kritischer Fehler"));
    QCOMPARE(shown, text);
    QCOMPARE(colours.text, foreground);
    QCOMPARE(colours.background, background);
    QVERIFY(boxes.shown.empty());
    QCOMPARE(session.env.app.HelpContext, kCriticalErrorHelpContext);
  }

  // The newest record, stamped 10:20, ends at 10:30; Temp is column 0: 0 + 620 / 100 - 5.
  // A logger without any mean value says so in a box and leaves the text empty.
  void LastMeanValueText_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    QTest::newRow("stored values") << true
                                   << QStringLiteral("Datum:                01.03.2031\n"
                                                     "Zeit:                   10:30:00\n"
                                                     "Temp                        1.20\n"
                                                     "KELMOS Status :       0000000000000000")
                                   << QString();
    QTest::newRow("none yet") << false << QString()
                              << QString::fromUtf8("Es ist noch kein Mittelwert verfügbar!");
  }
  void LastMeanValueText() {
    QFETCH(bool, stored);
    QFETCH(QString, text);
    QFETCH(QString, box);
    QTemporaryDir dir;
    const std::string state = stored ? test::OneChannelLoggerState("2031-03-01 10:00", "2031-03-01 10:20", 10, "")
                                     : test::OneChannelLoggerState("", "", 10, "");
    Simulator sim(dir.path().toStdString(), state, {});
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    guitest::BoxAnswerer boxes(false);
    QString shown;
    session.Show(
        RunLastMeanWindow,
        [&](QWidget* form) {
          return !form->findChild<QPlainTextEdit*>(QStringLiteral("txtLastMW"))->toPlainText().isEmpty() ||
                 !boxes.shown.empty();
        },
        [&](QWidget* form) {
          QTest::qWait(100);
          shown = form->findChild<QPlainTextEdit*>(QStringLiteral("txtLastMW"))->toPlainText();
        });
    QCOMPARE(shown, text);
    if (box.isEmpty()) {
      QVERIFY(boxes.shown.empty());
    } else {
      QCOMPARE(boxes.shown.size(), std::size_t{1});
      QCOMPARE(boxes.shown.front().text, box);
      QCOMPARE(boxes.shown.front().icon, QMessageBox::Information);
    }
    QCOMPARE(session.env.app.HelpContext, kLastMeanHelpContext);
  }

  // "Schließen" while the logger is slow to answer stops the query: the window stays open
  // with an empty text, the run flags are cleared, and the next "Schließen" closes it.
  void CloseDuringTheQueryStopsIt() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString(),
                  test::OneChannelLoggerState("2031-03-01 10:00", "2031-03-01 10:20", 10, ""),
                  {"--reply-delay", "3000"});
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    guitest::BoxAnswerer boxes(false);
    bool openAfterStop = false, closedAfterwards = false;
    QString text;
    guitest::DriveModal(
        [&] {
          QWidget* form = QApplication::activeModalWidget();
          QVERIFY(form != nullptr);
          auto* close = form->findChild<QPushButton*>(QStringLiteral("cmdClose"));
          // The query runs inside the window's own event handling: the click comes from a
          // timer that the query's waits let through.
          QTimer clicker;
          clicker.setInterval(20);
          QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (!session.env.flags.LinkBusy) return;
            clicker.stop();
            QTest::mouseClick(close, Qt::LeftButton);
          });
          clicker.start();
          QTRY_VERIFY_WITH_TIMEOUT(!clicker.isActive() && QApplication::overrideCursor() == nullptr, 20000);
          openAfterStop = form->isVisible();
          text = form->findChild<QPlainTextEdit*>(QStringLiteral("txtLastMW"))->toPlainText();
          QTest::mouseClick(close, Qt::LeftButton);
          closedAfterwards = !form->isVisible();
        },
        [&] { return RunLastMeanWindow(nullptr, session.rt, session.env.app); });
    QVERIFY(openAfterStop);
    QVERIFY(closedAfterwards);
    QCOMPARE(text, QString());
    QVERIFY(!session.env.flags.LinkBusy);
    QVERIFY(!session.env.flags.CancelRequested);
  }
};

QTEST_MAIN(ReadoutWindowsSimTest)
#include "readout_windows_sim_test.moc"
