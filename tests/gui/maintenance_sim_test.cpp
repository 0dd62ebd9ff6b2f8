// The maintenance dialogs against kelmos-sim on its TCP port, with the desktop program's
// own front end: "Uhr stellen" sets the logger clock that "kelmos clock get" then reads,
// "Reboot" and "Uhr stellen" talk to the logger without asking, "Reset" and "Clear CF"
// ask first with No preselected and reach the logger only after Yes; the identity dialog
// refuses an impossible commissioning date field by field and a text with a character that
// Windows-1252 lacks, and writes and reads the record over the simulator's serial line.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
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
#include "sim_support.h"
#include "maintenance/maintenance_dialogs.h"
#include "ui/qt_front_end.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;
using kelmos::guitest::StationOverTcp;

namespace {

// kelmos-sim answering as station 7 on a loopback port and a pseudo terminal, each command
// it receives written to its log as "code=<n> message=<hex>".
struct Simulator {
  explicit Simulator(const std::filesystem::path& dir, std::vector<std::string> extra = {})
      : log(dir / "sim.log"), state(dir / "sim.state") {
    std::vector<std::string> argv{
        Binary("sim/kelmos-sim"), "--tcp", "0",          "--station", "7", "--name", "KELMOS-SIM", "--state",
        state.string(),           "--log", log.string(), "--pty"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process = std::make_unique<e2e::ChildProcess>(argv, false);
    for (int tries = 0; tries < 10 && (port == 0 || pty.empty()); ++tries) {
      const auto line = process->ReadLine(std::chrono::milliseconds(500));
      if (line && line->starts_with("tcp ")) port = std::atoi(line->c_str() + line->rfind(':') + 1);
      if (line && line->starts_with("pty ")) pty = line->substr(4);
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
  // The messages of the commands with this code, in order.
  QList<QByteArray> Messages(int code) const {
    QList<QByteArray> messages;
    const std::string prefix = "code=" + std::to_string(code) + " message=";
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(prefix))
        messages << QByteArray::fromHex(QByteArray::fromStdString(line.substr(prefix.size())));
    return messages;
  }

  std::filesystem::path log;
  std::filesystem::path state;
  std::unique_ptr<e2e::ChildProcess> process;
  int port = 0;
  std::string pty;
};

// One message box as it was shown.
struct ShownBox {
  QString text;
  bool question = false;       // Yes and No buttons
  bool noPreselected = false;  // its default button is No
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool waitCursor = false;  // shown with the wait cursor
};

bool WaitCursor() {
  return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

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
        shown.push_back({box->text(), yes != nullptr && no != nullptr, no != nullptr && box->defaultButton() == no,
                         box->icon(), WaitCursor()});
        if (yes != nullptr && no != nullptr) (answerYes ? yes : no)->click();
        else box->button(QMessageBox::Ok)->click();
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
constexpr int kSetIdentityCode = 1;
constexpr int kGetIdentityCode = 2;

// The identity dialog's COM port that the port map gives the simulator's serial line.
constexpr int kSimComPort = 5;

// The identity dialog's fields by object name.
struct IdentityControls {
  explicit IdentityControls(QWidget* form) : dialog(form) {}
  QLineEdit* Edit(const char* name) const { return dialog->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  QComboBox* List(const char* name) const { return dialog->findChild<QComboBox*>(QString::fromLatin1(name)); }
  void SetDate(const QStringList& fields) const {
    const char* const names[] = {"txtDay", "txtMonth", "txtYear", "txtHour", "txtMinute", "txtSecond"};
    for (int i = 0; i < 6; ++i) Edit(names[i])->setText(fields[i]);
  }
  QStringList Date() const {
    QStringList fields;
    for (const char* name : {"txtDay", "txtMonth", "txtYear", "txtHour", "txtMinute", "txtSecond"})
      fields << Edit(name)->text();
    return fields;
  }
  void UseSimulatorPort() const { List("cboComPort")->setCurrentText(QStringLiteral("COM%1:").arg(kSimComPort)); }
  void Click(const char* name) const {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  }
  QWidget* dialog;
};

// Maps COM5 to the simulator's serial line, runs the identity dialog with COM5 chosen and
// drives it with drive() once it is open.
void DriveIdentity(Session& session, const Simulator& sim, const std::function<void(const IdentityControls&)>& drive) {
  session.env.WriteFile("KELMOS.PORTS", "COM" + std::to_string(kSimComPort) + "=" + sim.pty + "\n");
  guitest::DriveModal(
      [&] {
        const IdentityControls controls(QApplication::activeModalWidget());
        controls.UseSimulatorPort();
        drive(controls);
      },
      [&] { return RunIdentityDialog(nullptr, session.rt, session.env.app); });
}

// The four command dialogs.
constexpr std::array<DialogRunner, 4> kCommandDialogs = {&RunClockDialog, &RunRebootDialog, &RunFactoryResetDialog,
                                                         &RunClearCardDialog};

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

  void RebootKeepsTheDialogAliveWhileTheLoggerAnswersSlowly() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString(), {"--reply-delay", "300"});
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    BoxAnswerer boxes(false);
    int samples = 0;
    bool waitCursor = true, buttonDisabled = true;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!session.env.flags.LinkBusy.load() || dialog == nullptr) return;
      auto* reboot = dialog->findChild<QPushButton*>("cmdReboot");
      if (reboot == nullptr) return;  // a message box of the run
      ++samples;
      waitCursor = waitCursor && WaitCursor();
      buttonDisabled = buttonDisabled && !reboot->isEnabled();
    });
    watch.start();
    QCOMPARE(session.Click(RunRebootDialog, "cmdReboot"), 1);
    // Timers ran while the link was busy: the window's events were handled all along.
    QVERIFY2(samples >= 5, qPrintable(QString::number(samples)));
    QVERIFY(waitCursor);
    QVERIFY(buttonDisabled);
    QVERIFY(!WaitCursor());
    QVERIFY(boxes.Showed(QStringLiteral("KELMOS wurde neu gestartet!")));
  }

  // Closing the window while the logger is being asked stops the exchange; the dialog
  // stays until it has ended.
  void ClosingDuringTheExchangeStopsIt() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString(), {"--reply-delay", "500"});
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    BoxAnswerer boxes(false);
    bool asked = false, openAfterClose = false, cancelAfterClose = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (asked || !session.env.flags.LinkBusy.load() || form == nullptr ||
          form->findChild<QPushButton*>("cmdReboot") == nullptr)
        return;
      asked = true;
      form->close();
      openAfterClose = form->isVisible();
      cancelAfterClose = session.env.flags.CancelRequested.load();
    });
    watch.start();
    session.Click(RunRebootDialog, "cmdReboot");
    QVERIFY(asked);
    QVERIFY(openAfterClose);
    QVERIFY(cancelAfterClose);
    QVERIFY(!session.env.flags.LinkBusy.load());
    QVERIFY(!session.env.flags.CancelRequested.load());
    QVERIFY(!boxes.Showed(QStringLiteral("KELMOS wurde neu gestartet!")));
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
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("success");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("factory reset") << 0 << "cmdReset"
                                   << "Wollen Sie KELMOS wirklich auf die Werkseinstellungen zurücksetzen?"
                                   << "KELMOS wurde auf die Werkseinstellungen zurückgesetzt!"
                                   << QList<int>{kResetCode, kRestartCode};
    QTest::newRow("clear card") << 1 << "cmdClear_CF"
                                << "Wollen Sie die KELMOS CF wirklich löschen?"
                                << "Die CF von KELMOS wurde gelöscht!" << QList<int>{kClearCardCode};
  }

  void ConfirmedCommands() {
    QFETCH(int, run);
    QFETCH(QString, button);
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
      session.Click(runner, name.constData(), [&](QDialog* dialog) { openAfterNo = dialog->isVisible(); });
      QCOMPARE(boxes.shown.size(), std::size_t{1});
      QVERIFY(boxes.shown[0].question);
      QVERIFY(boxes.shown[0].noPreselected);
      QCOMPARE(boxes.shown[0].icon, QMessageBox::Question);
      QVERIFY(!boxes.shown[0].waitCursor);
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

  // An impossible commissioning date, or a text with a character that Windows-1252 lacks,
  // is refused before the link opens; the refused field takes the focus with its text
  // selected. A text is refused with a message naming the field and the text.
  void IdentityRefusesAFieldBeforeTheLink_data() {
    QTest::addColumn<QStringList>("fields");  // day, month, year, hour, minute, second
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("refused");  // the message's last line; empty: no message
    const QStringList valid{"15", "05", "2031", "10", "20", "30"};
    const QString serial = QStringLiteral("A7-000042"), comment = QStringLiteral("Mast Nord");
    const auto date = [&](const char* row, const QStringList& fields, const char* focused) {
      QTest::newRow(row) << fields << serial << comment << focused << QString();
    };
    date("31 April", {"31", "04", "2031", "10", "20", "30"}, "txtDay");
    date("29 February of a common year", {"29", "02", "2031", "10", "20", "30"}, "txtDay");
    date("month 13", {"15", "13", "2031", "10", "20", "30"}, "txtMonth");
    date("hour 24", {"15", "05", "2031", "24", "20", "30"}, "txtHour");
    date("minute 60", {"15", "05", "2031", "10", "60", "30"}, "txtMinute");
    date("second 61, day 31 April too", {"31", "04", "2031", "10", "20", "61"}, "txtSecond");
    QTest::newRow("comment") << valid << serial << QString::fromUtf8("Łódź") << "txtComment"
                             << QString::fromUtf8("Kommentar: Łódź");
    QTest::newRow("serial") << valid << QString::fromUtf8("SN→1") << comment << "txtSerial"
                            << QString::fromUtf8("Seriennummer: SN→1");
  }

  void IdentityRefusesAFieldBeforeTheLink() {
    QFETCH(QStringList, fields);
    QFETCH(QString, serial);
    QFETCH(QString, comment);
    QFETCH(QString, focused);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString());
    QVERIFY(!sim.pty.empty());
    Session session(sim.port);
    BoxAnswerer boxes(false);
    QString focusName, selected, text;
    DriveIdentity(session, sim, [&](const IdentityControls& controls) {
      controls.SetDate(fields);
      controls.Edit("txtSerial")->setText(serial);
      controls.Edit("txtComment")->setText(comment);
      controls.Click("cmdSendID");
      QWidget* focus = controls.dialog->focusWidget();
      focusName = focus == nullptr ? QString() : focus->objectName();
      if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        selected = edit->selectedText();
        text = edit->text();
      }
    });
    QCOMPARE(focusName, focused);
    QVERIFY(!text.isEmpty());
    QCOMPARE(selected, text);
    if (refused.isEmpty()) {
      QVERIFY(boxes.shown.empty());
    } else {
      QCOMPARE(boxes.shown.size(), std::size_t{1});
      QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
      QCOMPARE(boxes.shown[0].text,
               QString::fromUtf8("Der Text enthält ein Zeichen ohne Windows-1252-Form und wird nicht gesendet:\n") +
                   refused);
    }
    // Not a byte reached the logger, so its identity is the one it had.
    QVERIFY(sim.Codes().isEmpty());
  }

  void IdentityOpensWithTheListsAndThePcTime() {
    Session session(1);
    QStringList date, articles, ports, rates;
    QString article, port, rate;
    const QDateTime before = QDateTime::currentDateTime();
    guitest::DriveModal(
        [&] {
          const IdentityControls controls(QApplication::activeModalWidget());
          date = controls.Date();
          for (const char* name : {"cboArticle", "cboComPort", "cboBaud"}) {
            QStringList& items = name[3] == 'A' ? articles : name[3] == 'C' ? ports : rates;
            QComboBox* list = controls.List(name);
            for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
          }
          article = controls.List("cboArticle")->currentText();
          port = controls.List("cboComPort")->currentText();
          rate = controls.List("cboBaud")->currentText();
        },
        [&] { return RunIdentityDialog(nullptr, session.rt, session.env.app); });
    QCOMPARE(articles, (QStringList{"00.48213.100000", "00.48213.500000", "00.48213.600000"}));
    QCOMPARE(article, QStringLiteral("00.48213.100000"));
    QCOMPARE(ports.size(), 32);
    QCOMPARE(ports.first(), QStringLiteral("COM1:"));
    QCOMPARE(ports.last(), QStringLiteral("COM32:"));
    QCOMPARE(port, QStringLiteral("COM1:"));
    QCOMPARE(rates, (QStringList{"9600", "19200", "38400"}));
    QCOMPARE(rate, QStringLiteral("19200"));
    // Two digits each, the year four, the PC's time of opening.
    const QDateTime shown = QDateTime::fromString(date.join(' '), QStringLiteral("dd MM yyyy HH mm ss"));
    QVERIFY2(shown.isValid(), qPrintable(date.join(' ')));
    QVERIFY2(before.secsTo(shown) >= -1 && before.secsTo(shown) <= 5, qPrintable(date.join(' ')));
  }

  void IdentitySentIsReadBack() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString());
    QVERIFY(!sim.pty.empty());
    Session session(sim.port);
    const QStringList date{"07", "03", "2031", "08", "05", "09"};
    {
      BoxAnswerer boxes(false);
      DriveIdentity(session, sim, [&](const IdentityControls& controls) {
        controls.List("cboArticle")->setCurrentIndex(2);
        controls.Edit("txtSerial")->setText(QStringLiteral("A7-000042"));
        controls.SetDate(date);
        controls.Edit("txtComment")->setText(QStringLiteral("Mast Nord"));
        controls.Click("cmdSendID");
      });
      QVERIFY(boxes.Showed(QStringLiteral("Die ID Daten des KELMOS wurde erfolgreich eingestellt!")));
      QVERIFY(sim.Codes().contains(kSetIdentityCode));
    }
    BoxAnswerer boxes(false);
    QStringList readDate;
    QString article, serial, comment;
    DriveIdentity(session, sim, [&](const IdentityControls& controls) {
      controls.Click("cmdGetID");
      readDate = controls.Date();
      article = controls.List("cboArticle")->currentText();
      serial = controls.Edit("txtSerial")->text();
      comment = controls.Edit("txtComment")->text();
    });
    QVERIFY(boxes.Showed(QStringLiteral("Die ID Daten des KELMOS wurde erfolgreich abgerufen!")));
    QVERIFY(sim.Codes().contains(kGetIdentityCode));
    QCOMPARE(readDate, date);
    QCOMPARE(article, QStringLiteral("00.48213.600000"));
    QCOMPARE(serial, QStringLiteral("A7-000042"));
    QCOMPARE(comment, QStringLiteral("Mast Nord"));
  }

  // Umlauts are one byte each in the record; a field's width counts characters, so twelve
  // of them fill the serial number.
  void IdentitySendsUmlautsAsWindows1252() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString());
    QVERIFY(!sim.pty.empty());
    Session session(sim.port);
    BoxAnswerer boxes(false);
    DriveIdentity(session, sim, [&](const IdentityControls& controls) {
      controls.Edit("txtSerial")->setText(QString::fromUtf8("ÄÖÜäöüßÄÖÜäö"));
      controls.Edit("txtComment")->setText(QString::fromUtf8("Zügspitze"));
      controls.Click("cmdSendID");
    });
    QVERIFY(boxes.Showed(QStringLiteral("Die ID Daten des KELMOS wurde erfolgreich eingestellt!")));
    const QList<QByteArray> sent = sim.Messages(kSetIdentityCode);
    QCOMPARE(sent.size(), 1);
    const QByteArray record = sent[0].mid(1, 128);  // the record after the command code
    QCOMPARE(record.size(), 128);
    QCOMPARE(record.mid(17, 13).toHex(' '), QByteArray("c4 d6 dc e4 f6 fc df c4 d6 dc e4 f6 00"));
    QCOMPARE(record.mid(38, 10).toHex(' '), QByteArray("5a fc 67 73 70 69 74 7a 65 00"));
  }

  void IdentityWithAnUnknownArticleLeavesTheListUnselected() {
    QTemporaryDir dir;
    // The logger's identity record: article "00.48213.999999" (17 bytes), serial number "X1"
    // (13), commissioned at day 1.5 = 31.12.1899 12:00:00 (little-endian double), comment "Alt".
    QByteArray record(128, '\0');
    record.replace(0, 15, "00.48213.999999");
    record.replace(17, 2, "X1");
    record.replace(30, 8, QByteArray::fromHex("000000000000F83F"));
    record.replace(38, 3, "Alt");
    {
      std::ofstream state(std::filesystem::path(dir.path().toStdString()) / "sim.state");
      state << "identity = " << record.toHex().toStdString() << "\n";
    }
    Simulator sim(dir.path().toStdString());
    QVERIFY(!sim.pty.empty());
    Session session(sim.port);
    BoxAnswerer boxes(false);
    QStringList date;
    int article = 0;
    QString serial, comment;
    DriveIdentity(session, sim, [&](const IdentityControls& controls) {
      controls.Click("cmdGetID");
      date = controls.Date();
      article = controls.List("cboArticle")->currentIndex();
      serial = controls.Edit("txtSerial")->text();
      comment = controls.Edit("txtComment")->text();
    });
    QVERIFY(boxes.Showed(QStringLiteral("Die ID Daten des KELMOS wurde erfolgreich abgerufen!")));
    QCOMPARE(article, -1);
    QCOMPARE(date, (QStringList{"31", "12", "1899", "12", "00", "00"}));
    QCOMPARE(serial, QStringLiteral("X1"));
    QCOMPARE(comment, QStringLiteral("Alt"));
  }

  // In another language the captions come from the dialog's section and BUTTONS.
  void ClockDialogInAnotherLanguage() {
    Session session(1);
    session.env.UseLanguage(
        "[MLCLOCK]\nTitle=Set date and time\nLabel1=Date:\nLabel2=Time:\n"
        "[BUTTONS]\ncmdSet_Clock=Set clock\ncmdClose=Close\n");
    QString title;
    QStringList texts;
    guitest::DriveModal(
        [&] {
          QWidget* form = QApplication::activeModalWidget();
          title = form->windowTitle();
          for (QLabel* label : form->findChildren<QLabel*>()) texts << label->text();
          for (QPushButton* button : form->findChildren<QPushButton*>()) texts << button->text();
        },
        [&] { return RunClockDialog(nullptr, session.rt, session.env.app); });
    QCOMPARE(title, QStringLiteral("Set date and time"));
    texts.sort();
    QCOMPARE(texts, (QStringList{"Close", "Date:", "Set clock", "Time:"}));
  }

  void DialogsShowTheirLook_data() {
    QTest::addColumn<int>("dialog");  // index into kCommandDialogs
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QColor>("background");  // invalid: the style's own
    QTest::addColumn<int>("help");
    QTest::newRow("clock") << 0 << "Uhrzeit und Datum einstellen"
                           << "Uhr stellen" << QString::fromUtf8("Schließen") << QColor() << 1200;
    QTest::newRow("reboot") << 1 << "KELMOS Reboot"
                            << "Reboot"
                            << "Abbruch" << QColor(252, 254, 211) << 2100;
    QTest::newRow("factory reset") << 2 << "KELMOS Factory Reset"
                                   << "Reset"
                                   << "Abbruch" << QColor(194, 48, 78) << 2000;
    QTest::newRow("clear card") << 3 << "KELMOS Clear CF"
                                << "Clear CF"
                                << "Abbruch" << QColor(194, 48, 78) << 2200;
  }

  // Caption, buttons, colour and help page; the close button closes without a word.
  void DialogsShowTheirLook() {
    QFETCH(int, dialog);
    QFETCH(QString, title);
    QFETCH(QString, action);
    QFETCH(QString, close);
    QFETCH(QColor, background);
    QFETCH(int, help);
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString());
    QVERIFY(sim.port != 0);
    Session session(sim.port);
    BoxAnswerer boxes(true);
    QString shownTitle;
    QStringList buttons;
    QColor shownBackground;
    int shownHelp = 0;
    bool closed = false;
    const int result = guitest::DriveModal(
        [&] {
          auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          shownTitle = form->windowTitle();
          for (QPushButton* button : form->findChildren<QPushButton*>()) buttons << button->text();
          shownBackground = form->palette().color(QPalette::Window);
          shownHelp = session.env.app.HelpContext;
          QPushButton* closeButton = nullptr;
          for (QPushButton* button : form->findChildren<QPushButton*>())
            if (button->text() == close) closeButton = button;
          QVERIFY(closeButton != nullptr);
          QTest::mouseClick(closeButton, Qt::LeftButton);
          closed = !form->isVisible();
        },
        [&] { return kCommandDialogs[static_cast<std::size_t>(dialog)](nullptr, session.rt, session.env.app); });
    QCOMPARE(shownTitle, title);
    buttons.sort();
    QStringList expected{action, close};
    expected.sort();
    QCOMPARE(buttons, expected);
    if (background.isValid()) QCOMPARE(shownBackground, background);
    QCOMPARE(shownHelp, help);
    QVERIFY(closed);
    QCOMPARE(result, 0);
    QVERIFY(boxes.shown.empty());
    QVERIFY(sim.Codes().isEmpty());
  }
};

QTEST_MAIN(MaintenanceSimTest)
#include "maintenance_sim_test.moc"
