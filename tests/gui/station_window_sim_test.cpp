// The station window's transfers against kelmos-sim on its TCP port, with the desktop
// program's own front end (message boxes, events pumped in the link's waits): "ID ?" shows
// the logger's number and name, "CFG senden" writes the same records into the logger as
// "kelmos config send", "CFG abrufen" stores the station and sensors "kelmos config fetch"
// stores, the window keeps its frame while a transfer runs, and "Schließen"
// then only stops the transfer.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/child_process.h"
#include "editors/station_window.h"
#include "gui_test_env.h"
#include "sim_support.h"
#include "model/record_bytes.h"
#include "model/record_fields.h"
#include "model/sensor_record.h"
#include "model/vocabulary.h"
#include "ui/qt_front_end.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;
using kelmos::guitest::StationOverTcp;

namespace {

// kelmos-sim answering as station 7 "KELMOS-SIM" on a loopback port; its state file
// holds the records written into it.
struct Simulator {
  Simulator(const std::filesystem::path& dir, const std::string& tag, std::vector<std::string> extra = {})
      : state(dir / (tag + ".state")) {
    std::vector<std::string> argv{Binary("sim/kelmos-sim"), "--tcp", "0", "--station", "7", "--name", "KELMOS-SIM",
                                  "--state", state.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    process = std::make_unique<e2e::ChildProcess>(argv, false);
    for (int tries = 0; tries < 10 && port == 0; ++tries) {
      const auto line = process->ReadLine(std::chrono::milliseconds(500));
      if (line && line->starts_with("tcp ")) port = std::atoi(line->c_str() + line->rfind(':') + 1);
    }
  }
  // The records of the state file by key, as hex text.
  std::map<std::string, std::string> Records() const {
    std::map<std::string, std::string> records;
    std::ifstream in(state);
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find(" = ");
      if (eq == std::string::npos || line.starts_with("#")) continue;
      std::string value = line.substr(eq + 3);
      std::erase(value, ' ');
      records[line.substr(0, eq)] = value;
    }
    return records;
  }

  std::filesystem::path state;
  std::unique_ptr<e2e::ChildProcess> process;
  int port = 0;
};

template <typename Record>
void WriteRecords(const std::filesystem::path& file, const std::vector<Record>& records) {
  std::ofstream out(file, std::ios::binary);
  for (const Record& record : records)
    out.write(reinterpret_cast<const char*>(record.bytes.data()), static_cast<std::streamsize>(record.bytes.size()));
}

// kelmos in the data directory data, with the station (and its sensors) imported and in use.
struct CommandLine {
  CommandLine(const std::filesystem::path& dataDir, const StationRecord& station,
              const std::vector<SensorRecord>& sensors = {})
      : data(dataDir) {
    std::filesystem::create_directories(data);
    ready = true;
    if (!sensors.empty()) {
      WriteRecords(data / "s.SEN", sensors);
      ready = Run({"sensor", "import", (data / "s.SEN").string()}).exitCode == 0;
    }
    WriteRecords(data / "b.STA", std::vector<StationRecord>{station});
    ready = ready && Run({"station", "import", (data / "b.STA").string()}).exitCode == 0 &&
            Run({"use", TrimBlanks(station.Name())}).exitCode == 0;
  }
  e2e::RunResult Run(std::vector<std::string> args) const {
    std::vector<std::string> argv{Binary("cli/kelmos"), "-d", data.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::RunProgram(argv, std::chrono::seconds(100));
  }
  // The "Field: value" lines of `kelmos <kind> show name`.
  QStringList Show(const char* kind, const std::string& name) const {
    return QString::fromStdString(Run({kind, "show", name}).out).split('\n', Qt::SkipEmptyParts);
  }
  std::filesystem::path data;
  bool ready = false;
};

// The listing lines of a stored record, as `show` prints them.
QStringList Listing(RecordKind kind, const Bytes& image) {
  QStringList lines;
  for (const std::string& line : FormatRecordFields(kind, image)) lines << QString::fromStdString(line);
  return lines;
}

// Answers every message box: Yes where it asks, OK otherwise; keeps the texts.
struct BoxAnswerer {
  BoxAnswerer() {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        texts << box->text();
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
      }
    });
    timer.start();
  }
  QStringList texts;
  QTimer timer;
};

