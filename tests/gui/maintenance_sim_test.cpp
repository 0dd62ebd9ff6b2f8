// The maintenance dialogs against kelmos-sim on its TCP port, with the desktop program's
// own front end: "Uhr stellen" sets the logger clock that "kelmos clock get" then reads,
// "Reboot" and "Uhr stellen" talk to the logger without asking, "Reset" and "Clear CF"
// ask first with No preselected and reach the logger only after Yes.
#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "e2e/child_process.h"
#include "gui_test_env.h"
#include "maintenance/maintenance_dialogs.h"
#include "ui/qt_front_end.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

std::string Binary(const char* relative) {
  const char* dir = std::getenv("KELMOS_BIN_DIR");
  return dir == nullptr ? std::string() : std::string(dir) + "/" + relative;
}

// kelmos-sim answering as station 7 on a loopback port, each command it receives written
// to its log as "code=<n> message=<hex>".
struct Simulator {
  explicit Simulator(const std::filesystem::path& dir) : log(dir / "sim.log"), state(dir / "sim.state") {
    process = std::make_unique<e2e::ChildProcess>(
        std::vector<std::string>{Binary("sim/kelmos-sim"), "--tcp", "0", "--station", "7", "--name", "KELMOS-SIM",
                                 "--state", state.string(), "--log", log.string()},
        false);
    for (int tries = 0; tries < 10 && port == 0; ++tries) {
      const auto line = process->ReadLine(std::chrono::milliseconds(500));
      if (line && line->starts_with("tcp ")) port = std::atoi(line->c_str() + line->rfind(':') + 1);
    }
  }
  // The command codes the logger received, in order.
  QList<int> Codes() const {
    QList<int> codes;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("code=")) codes << std::atoi(line.c_str() + 5);
    return codes;
  }

  std::filesystem::path log;
  std::filesystem::path state;
  std::unique_ptr<e2e::ChildProcess> process;
  int port = 0;
};

// Station 7 reached through the simulator's TCP port, five seconds for a lost reply.
StationRecord StationOverTcp(int port) {
  StationRecord station;
  station.SetName("Brocken");
  station.SetStationNumber(7);
  station.SetConfiguredStationNumber(7);
  station.SetOperatingMode(1);
  station.SetPcPort(0);
  station.SetHostName("127.0.0.1");
  station.SetHostPort(port);
  station.SetTimeoutIndex(5);
  station.SetMaxErrors(3);
  return station;
}

// One message box as it was shown.
struct ShownBox {
  QString text;
  bool question = false;       // Yes and No buttons
  bool noPreselected = false;  // its default button is No
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers every message box (Yes or No where it asks, OK otherwise) and keeps what it saw.
struct BoxAnswerer {
  explicit BoxAnswerer(bool answerYes) {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this, answerYes] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* no = box->button(QMessageBox::No);
        shown.push_back({box->text(), yes != nullptr && no != nullptr,
                         no != nullptr && box->defaultButton() == no, box->icon()});
        if (yes != nullptr && no != nullptr)
          (answerYes ? yes : no)->click();
        else
          box->button(QMessageBox::Ok)->click();
      }
    });
    timer.start();
  }
  bool AskedAnything() const {
    return std::any_of(shown.begin(), shown.end(), [](const ShownBox& box) { return box.question; });
  }
  bool Showed(const QString& text) const {
    return std::any_of(shown.begin(), shown.end(), [&](const ShownBox& box) { return box.text.contains(text); });
  }
  std::vector<ShownBox> shown;
  QTimer timer;
};

using DialogRunner = int (*)(QWidget*, const Runtime&, AppState&);

// The dialog's surroundings: the station over the simulator is the current station.
struct Session {
  explicit Session(int port) { env.app.current.station = StationOverTcp(port); }

  // Runs the dialog, clicks the button named `button` once it is open and calls after()
  // with the dialog, still open or not, once the click has been handled.
  int Click(DialogRunner run, const char* button, const std::function<void(QDialog*)>& after = {}) {
    return guitest::DriveModal(
        [&] {
          auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          QVERIFY(dialog != nullptr);
          auto* target = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
          QVERIFY(target != nullptr);
          QTest::mouseClick(target, Qt::LeftButton);
          if (after) after(dialog);
        },
        [&] { return run(nullptr, rt, env.app); });
  }

  guitest::GuiTestEnv env;
  QtFrontEnd ui;
  Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
};

// Command codes as the logger receives them.
constexpr int kRestartCode = 0;
constexpr int kSetClockCode = 13;
constexpr int kClearCardCode = 204;
constexpr int kResetCode = 255;

// The dialogs that ask before they talk to the logger.
constexpr std::array<DialogRunner, 2> kConfirmedDialogs = {&RunFactoryResetDialog, &RunClearCardDialog};

}  // namespace

class MaintenanceSimTest : public QObject {
  Q_OBJECT

