// The measurement windows against kelmos-sim on its TCP port, with the desktop program's
// own front end: the mean-value window and the precipitation-event window write the same
// files as "kelmos mean" and "kelmos rain" for the same period against the same logger,
// the mean-value window refuses an impossible period before asking for a file, "Schließen"
// during a download stops it and the window says so, and the instantaneous-value window
// shows the logger's values until it is closed.
//
// The simulated logger is station 7 "Brocken", configured on 2031-02-01 12:00, channels 0
// and 1 in use with extreme values, a mean value every 10 minutes from 2031-03-01 10:00 to
// 2031-03-02 00:10; instantaneous value k is 1.5 (k - 1) - 2.25 unless set (sim/README.md).
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/bytes.h"
#include "base/ole_date.h"
#include "config_image.h"
#include "e2e/child_process.h"
#include "gui_test_env.h"
#include "measure/instant_window.h"
#include "measure/mean_window.h"
#include "measure/rain_window.h"
#include "model/sensor_record.h"
#include "sim_support.h"
#include "state_file.h"
#include "support/hanging_port.h"
#include "store/record_store_client.h"
#include "store/tsunami.h"
#include "ui/form_text.h"
#include "ui/qt_front_end.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;
using kelmos::guitest::StationOverTcp;

namespace {

namespace fs = std::filesystem;

constexpr double kConfigTime = 47880.5;  // 2031-02-01 12:00:00

const QColor kBlack(0, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kDarkRed(128, 0, 0);
const QColor kLightGreen(128, 255, 128);

// The logger's state: the station "Brocken" with channels 0 and 1 in use, extreme values,
// a 10-minute interval, the stored mean values; then the extra keys.
std::string LoggerState(const std::string& extra) {
  sim::LoggerState state = sim::FactoryState(sim::StationIdentity{7, "Brocken", kConfigTime});
  state.address = 7;
  state.config.station[296] = 10;     // mean-value interval, minutes
  state.config.station[297] = 1;      // extreme values
  state.config.precipitation[0] = 1;  // channel 0 in use
  state.config.channels[0][0] = 1;    // channel 1 in use
  return sim::FormatStateFile(state) + "mean.from = 2031-03-01 10:00\nmean.to = 2031-03-02 00:10\n" + extra;
}

// kelmos-sim on a loopback port with the given state.
struct Simulator {
  Simulator(const fs::path& dir, const std::string& stateText, std::vector<std::string> extra = {}) {
    const fs::path state = dir / "logger.state";
    std::ofstream(state) << stateText;
    std::vector<std::string> argv{Binary("sim/kelmos-sim"), "--tcp", "0", "--state", state.string()};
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

// "Brocken" on the simulator's port: rain gauge "Regen" on channel 0 (sensor RAIN, two
// decimals), "Temp" on channel 1 (TEMP, one decimal), every 10 minutes with extreme values.
StationRecord Brocken(int port) {
  StationRecord station = StationOverTcp(port);
  station.SetLastConfigTime(kConfigTime);
  station.SetMeanInterval(3);
  station.SetStoreExtremes(1);
  station.SetSensorName(0, "RAIN");
  station.SetLcdName(0, "Regen");
  station.SetSensorName(1, "TEMP");
  station.SetLcdName(1, "Temp");
  return station;
}

std::vector<SensorRecord> Sensors() {
  SensorRecord rain, temp;
  Init_Sensor(rain);
  rain.SetName("RAIN");
  rain.SetUnit("mm");
  rain.SetDecimals(2);
  Init_Sensor(temp);
  temp.SetName("TEMP");
  temp.SetUnit("C");
  temp.SetDecimals(1);
  return {rain, temp};
}

template <typename Record>
void WriteRecords(const fs::path& file, const std::vector<Record>& records) {
  std::ofstream out(file, std::ios::binary);
  for (const Record& r : records)
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The command line on a data directory of its own, with the same station and sensors.
struct CommandLine {
  CommandLine(const fs::path& parent, const StationRecord& station) : dir(parent / "cli") {
    fs::create_directories(dir);
    WriteRecords(dir / "s.SEN", Sensors());
    WriteRecords(dir / "b.STA", std::vector<StationRecord>{station});
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"sensor", "import", (dir / "s.SEN").string()},
             {"station", "import", (dir / "b.STA").string()},
             {"use", "Brocken"}}) {
      const e2e::RunResult r = Run(args);
      ready = ready && r.exitCode == 0;
    }
  }
  e2e::RunResult Run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{Binary("cli/kelmos"), "-d", dir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::RunProgram(argv, std::chrono::seconds(60));
  }
  fs::path dir;
  bool ready = true;
};

// The window's surroundings: the station and its sensors are stored, and the station is
// the workstation's current one.
struct Session {
  explicit Session(const StationRecord& station) {
    env.OpenStore();
    int status = -1;
    for (SensorRecord sensor : Sensors()) TDS_Sensor(*env.app.store, kOpInsert, sensor.bytes, {}, status);
    StationRecord stored = station;
    TDS_Station(*env.app.store, kOpInsert, stored.bytes, {}, status);
    env.app.workstation.record.SetCurrentStationName(station.Name());
    GetSetArbeitsplatz(rt, *env.app.store, env.app.language, env.app.workstation, env.app.current, 1);
  }
  guitest::GuiTestEnv env;
  QtFrontEnd ui;
  Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
};

// Answers every message box with OK and keeps their texts.
struct BoxAnswerer {
  BoxAnswerer() {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        texts << box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer.start();
  }
  QStringList texts;
  QTimer timer;
};

// A save dialog that answers with a file and remembers what it was asked.
struct SaveAnswer {
  explicit SaveAnswer(std::optional<std::string> file) : answer(std::move(file)) {}
  FileChooser Chooser() {
    return [this](const FileRequest& request) -> std::optional<std::string> {
      requests.push_back(request);
      return answer;
    };
  }
  std::optional<std::string> answer;
  std::vector<FileRequest> requests;
};

QColor Foreground(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
QColor Background(const QLabel* label) { return label->palette().color(QPalette::Window); }

void SetPeriod(MeanWindow& window, const QDate& startDay, const QTime& startTime, const QDate& endDay) {
  window.startDate()->setDate(startDay);
  window.startTime()->setTime(startTime);
  window.endDate()->setDate(endDay);
}

void ClickRequest(QDialog& window) {
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdRequest")), Qt::LeftButton);
}

}  // namespace

class MeasureWindowsSimTest : public QObject {
  Q_OBJECT

 private slots:
  void MeanWindowWritesWhatTheCommandLineWrites() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    // Two records carry a status word: both go into the status file, the first marked as
    // the first of its download.
    Simulator sim(base, LoggerState("mean.status.2031-03-01T12:00 = 0009\nmean.status.2031-03-01T15:30 = 0088\n"));
    QVERIFY(sim.port != 0);
    const CommandLine cli(base, Brocken(sim.port));
    QVERIFY(cli.ready);
    const e2e::RunResult r = cli.Run({"mean", "--from", "2031-03-01 10:30", "--to", "2031-03-02", "-o",
                                      (base / "cli.csv").string()});
    QVERIFY2(r.exitCode == 0, r.err.c_str());

    Session session(Brocken(sim.port));
    BoxAnswerer boxes;
    SaveAnswer save{(base / "gui.csv").string()};
    MeanWindow window(nullptr, session.rt, session.env.app, save.Chooser());
    // Opening stores the default file name and shows it.
    QCOMPARE(window.fileNameLine()->text(), QStringLiteral("CF.CSV"));
    QCOMPARE(ToQString(session.env.app.workstation.record.CsvFileName()).trimmed(), QStringLiteral("CF.CSV"));
    SetPeriod(window, QDate(2031, 3, 1), QTime(10, 30, 0), QDate(2031, 3, 2));
    window.show();
    ClickRequest(window);

    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
    QCOMPARE(save.requests.size(), std::size_t{1});
    QCOMPARE(save.requests[0].title, std::string("KELMOS  CSV"));
    QCOMPARE(save.requests[0].filter, std::string("KELMOS files (*.CSV)|*.CSV"));
    QCOMPARE(save.requests[0].proposedName, std::string("CF.CSV"));
    const std::string written = ReadBytes(base / "gui.csv");
    QVERIFY(written.starts_with("Brocken    0007\r\n"));
    QCOMPARE(written, ReadBytes(base / "cli.csv"));
    QCOMPARE(window.fileNameLine()->text(), QString::fromStdString((base / "gui.csv").string()));
    QCOMPARE(ToQString(session.env.app.workstation.record.CsvFileName()).trimmed(),
             QString::fromStdString((base / "gui.csv").string()));
    QCOMPARE(window.statusLine()->text(), QStringLiteral("Alle verfügbaren Daten wurden gelesen!"));
    QCOMPARE(Foreground(window.statusLine()), kBlack);
    QCOMPARE(Background(window.statusLine()), kLightGreen);
    // Stamps 10:20 (one interval before 10:30) to 00:10 of the next day: 84 records, of an
    // estimate of 10:30 to 23:59 of the next day: 2249 minutes / 10 + 1 = 225.
    QVERIFY2(window.resultLine()->text().endsWith(QStringLiteral(" 84 Records")),
             qPrintable(window.resultLine()->text()));
    QCOMPARE(window.progressBar()->maximum(), 225);
    QCOMPARE(window.progressBar()->value(), 84);
    // The same status file as the command line's: 2 records of 14 bytes, station 7 and the
    // status word little-endian after the 8-byte time, the first of the download marked.
    const std::string status = ReadBytes(session.env.Dir() / "SC.DAT");
    QCOMPARE(status.size(), std::size_t{28});
    QCOMPARE(status, ReadBytes(base / "cli" / "SC.DAT"));
    QCOMPARE(status.substr(8, 4), std::string("\x07\x00\x09\x00", 4));
    QCOMPARE(status.substr(22, 4), std::string("\x07\x00\x88\x00", 4));
    QCOMPARE(int(status[13]), 1);
    QCOMPARE(int(status[27]), 0);
    QVERIFY(window.isVisible());
    QVERIFY(!session.env.flags.LinkBusy.load());
    QVERIFY(!session.env.flags.StartGuard.load());
  }

  void MeanWindowRefusesAnImpossiblePeriod_data() {
    QTest::addColumn<QDate>("startDay");
    QTest::addColumn<QDate>("endDay");
    QTest::addColumn<int>("interval");  // MeanInterval code
    QTest::addColumn<QString>("message");  // empty: none, the focus goes to the start date
    QTest::newRow("end before start") << QDate(2031, 3, 2) << QDate(2031, 3, 1) << 3 << QString();
    // 46 days at one minute: 46 * 1440 - 1 minutes + 1 = 66240 records.
    QTest::newRow("more than a spreadsheet takes")
        << QDate(2031, 1, 1) << QDate(2031, 2, 15) << 0
        << QStringLiteral("Der von Ihnen ausgewählte Zeitraum \nkann mehr Datensätze enthalten als Excel "
                          "verarbeiten kann.\n\nBitte wählen Sie einen kürzeren Zeitraum!");
  }

  void MeanWindowRefusesAnImpossiblePeriod() {
    QFETCH(QDate, startDay);
    QFETCH(QDate, endDay);
    QFETCH(int, interval);
    QFETCH(QString, message);
    StationRecord station = Brocken(1);  // no logger: nothing may be asked of one
    station.SetMeanInterval(static_cast<std::uint8_t>(interval));
    Session session(station);
    BoxAnswerer boxes;
    SaveAnswer save{"never.csv"};
    MeanWindow window(nullptr, session.rt, session.env.app, save.Chooser());
    SetPeriod(window, startDay, QTime(0, 0, 0), endDay);
    window.show();
    QApplication::setActiveWindow(&window);
    window.endDate()->setFocus();
    ClickRequest(window);
    QVERIFY(save.requests.empty());
    QVERIFY(!fs::exists(session.env.Dir() / "never.csv"));
    if (message.isEmpty()) {
      QVERIFY(boxes.texts.isEmpty());
      QCOMPARE(window.focusWidget(), window.startDate());
    } else {
      QCOMPARE(boxes.texts, QStringList{message});
    }
    QVERIFY(window.isVisible());
  }

  // Every reply of this logger takes 0.8 s. A window that waited for it without serving its
  // events would leave its timers silent that long; the waits serve them in slices of at
  // most 0.1 s (the bound checked here leaves room for a loaded machine).
  void TimersKeepFiringDuringASlowDownload() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    Simulator sim(base, LoggerState(""), {"--reply-delay", "800"});
    QVERIFY(sim.port != 0);
    Session session(Brocken(sim.port));
    BoxAnswerer boxes;
    SaveAnswer save{(base / "slow.csv").string()};
    MeanWindow window(nullptr, session.rt, session.env.app, save.Chooser());
    SetPeriod(window, QDate(2031, 3, 2), QTime(0, 0, 0), QDate(2031, 3, 2));
    window.show();
    QElapsedTimer clock;
    qint64 last = -1, longestGap = 0;
    int ticksWhileBusy = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      if (!session.env.flags.LinkBusy.load()) {
        last = -1;
        return;
      }
      if (last >= 0) longestGap = std::max(longestGap, now - last);
      last = now;
      ++ticksWhileBusy;
    });
    clock.start();
    watch.start();
    ClickRequest(window);
    watch.stop();
    qInfo("slow download: %lld ms, %d timer ticks while the link was busy, longest gap %lld ms",
          static_cast<long long>(clock.elapsed()), ticksWhileBusy, static_cast<long long>(longestGap));
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
    QVERIFY(ReadBytes(base / "slow.csv").starts_with("Brocken    0007\r\n"));
    QVERIFY(clock.elapsed() >= 1600);  // at least two slow replies
    QVERIFY(ticksWhileBusy >= 10);
    QVERIFY2(longestGap < 400, qPrintable(QString::number(longestGap)));
  }

  // A port server that takes the connection but never accepts it: the window keeps serving
  // its timers while the connect hangs, and "Schließen" ends the connect.
  void TimersKeepFiringWhileTheConnectHangs() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    test::HangingPort hanging;
    QVERIFY(hanging.port() != 0);
    Session session(Brocken(hanging.port()));
    BoxAnswerer boxes;
    SaveAnswer save{(base / "never.csv").string()};
    MeanWindow window(nullptr, session.rt, session.env.app, save.Chooser());
    SetPeriod(window, QDate(2031, 3, 2), QTime(0, 0, 0), QDate(2031, 3, 2));
    window.show();
    QElapsedTimer clock;
    qint64 last = -1, longestGap = 0, busySince = -1;
    int ticksWhileBusy = 0;
    bool closedWhileBusy = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      if (!session.env.flags.LinkBusy.load()) return;
      if (busySince < 0) busySince = now;
      if (last >= 0) longestGap = std::max(longestGap, now - last);
      last = now;
      ++ticksWhileBusy;
      if (!closedWhileBusy && now - busySince >= 1500) {
        closedWhileBusy = true;
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
      }
    });
    // A connect that could not be stopped fails the test instead of hanging it.
    QTimer::singleShot(30000, &window, [&session] { session.env.flags.CancelRequested = true; });
    clock.start();
    watch.start();
    ClickRequest(window);
    watch.stop();
    qInfo("hanging connect: %lld ms, %d timer ticks while the link was busy, longest gap %lld ms",
          static_cast<long long>(clock.elapsed()), ticksWhileBusy, static_cast<long long>(longestGap));
    QVERIFY(closedWhileBusy);
    QVERIFY(ticksWhileBusy >= 50);  // 1.5 s of connecting at 10 ms
    QVERIFY2(longestGap < 400, qPrintable(QString::number(longestGap)));
    QVERIFY2(clock.elapsed() < 10000, "Schließen ended the connect");
    QCOMPARE(window.statusLine()->text(), QStringLiteral("Abbruch durch Anwender!"));
    QVERIFY(!session.env.flags.LinkBusy.load());
    QVERIFY(!session.env.flags.CancelRequested.load());
    QVERIFY(!fs::exists(base / "never.csv") || ReadBytes(base / "never.csv").find("\n2031") == std::string::npos);
  }

  // Cancel in the save dialog keeps the stored name and still downloads. "Schließen" while
  // records come in stops the download; the window stays and says so, the file keeps the
  // lines written, and a second "Schließen" closes the window.
  void CloseDuringTheDownloadCancelsIt() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    Simulator sim(base, LoggerState(""), {"--reply-delay", "100"});
    QVERIFY(sim.port != 0);
    Session session(Brocken(sim.port));
    BoxAnswerer boxes;
    SaveAnswer save{std::nullopt};
    MeanWindow window(nullptr, session.rt, session.env.app, save.Chooser());
    SetPeriod(window, QDate(2031, 3, 1), QTime(0, 0, 0), QDate(2031, 3, 2));
    window.show();
    bool closedWhileBusy = false, openAfterClose = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // Once the third record is on its way: the status line shows a record's time.
      if (closedWhileBusy || !session.env.flags.LinkBusy.load() || window.progressBar()->value() < 3) return;
      closedWhileBusy = true;
      QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
      openAfterClose = window.isVisible();
    });
    watch.start();
    ClickRequest(window);
    watch.stop();
    QVERIFY(closedWhileBusy);
    QVERIFY(openAfterClose);
    QVERIFY(window.isVisible());
    QCOMPARE(window.statusLine()->text(), QStringLiteral("Abbruch durch Anwender!"));
    QCOMPARE(Foreground(window.statusLine()), kYellow);
    QCOMPARE(Background(window.statusLine()), kDarkRed);
    QCOMPARE(save.requests.size(), std::size_t{1});
    QCOMPARE(window.fileNameLine()->text(), QStringLiteral("CF.CSV"));
    const std::string written = ReadBytes(session.env.Dir() / "CF.CSV");
    const auto lines = std::count(written.begin(), written.end(), '\n');
    QVERIFY2(lines >= 2 + 3 && lines < 2 + 84, written.c_str());
    QVERIFY(!session.env.flags.LinkBusy.load());
    QVERIFY(!session.env.flags.CancelRequested.load());
    QVERIFY(boxes.texts.isEmpty());
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(!window.isVisible());
  }

  void RainWindowWritesWhatTheCommandLineWrites() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    // Last month: within the window's twelve months whatever today is.
    const QDate month = QDate::currentDate().addMonths(-1);
    const std::string key = month.toString(QStringLiteral("yyyy-MM")).toStdString();
    // 30 generated events (390 bytes, one block).
    Simulator sim(base, LoggerState("rain." + key + " = 30\n"));
    QVERIFY(sim.port != 0);
    const CommandLine cli(base, Brocken(sim.port));
    QVERIFY(cli.ready);
    const e2e::RunResult r = cli.Run({"rain", "--from", key, "--to", key, "-o", (base / "cli.csv").string()});
    QVERIFY2(r.exitCode == 0, r.err.c_str());

    Session session(Brocken(sim.port));
    BoxAnswerer boxes;
    SaveAnswer save{(base / "gui.csv").string()};
    RainWindow window(nullptr, session.rt, session.env.app, save.Chooser());
    const QString listText = month.toString(QStringLiteral("MM.yyyy"));
    QCOMPARE(window.startMonth()->count(), 12);
    QCOMPARE(window.startMonth()->itemText(0), QDate::currentDate().toString(QStringLiteral("MM.yyyy")));
    QCOMPARE(window.startMonth()->itemText(1), listText);
    QCOMPARE(window.startMonth()->currentIndex(), 0);
    QCOMPARE(window.endMonth()->currentIndex(), 0);
    window.startMonth()->setCurrentText(listText);
    window.endMonth()->setCurrentText(listText);
    window.show();
    ClickRequest(window);

    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
    QCOMPARE(save.requests.size(), std::size_t{1});
    QCOMPARE(save.requests[0].title, std::string("KELMOS"));
    const std::string written = ReadBytes(base / "gui.csv");
    QVERIFY(written.starts_with("Brocken    0007\r\n\"Datum\",\"Zeit\",\"Regen\"\r\n"));
    QCOMPARE(written, ReadBytes(base / "cli.csv"));
    QCOMPARE(window.statusLine()->text(), QStringLiteral("Fertig!"));
    QCOMPARE(Foreground(window.statusLine()), kBlack);
    QCOMPARE(Background(window.statusLine()), kLightGreen);
    QVERIFY2(window.resultLine()->text().endsWith(QStringLiteral(" 30 Records")),
             qPrintable(window.resultLine()->text()));
    QCOMPARE(window.fileNameLine()->text(), QString::fromStdString((base / "gui.csv").string()));
    QCOMPARE(ToQString(session.env.app.workstation.record.RewFileName()).trimmed(),
             QString::fromStdString((base / "gui.csv").string()));
  }

  // Sensors on channel 0 (two decimals) and 3 (one decimal) and virtual channel 2 (one
  // decimal): grid rows 0, 3 and 27 take the first three values of each reply, -2.25,
  // the special code 9999923 and 0.75.
  void InstantWindowShowsTheLoggerValuesUntilClosed() {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    Simulator sim(base, LoggerState("instant.2 = 9999923\n"));
    QVERIFY(sim.port != 0);
    StationRecord station = Brocken(sim.port);
    station.SetSensorName(1, "---");
    station.SetSensorName(3, "TEMP");
    station.SetLcdName(3, "Temp");
    station.SetVirtualName(2, "VIRT");
    station.SetVirtualShortName(2, "Vk");
    station.SetVirtualUnit(2, "mm/h");
    station.SetVirtualDecimals(2, 1);
    Session session(station);
    BoxAnswerer boxes;
    InstantWindow window(nullptr, session.rt, session.env.app);
    QCOMPARE(window.sensorCell(0)->text(), QStringLiteral("Regen"));
    QCOMPARE(window.unitCell(0)->text(), QStringLiteral("mm"));
    QCOMPARE(window.sensorCell(3)->text(), QStringLiteral("Temp"));
    QCOMPARE(window.unitCell(3)->text(), QStringLiteral("C"));
    QCOMPARE(window.sensorCell(27)->text(), QStringLiteral("Vk"));
    QCOMPARE(window.unitCell(27)->text(), QStringLiteral("mm/h"));
    QCOMPARE(window.sensorCell(1)->text(), QString());
    QCOMPARE(Background(window.sensorCell(0)), QColor(252, 254, 211));

    QStringList values, clocks;
    QList<QColor> indicator;
    QColor specialForeground, specialBackground, numberBackground;
    QString spokenValue;
    bool closedWhileBusy = false, openAfterClose = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // A reply shows the logger clock and turns the indicator over.
      const QString clock = window.dateTimeCell()->text();
      const QColor shade = Background(window.indicatorCell());
      if (closedWhileBusy || clock.isEmpty() || (!indicator.isEmpty() && indicator.back() == shade)) return;
      clocks << clock;
      indicator << shade;
      if (clocks.size() < 3) return;
      values = {window.valueCell(0)->text(), window.valueCell(3)->text(), window.valueCell(27)->text()};
      numberBackground = Background(window.valueCell(0));
      spokenValue = QAccessible::queryAccessibleInterface(window.valueCell(3))->text(QAccessible::Description);
      specialForeground = Foreground(window.valueCell(3));
      specialBackground = Background(window.valueCell(3));
      closedWhileBusy = session.env.flags.LinkBusy.load();
      window.close();
      openAfterClose = window.isVisible();
    });
    watch.start();
    // A loop that would not end by the close box is stopped, so the test fails instead of hanging.
    QTimer::singleShot(30000, &window, [&session] { session.env.flags.CancelRequested = true; });
    window.exec();
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
    QCOMPARE(values, (QStringList{"-2.25", "Ch-Off", "0.8"}));
    QCOMPARE(spokenValue, QStringLiteral("Ch-Off"));  // a screen reader hears the value, not only the channel
    QCOMPARE(numberBackground, kLightGreen);
    QCOMPARE(specialForeground, kYellow);
    QCOMPARE(specialBackground, kDarkRed);
    // The indicator blinks: light green, green, light green.
    QCOMPARE(indicator, (QList<QColor>{kLightGreen, QColor(0, 128, 0), kLightGreen}));
    const QRegularExpression clockShape(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}    \\d\\d\\.\\d\\d\\.\\d\\d$"));
    for (const QString& clock : clocks) QVERIFY2(clockShape.match(clock).hasMatch(), qPrintable(clock));
    QVERIFY(closedWhileBusy);
    QVERIFY(openAfterClose);  // the loop ends first, then the window closes itself
    QVERIFY(!window.isVisible());
    QVERIFY(!session.env.flags.LinkBusy.load());
    QVERIFY(!session.env.flags.CancelRequested.load());
  }
};

QTEST_MAIN(MeasureWindowsSimTest)
#include "measure_windows_sim_test.moc"