// What the window showed while a transfer ran, sampled every 20 ms.
struct FrameWatch {
  explicit FrameWatch(StationEditorWindow& window) {
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [this, &window] {
      auto* bar = window.findChild<QProgressBar*>("progressBar");
      if (!bar->isVisible()) return;
      ++samples;
      highest = std::max(highest, bar->value());
      maximum = bar->maximum();
      buttonsHidden = buttonsHidden && !window.findChild<QPushButton*>("cmdSend_CFG")->isVisible() &&
                      !window.findChild<QPushButton*>("cmdSave")->isVisible();
      waitCursor = waitCursor || (QApplication::overrideCursor() != nullptr &&
                                  QApplication::overrideCursor()->shape() == Qt::WaitCursor);
      if (onSample) onSample();
    });
    timer.start();
  }
  int samples = 0;
  int highest = 0;
  int maximum = 0;
  bool buttonsHidden = true;
  bool waitCursor = false;
  std::function<void()> onSample;
  QTimer timer;
};

// The window on a station of the memory store, with the desktop program's front end.
struct Session {
  explicit Session(int port) {
    client = &env.OpenStore();
    env.app.vocabulary = Init_Global_Array(env.app.language);
    client->Put(kStationFileName, StationOverTcp(port).bytes);
    env.app.workstation.record.SetCurrentStationName("Brocken");
    window = std::make_unique<StationEditorWindow>(nullptr, rt, env.app);
    window->show();
  }
  void Click(const char* name) const {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  }

  guitest::GuiTestEnv env;
  QtFrontEnd ui;
  Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
  test::MemoryStoreClient* client = nullptr;
  std::unique_ptr<StationEditorWindow> window;
};

}  // namespace

class StationWindowSimTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY2(!Binary("sim/kelmos-sim").empty(), "KELMOS_BIN_DIR is not set"); }

  void identifyShowsTheLoggersNumberAndName() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString(), "id");
    QVERIFY(sim.port != 0);
    Session s(sim.port);
    BoxAnswerer boxes;
    FrameWatch frame(*s.window);
    s.Click("cmdID");
    QCOMPARE(boxes.texts, QStringList{"Es wurde folgende KELMOS Station gefunden:\nStationsnummer: 0007\n"
                                      "Stationsname:KELMOS-SIM"});
    QVERIFY(frame.samples > 0);
    QCOMPARE(frame.maximum, 50);
    QCOMPARE(frame.highest, 50);
    QVERIFY(frame.buttonsHidden);
    QVERIFY(frame.waitCursor);
    QVERIFY(!s.window->findChild<QProgressBar*>("progressBar")->isVisible());
    QVERIFY(s.window->findChild<QPushButton*>("cmdSend_CFG")->isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void sendWritesWhatTheCommandLineWrites() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    Simulator byWindow(root, "window");
    Simulator byCommandLine(root, "cli");
    QVERIFY(byWindow.port != 0 && byCommandLine.port != 0);

    Session s(byWindow.port);
    {
      BoxAnswerer boxes;
      s.Click("cmdSend_CFG");
      QVERIFY2(boxes.texts.contains("Die Konfiguration wurde erfolgreich durchgeführt!"), qPrintable(boxes.texts.join('|')));
    }

    const CommandLine kelmos(root / "cli", StationOverTcp(byCommandLine.port));
    QVERIFY(kelmos.ready);
    const e2e::RunResult sent = kelmos.Run({"config", "send", "--yes"});
    QVERIFY2(sent.exitCode == 0, sent.err.c_str());

    auto fromWindow = byWindow.Records();
    auto fromCommandLine = byCommandLine.Records();
    QVERIFY(fromWindow.count("station") == 1 && fromCommandLine.count("station") == 1);
    // The station record starts with the moment of sending (8 bytes, 16 hex digits).
    fromWindow["station"].erase(0, 16);
    fromCommandLine["station"].erase(0, 16);
    QVERIFY(fromWindow == fromCommandLine);
    QVERIFY(fromWindow.size() > 40);  // the logger's records, not an empty file
  }

  void requestStoresTheLoggersConfigurationUnderTheEditedNameAsTheCommandLineDoes() {
    QTemporaryDir dir;
    Simulator sim(dir.path().toStdString(), "fetch");
    QVERIFY(sim.port != 0);
    {  // a logger with two channels in use
      SensorRecord rain, temp;
      Init_Sensor(rain);
      rain.SetName("RAIN");
      rain.SetUnit("mm");
      rain.SetDecimals(1);
      Init_Sensor(temp);
      temp.SetName("TEMP");
      temp.SetUnit("C");
      temp.SetDecimals(2);
      StationRecord loaded = StationOverTcp(sim.port);
      loaded.SetName("Loader");
      loaded.SetSensorName(0, "RAIN");
      loaded.SetLcdName(0, "Regen");
      loaded.SetSensorName(1, "TEMP");
      loaded.SetLcdName(1, "Temp");
      const CommandLine loader(dir.path().toStdString() + "/loader", loaded, {rain, temp});
      QVERIFY(loader.ready);
      const e2e::RunResult sent = loader.Run({"config", "send", "--yes"});
      QVERIFY2(sent.exitCode == 0, sent.err.c_str());
    }
    Session s(sim.port);
    BoxAnswerer boxes;  // Yes: keep the edited station's name
    s.Click("cmdRequest_CFG");
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith("Die abgerufene Konfiguration hat einen anderen Stationsnamen als die "
                                       "abrufende Station.\n\nLoader\n"),
             qPrintable(boxes.texts[0]));
    auto& records = s.client->FileNamed(kStationFileName).records;
    QCOMPARE(records.size(), std::size_t{1});  // stored over "Brocken", no station "Loader"
    const auto stored = RecordFromBytes<StationRecord>(records.begin()->second);
    QCOMPARE(QString::fromStdString(TrimBlanks(stored->Name())), QStringLiteral("Brocken"));
    QCOMPARE(int(stored->StationNumber()), 7);
    QCOMPARE(int(stored->HostPort()), sim.port);  // the PC link of the edited station
    auto* list = s.window->findChild<QComboBox*>("cbName");
    QCOMPARE(list->currentText(), QStringLiteral("Brocken"));
    QCOMPARE(s.window->findChild<QLineEdit*>("txtStationNumber")->text(), QStringLiteral("0007"));

    // The command line turns the same logger into the same station and sensors.
    const CommandLine kelmos(dir.path().toStdString() + "/cli", StationOverTcp(sim.port));
    QVERIFY(kelmos.ready);
    const e2e::RunResult fetched = kelmos.Run({"config", "fetch", "--yes"});
    QVERIFY2(fetched.exitCode == 0, fetched.err.c_str());
    QCOMPARE(Listing(RecordKind::Station, records.begin()->second), kelmos.Show("station", "Brocken"));
    const auto& sensors = s.client->FileNamed(kSensorFileName).records;
    QVERIFY(!sensors.empty());
    for (const auto& [key, image] : sensors) {
      const std::string name = TrimBlanks(std::string(key.begin(), key.end()));
      QCOMPARE(Listing(RecordKind::Sensor, image), kelmos.Show("sensor", name));
    }
    const QStringList listed = QString::fromStdString(kelmos.Run({"sensor", "list"}).out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(listed.size(), static_cast<qsizetype>(sensors.size()));
  }

  void closingDuringATransferStopsItAndKeepsTheWindow() {
    QTemporaryDir dir;
    const std::filesystem::path log = dir.path().toStdString() + "/sim.log";
    Simulator sim(dir.path().toStdString(), "slow", {"--reply-delay", "300", "--log", log.string()});
    QVERIFY(sim.port != 0);
    Session s(sim.port);
    BoxAnswerer boxes;
    FrameWatch frame(*s.window);
    bool closed = false;
    frame.onSample = [&] {
      if (closed || frame.highest < 1) return;
      closed = true;
      s.Click("cmdClose");
    };
    s.Click("cmdRequest_CFG");
    QVERIFY(closed);
    QVERIFY(s.window->isVisible());
    QCOMPARE(boxes.texts, QStringList{"Die Konfiguration konnte nicht abgerufen weden.!"});
    // Stopped among the channel descriptions (command 10), long before the station record (4).
    int channelReads = 0, stationReads = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      channelReads += line.starts_with("code=10 ") ? 1 : 0;
      stationReads += line.starts_with("code=4 ") ? 1 : 0;
    }
    QVERIFY2(channelReads >= 1 && channelReads < 34, qPrintable(QString::number(channelReads)));
    QCOMPARE(stationReads, 0);
    QVERIFY(s.window->findChild<QPushButton*>("cmdRequest_CFG")->isVisible());
    // Once the transfer has ended, "Schließen" closes the window.
    s.Click("cmdClose");
    QVERIFY(!s.window->isVisible());
  }
};

QTEST_MAIN(StationWindowSimTest)
#include "station_window_sim_test.moc"