 private slots:
  void SetClockSetsTheLoggerClockWithoutAsking() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString());
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    BoxAnswerer boxes(false);
    QDialog* opened = nullptr;
    const int result = guitest::DriveModal(
        [&] {
          opened = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          QVERIFY(opened != nullptr);
          QCOMPARE(opened->windowTitle(), QStringLiteral("Uhrzeit und Datum einstellen"));
          opened->findChild<QDateEdit*>()->setDate(QDate(2031, 5, 17));
          opened->findChild<QTimeEdit*>()->setTime(QTime(10, 20, 0));
          QTest::mouseClick(opened->findChild<QPushButton*>("cmdSet_Clock"), Qt::LeftButton);
        },
        [&] { return RunClockDialog(nullptr, session.rt, session.env.app); });
    QCOMPARE(result, 1);
    QVERIFY(!boxes.AskedAnything());
    QVERIFY(boxes.Showed(QStringLiteral("Die Echtzeituhr des KELMOS wurde erfolgreich eingestellt!")));
    QVERIFY(sim.Codes().contains(kSetClockCode));

    const auto read = e2e::RunProgram({Binary("cli/kelmos"), "-d", dir.path().toStdString(), "clock", "get", "--tcp",
                                       "127.0.0.1:" + std::to_string(sim.port)},
                                      std::chrono::seconds(60));
    QCOMPARE(read.exitCode, 0);
    // The logger clock runs on from the time set: the same minute a moment later.
    QVERIFY2(QString::fromStdString(read.out).startsWith(QStringLiteral("2031-05-17 10:20:")), read.out.c_str());
  }

  void ClockPickersStartAtThePcTime() {
    Session session(1);
    const QDateTime before = QDateTime::currentDateTime();
    QDate date;
    QTime time;
    guitest::DriveModal(
        [&] {
          auto* dialog = QApplication::activeModalWidget();
          date = dialog->findChild<QDateEdit*>()->date();
          time = dialog->findChild<QTimeEdit*>()->time();
        },
        [&] { return RunClockDialog(nullptr, session.rt, session.env.app); });
    const QDateTime shown(date, time);
    QVERIFY2(before.secsTo(shown) >= -1 && before.secsTo(shown) <= 5, qPrintable(shown.toString()));
  }

  void RebootRestartsTheLoggerWithoutAsking() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString());
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    BoxAnswerer boxes(false);
    QCOMPARE(session.Click(RunRebootDialog, "cmdReboot"), 1);
    QVERIFY(!boxes.AskedAnything());
    QVERIFY(boxes.Showed(QStringLiteral("KELMOS wurde neu gestartet!")));
    QVERIFY(sim.Codes().contains(kRestartCode));
  }

  void ConfirmedCommands_data() {
    QTest::addColumn<int>("run");  // index into kConfirmedDialogs
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("success");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("factory reset") << 0 << "cmdReset"
                                   << "KELMOS Factory Reset"
                                   << "Wollen Sie KELMOS wirklich auf die Werkseinstellungen zurücksetzen?"
                                   << "KELMOS wurde auf die Werkseinstellungen zurückgesetzt!"
                                   << QList<int>{kResetCode, kRestartCode};
    QTest::newRow("clear card") << 1 << "cmdClear_CF" << "KELMOS Clear CF"
                                << "Wollen Sie die KELMOS CF wirklich löschen?"
                                << "Die CF von KELMOS wurde gelöscht!" << QList<int>{kClearCardCode};
  }

  void ConfirmedCommands() {
    QFETCH(int, run);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(QString, success);
    QFETCH(QList<int>, codes);
    const DialogRunner runner = kConfirmedDialogs[static_cast<std::size_t>(run)];
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString());
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    const QByteArray name = button.toLatin1();

    {  // No: nothing reaches the logger and the dialog stays open.
      BoxAnswerer boxes(false);
      bool openAfterNo = false;
      QString shownTitle;
      QColor background;
      session.Click(runner, name.constData(), [&](QDialog* dialog) {
        openAfterNo = dialog->isVisible();
        shownTitle = dialog->windowTitle();
        background = dialog->palette().color(QPalette::Window);
      });
      QCOMPARE(shownTitle, title);
      QCOMPARE(background, QColor(194, 48, 78));
      QCOMPARE(boxes.shown.size(), std::size_t{1});
      QVERIFY(boxes.shown[0].question);
      QVERIFY(boxes.shown[0].noPreselected);
      QCOMPARE(boxes.shown[0].icon, QMessageBox::Question);
      QVERIFY2(boxes.shown[0].text.contains(question), qPrintable(boxes.shown[0].text));
      QVERIFY(openAfterNo);
      QVERIFY(sim.Codes().isEmpty());
    }
    {  // Yes: the command reaches the logger and its success is reported.
      BoxAnswerer boxes(true);
      QCOMPARE(session.Click(runner, name.constData()), 1);
      QVERIFY(boxes.shown.size() >= 2);
      QVERIFY(boxes.shown[0].question);
      QVERIFY(boxes.Showed(success));
      const QList<int> received = sim.Codes();
      // The logger commands, in order, at the end of what the logger received.
      QVERIFY2(received.size() >= codes.size(), qPrintable(QString::number(received.size())));
      QCOMPARE(received.mid(received.size() - codes.size()), codes);
    }
  }

  void RebootDialogIsPaleYellow() {
    Session session(1);
    QColor background;
    guitest::DriveModal(
        [&] { background = QApplication::activeModalWidget()->palette().color(QPalette::Window); },
        [&] { return RunRebootDialog(nullptr, session.rt, session.env.app); });
    QCOMPARE(background, QColor(252, 254, 211));
  }
};

QTEST_MAIN(MaintenanceSimTest)
#include "maintenance_sim_test.moc"
