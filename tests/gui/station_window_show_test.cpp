// What the station window saves is what "kelmos station show" prints: a station is typed
// into the window's pages through their widgets and saved into the local record files of
// a data directory; the command line then lists that station from the same directory, and
// each control's field line must read as the record layout and the list contents say.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <cstring>

#include "e2e/child_process.h"
#include "editors/station_window.h"
#include "gui_test_env.h"
#include "list_pick.h"
#include "sim_support.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "model/vocabulary.h"
#include "store/sqlite_store_client.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;
using kelmos::guitest::Pick;

namespace {

// One row of a table: the control (by object name), what the user picks or types there,
// and the line "kelmos station show" must print for it.
// - a list: the entry of that shown text is picked; an edit: the text is typed;
// - a check box: set to "1" (checked) or "0";
// - a button followed by rows "DIALOG.control": it opens that dialog, the rows are applied
//   there and its "OK" closes it;
// - any other button (a lock icon, "Enter") asks first: clicked, answered "Ja" or "OK";
// - without input the row only checks the line that follows from the rows before it;
// - without a control the row checks a field that no page shows.
struct Step {
  const char* control;
  QString input;
  QString line;
};

// The sensor definitions the channel lists offer, imported before the window opens.
struct SensorDef {
  const char* name;
  const char* shortName;
  std::uint8_t channelType;
  std::uint8_t processing;
  const char* pcTypeCode;
};
const SensorDef kSensors[] = {
    {"Regenmesser", "Regen", 2, 10, "N"},         // digital, precipitation sum: also on "Reed"
    {"Lufttemperatur", "LT", 1, 1, "T"},          // analog without resistance measurement: A 1..A 6
    {"Windrichtung", "WR", 2, 2, "R"},            // digital, vector mean (direction)
    {"Windgeschwindigkeit", "WG", 2, 3, "G"},     // digital, vector mean (speed)
    {"Globalstrahlung", "GS", 1, 1, "S"},         // analog, radiation: a pyranometer
};

// The window on local record files in the test's own directory, which is also the data
// directory the command line is pointed at.
struct Session {
  Session() {
    env.app.vocabulary = Init_Global_Array(env.app.language);
    ImportDefinitions();
  }
  ~Session() { CloseStore(); }

  std::vector<std::string> Kelmos(std::vector<std::string> args) const {
    std::vector<std::string> argv{Binary("cli/kelmos"), "--data-dir", env.Dir().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  e2e::RunResult Run(std::vector<std::string> args) const {
    return e2e::RunProgram(Kelmos(std::move(args)), std::chrono::seconds(60));
  }

  // Sensors, and a "KELMOS 124" station (whose channel rows are all enabled), go into the
  // data directory through the command line's import.
  void ImportDefinitions() {
    std::string sensors;
    for (const SensorDef& def : kSensors) {
      SensorRecord sensor;
      Init_Sensor(sensor);
      sensor.SetName(def.name);
      sensor.SetShortName(def.shortName);
      sensor.SetChannelType(def.channelType);
      sensor.SetProcessing(def.processing);
      sensor.SetPcTypeCode(def.pcTypeCode);
      sensors.append(reinterpret_cast<const char*>(sensor.bytes.data()), sensor.bytes.size());
    }
    env.WriteFile("sensors.exp", sensors);
    StationRecord station;
    Init_Station(station, env.clock);
    station.SetName("Brocken");
    station.SetStationType(2);
    station.SetLastConfigTime(36526.5);  // 2000-01-01 12:00, as an OLE date
    env.WriteFile("stations.exp", std::string(reinterpret_cast<const char*>(station.bytes.data()), station.bytes.size()));
    imported = Run({"sensor", "import", (env.Dir() / "sensors.exp").string()});
    if (imported.exitCode == 0) imported = Run({"station", "import", (env.Dir() / "stations.exp").string()});
  }

  bool OpenStore() { return env.OpenFileStore(); }
  void CloseStore() {
    window.reset();
    env.CloseStore();
  }

  StationEditorWindow& Open(const std::string& current = "") {
    if (!current.empty()) env.app.workstation.record.SetCurrentStationName(current);
    window = std::make_unique<StationEditorWindow>(nullptr, env.rt, env.app);
    window->show();
    return *window;
  }
  template <class T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  void Click(const char* name) const { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }

  guitest::GuiTestEnv env;
  e2e::RunResult imported;
  std::unique_ptr<StationEditorWindow> window;
};

QString Entries(const QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i).trimmed();
  return texts.join(QStringLiteral(" | "));
}

// Applies one row to the window, or to the open dialog for a row "DIALOG.control"; a button
// row opens its dialog, applies the dialog rows that follow it there and clicks "OK". An
// empty text on success, what went wrong otherwise.
QString Apply(Session& s, QWidget* root, const Step& step, const std::vector<Step>& inside = {}) {
  if (step.control == nullptr) return {};
  QString name = QString::fromLatin1(step.control);
  name = name.mid(name.indexOf(QLatin1Char('.')) + 1);
  QWidget* control = root->findChild<QWidget*>(name);
  if (control == nullptr) return QStringLiteral("no control %1").arg(name);
  if (step.input.isNull() && inside.empty()) return {};
  if (root == s.window.get()) {  // the page that holds the control is brought up by a click on its tab
    auto* tabs = s.Find<QTabWidget>("tabStation");
    for (int page = 0; page < tabs->count(); ++page) {
      if (!tabs->widget(page)->isAncestorOf(control) || tabs->currentIndex() == page) continue;
      QTabBar* bar = tabs->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
      if (tabs->currentIndex() != page) return QStringLiteral("the page of %1 did not come up").arg(name);
    }
  }
  QCoreApplication::processEvents();  // the layout places the controls
  if (!control->isEnabled() || !control->isVisible()) return QStringLiteral("%1 is not usable").arg(name);
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    if (const QString problem = Pick(list, step.input); !problem.isEmpty())
      return QStringLiteral("%1: %2 of %3").arg(name, problem, Entries(list));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, step.input);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    const bool wanted = step.input == QLatin1String("1");
    // On the indicator: a wide box takes clicks only on its indicator and caption.
    if (box->isChecked() != wanted) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    if (box->isChecked() != wanted) return QStringLiteral("%1 did not change").arg(name);
  } else if (auto* button = qobject_cast<QPushButton*>(control); button != nullptr && !inside.empty()) {
    const QString dialogName = QString::fromLatin1(inside.front().control).section(QLatin1Char('.'), 0, 0);
    QString problem = QStringLiteral("no dialog %1 opened").arg(dialogName);
    // The dialog is found by its name: the station window may be a dialog itself.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog* dialog = nullptr;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == dialogName) dialog = qobject_cast<QDialog*>(widget);
      }
      if (dialog == nullptr) return;
      poll.stop();
      problem.clear();
      for (std::size_t i = 0; i < inside.size() && problem.isEmpty(); ++i) problem = Apply(s, dialog, inside[i]);
      if (problem.isEmpty()) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        if (dialog->isVisible()) problem = QStringLiteral("%1 stayed open after OK").arg(dialogName);
      }
      if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return problem;
  } else if (auto* lock = qobject_cast<QAbstractButton*>(control)) {  // a button that asks first
    const std::size_t before = s.env.ui.messages.size();
    s.env.ui.answers.push_back(step.input == QLatin1String("OK") ? MsgAnswer::Ok : MsgAnswer::Yes);
    QTest::mouseClick(lock, Qt::LeftButton);
    if (s.env.ui.messages.size() != before + 1 || !s.env.ui.answers.empty())
      return QStringLiteral("%1 asked no question").arg(name);
    s.env.ui.messages.pop_back();
  } else {
    return QStringLiteral("%1 is of no known kind").arg(name);
  }
  return {};
}

// The lines "Field: value" of the listing, by field.
QMap<QString, QString> Listing(const std::string& out) {
  QMap<QString, QString> lines;
  for (const QString& line : QString::fromStdString(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon > 0) lines.insert(line.left(colon), line);
  }
  return lines;
}

// Runs the table on the open window, saves, and compares every row's line with the listing.
void SaveAndCompare(Session& s, const std::string& station, const std::vector<Step>& steps,
                    QMap<QString, QString>* listed = nullptr) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    std::vector<Step> inside;
    while (i + 1 < steps.size() && steps[i + 1].control != nullptr && std::strchr(steps[i + 1].control, '.') != nullptr)
      inside.push_back(steps[++i]);
    const QString problem = Apply(s, s.window.get(), step, inside);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
  s.Click("cmdSave");
  QStringList messages;
  for (const auto& m : s.env.ui.messages) messages << QString::fromStdString(m.text);
  QCOMPARE(messages, QStringList());
  s.CloseStore();

  const e2e::RunResult shown = s.Run({"station", "show", station});
  QVERIFY2(shown.exitCode == 0, shown.err.c_str());
  const QMap<QString, QString> listing = Listing(shown.out);
  QCOMPARE(listing.value(QStringLiteral("Name")), QStringLiteral("Name: %1").arg(QString::fromStdString(station)));
  QStringList disagreements;
  for (const Step& step : steps) {
    if (step.line.isEmpty()) continue;  // a button that opens a dialog
    const QString field = step.line.left(step.line.indexOf(QStringLiteral(": ")));
    const QString printed = listing.value(field, QStringLiteral("(no line %1)").arg(field));
    if (printed != step.line) {
      disagreements << QStringLiteral("%1 <- \"%2\": printed \"%3\", expected \"%4\"")
                           .arg(step.control == nullptr ? QStringLiteral("(no control)") : QString::fromLatin1(step.control),
                                step.input, printed, step.line);
    }
  }
  for (const QString& disagreement : disagreements) qWarning().noquote() << "disagrees:" << disagreement;
  QVERIFY2(disagreements.isEmpty(), qPrintable(QStringLiteral("%1 field(s) disagree, each in a warning above; the first: %2")
                                                   .arg(disagreements.size())
                                                   .arg(disagreements.value(0))));
  if (listed != nullptr) *listed = listing;
}

}  // namespace

class StationWindowShowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY2(!Binary("cli/kelmos").empty(), "KELMOS_BIN_DIR is not set");
    QVERIFY2(QFileInfo(QString::fromStdString(Binary("cli/kelmos"))).isExecutable(), Binary("cli/kelmos").c_str());
  }

  // A new station on "Allgemein" and "Kommunikation", with the rain gauge on "Reed".
  void generalAndCommunicationPages() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    QVERIFY(s.OpenStore());
    s.Open();
    QApplication::setActiveWindow(s.window.get());  // focus changes of the station number count
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    s.Click("cmdNew");
    QTest::keyClicks(s.Find<QLineEdit>("txtNewName"), "Feldberg Nord");
    const std::vector<Step> steps = {
        {"txtStationNumber", "815", "StationNumber: 815"},
        {"txtHostName", "logger.example.net", "HostName: logger.example.net"},  // leaves the number: "Enter"
        {"cmdEnter", "OK", "ConfiguredStationNumber: 815"},
        {"cbOperatingMode", "Solarbetrieb", "OperatingMode: 1"},
        {"cbMeanInterval", "15 min", "MeanInterval: 4"},
        {"chkExtremes", "0", "StoreExtremes: 0"},
        {"cbComPort", "TCP/IP Communication via Port Server", "PcPort: 0"},
        {"txtHostPort", "40012", "HostPort: 40012"},
        {"cbPcBaud", "38400", "PcBaud: 2"},
        {"cbPcHandshake", "RTS / CTS", "PcHandshake: 1"},
        {"cbConnectionKind", "Modem", "ConnectionKind: 1"},
        {"cbTimeout", "25 sec", "TimeoutIndex: 24"},
        {"cbMaxErrors", "12", "MaxErrors: 12"},
        {"txtModemPhone", "0049301234567", "ModemPhone: 0049301234567"},
        {"cbMaxConnectTime", "90 sec", "MaxConnectTime: 90"},
        {"cbConnectPause", "7 sec", "ConnectPause: 7"},
        {"cbMaxRedial", "9", "MaxRedial: 9"},
        {"cbCom1Baud", "9600", "Com1Baud: 0"},
        {"cbCom1Handshake", "RTS / CTS", "Com1Handshake: 1"},
        {"cbCom2Baud", "38400", "Com2Baud: 2"},
        {"cbRelayMode", "Abruf Zeitsteuerung", "RelayMode: 1"},
        {"cbSwitchInterval", "12 h", "SwitchInterval: 7"},
        {"cbSwitchOnHour", "6 h", "SwitchOnHour: 6"},
        {"cbSwitchOnMinutes", "15 min", "SwitchOnMinutes: 15"},
        {"cbRunOnMinutes", "5 min", "RunOnMinutes: 5"},
        {"cboSensor_0", "Regenmesser", "SensorName[0]: Regenmesser"},
        {"txtName_0", "Regen Nord", "LcdName[0]: Regen Nord"},
        {"chkRegen", "1", "SingleValues: 1"},
        // What no page shows: a save from the window stores these.
        {"cbTimeHandling", QString(), "TimeHandling: 255"},
        {nullptr, QString(), "SerialNumber: "},
        {nullptr, QString(), "Com1BaudInLogger: 1"},  // of the new station's defaults
        {nullptr, QString(), "SolarPlusCapable: 1"},
        {nullptr, QString(), "LoggerCode: \\x00\\x00\\x00\\x00\\x00\\x00"},  // zero bytes, not blanks
        {nullptr, QString(), "LoggerTypeCode: 0"},
        {nullptr, QString(), "LoggerByte126: 0"},
    };
    QMap<QString, QString> listing;
    SaveAndCompare(s, "Feldberg Nord", steps, &listing);
    if (QTest::currentTestFailed()) return;
    // "Letzte Konfiguration:" showed the moment "Neu" was clicked and is read back from its text.
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QDateTime saved = QDateTime::fromString(listing.value(QStringLiteral("LastConfigTime")).mid(16),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(saved.isValid() && before <= saved && saved <= after, qPrintable(listing.value(QStringLiteral("LastConfigTime"))));
  }

  // A new station in operating mode 3, so that the page "Niederschlagsalarm" is shown.
  void precipitationAlarmPage() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    QVERIFY(s.OpenStore());
    s.Open();
    s.Click("cmdNew");
    QTest::keyClicks(s.Find<QLineEdit>("txtNewName"), "Alarmstation");
    const std::vector<Step> steps = {
        {"cbOperatingMode", "Niederschlagslogger (Alarm)", "OperatingMode: 3"},
        {"cbMeanInterval", QString(), "MeanInterval: 0"},  // mode 3 sets the first entry
        {"chkExtremes", QString(), "StoreExtremes: 0"},
        {"cbRelayMode", QString(), "RelayMode: 0"},
        {"chkAlarmSystem", "1", "AlarmSystem: 1"},
        {"chkRainStart", "1", "RainStartAlarm: 1"},
        {"cbRainStartReset", "01:00", "RainStartReset: 60"},
        {"chkRainEnd", "1", "RainEndAlarm: 1"},
        {"cbRainEndDelay", "00:30", "RainEndDelay: 30"},
        {"chkAmountAlarm1", "1", "AmountAlarm1: 1"},
        {"txtAmount1", "2.5", "Amount1: 2.5"},
        {"cbPeriod1", "02:00", "Period1: 120"},
        {"cbReset1", "24:00", "Reset1: 1440"},
        {"chkAmountAlarm2", "1", "AmountAlarm2: 1"},
        {"txtAmount2", "0.05", "Amount2: 0.1"},  // below 0.1: stored as 0.1
        {"cbPeriod2", "00:20", "Period2: 20"},
        {"cbReset2", "12:10", "Reset2: 730"},
        {"txtModemReset", "ATZ0", "AlarmModemReset: ATZ0"},
        {"txtModemInit1", "AT&F E0", "AlarmModemInit[0]: AT&F E0"},
        {"txtModemInit2", "AT S7=60", "AlarmModemInit[1]: AT S7=60"},
        {"txtModemInit3", "AT+CMEE=1 +CREG=0 +CBST=7,0,1 X&W1", "AlarmModemInit[2]: AT+CMEE=1 +CREG=0 +CBST=7,0,1 X"},
        {"txtDialCommand", "ATDP", "AlarmDialCommand: ATDP"},
        {"txtPhone1", "0301234567", "AlarmPhone1: 0301234567"},
        {"txtPhone2", "123456789012345678901", "AlarmPhone2: 12345678901234567890"},  // 21 typed, 20 stored
        {"cbCommandPause", "3 sec", "AlarmCommandPause: 3"},
        {"cbAlarmMaxConnectTime", "45 sec", "AlarmMaxConnectTime: 45"},
        {"cbAlarmConnectPause", "8 sec", "AlarmConnectPause: 8"},
        {"cbAlarmMaxRedial", "6", "AlarmMaxRedial: 6"},
        {"cbDialPause", "40 sec", "AlarmDialPause: 40"},
        {"cbSwitchOnPause", "20 sec", "SwitchOnPause: 20"},
    };
    SaveAndCompare(s, "Alarmstation", steps);
  }

  // Write protection of a new station. Locking shows the current station again (a new
  // station's defaults), so the lock comes before anything else; it also locks the pages.
  void writeProtection() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    QVERIFY(s.OpenStore());
    s.Open();
    s.Click("cmdNew");
    QTest::keyClicks(s.Find<QLineEdit>("txtNewName"), "Geschuetzt");
    const std::vector<Step> steps = {
        {"imgLockOpen", "Ja", "WriteProtected: 1"},
        {"cbOperatingMode", QString(), "OperatingMode: 0"},
        {"cbMeanInterval", QString(), "MeanInterval: 3"},
        {"cbTimeout", QString(), "TimeoutIndex: 10"},
    };
    SaveAndCompare(s, "Geschuetzt", steps);
  }

  // The channel rows of a stored "KELMOS 124" station.
  void measuringChannelPage() {
    Session s;
    QVERIFY2(s.imported.exitCode == 0, s.imported.err.c_str());
    QVERIFY(s.OpenStore());
    s.Open("Brocken");
    QCOMPARE(s.Find<QComboBox>("cbName")->currentText(), QStringLiteral("Brocken"));
    const std::vector<Step> steps = {
        {"cbOperatingMode", "Solarbetrieb", "OperatingMode: 1"},
        {"chkSolarPlus", "1", "SolarPlus: 1"},  // offered by a "KELMOS 124" in solar mode
        {"cboSensor_3", "Lufttemperatur", "SensorName[3]: Lufttemperatur"},
        {"txtName_3", QString(), "LcdName[3]: LT"},  // the sensor's short name fills the empty field
        {"cboInterval_3", "60 sec", "IntervalCode[3]: 6"},
        {"cboExtra_3", "3", "ExtraChannel[3]: 3"},
        {"cboWarmUp_3", "17 sec", "WarmUp[3]: 17"},
        {"cboSensor_14", "Lufttemperatur", "SensorName[14]: Lufttemperatur"},
        {"txtName_14", "Boden 10cm", "LcdName[14]: Boden 10cm"},
        {"cboInterval_14", "30 sec", "IntervalCode[14]: 5"},
        {"cboExtra_14", "1", "ExtraChannel[14]: 1"},
        {"cboWarmUp_14", "permanent On", "WarmUp[14]: 255"},
        {"cboSensor_10", "Windgeschwindigkeit", "SensorName[10]: Windgeschwindigkeit"},
        {"txtName_10", QString(), "LcdName[10]: WG"},
        {"cboSensor_9", "Windrichtung", "SensorName[9]: Windrichtung"},
        {"txtName_9", QString(), "LcdName[9]: WR"},
        {"cboWarmUp_9", "2 sec", "WarmUp[9]: 2"},
        {"cmdDetails_9", QString(), QString()},
        {"MLVPDEF.cboPartner", "Windgeschwindigkeit", "VectorPartner[8]: 10"},  // entries from channel 1
        {"cboSensor_1", QString(), "SensorName[1]: ---"},  // never picked
        // A pyranometer on "A 3" of module II (channel 15): sensitivity entry 11, index 10.
        {"cboSensor_15", "Globalstrahlung", "EmkFlags[10]: 1"},
        {"txtName_15", QString(), "LcdName[15]: GS"},
        {"cmdDetails_15", QString(), QString()},
        {"MLEMKDEF.txtEMK", "12.5", "EmkTable[10]: 12.5"},
        // Virtual channel 1 by a fixed formula over physical channels; its name is its designation.
        {"cmdVirtual_0", QString(), "VirtualName[0]: Taupunkt"},
        {"MLVSDEF.txtDesignation", "Taupunkt", "VirtualDesignation[0]: Taupunkt"},
        {"MLVSDEF.txtShortName", "TP", "VirtualShortName[0]: TP"},
        {"MLVSDEF.txtUnit", "degC", "VirtualUnit[0]: degC"},
        {"MLVSDEF.cboDecimals", "2", "VirtualDecimals[0]: 2"},
        {"MLVSDEF.cboSensorType", "Taupunkt", "VirtualPcTypeCode[0]: D"},
        {"MLVSDEF.cboProcessing", "Mittelwert skalar", "VirtualProcessing[0]: 1"},
        {"MLVSDEF.cboFormula", "Taupunkttemperatur (Thermo- Hygrometer)", "VirtualFormula[0].FormulaCode: 3"},
        {"MLVSDEF.cboOperand_0", "Lufttemperatur", "VirtualFormula[0].OperandSensors[0]: 3"},
        {"MLVSDEF.cboOperand_1", "Windgeschwindigkeit", "VirtualFormula[0].OperandSensors[1]: 10"},
        // Virtual channel 2 by a free formula over virtual channel 1 (operand 25) and a constant.
        {"cmdVirtual_1", QString(), "VirtualName[1]: Summe Test"},
        {"MLVSDEF.txtDesignation", "Summe Test", "VirtualDesignation[1]: Summe Test"},
        {"MLVSDEF.cboOperand_0", "Taupunkt", "VirtualFormula[1].OperandSensors[0]: 25"},
        {"MLVSDEF.txtConstant_6", "2.5", "VirtualFormula[1].Constants[1]: 2.5"},
        {"MLVSDEF.txtFreeFormula", "#0*#6+(#0-2)", "VirtualFormula[1].FreeFormula: #0*#6+(#0-2)"},
    };
    QMap<QString, QString> listing;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    SaveAndCompare(s, "Brocken", steps, &listing);
    if (QTest::currentTestFailed()) return;
    // Changed channel assignments: the save is the last configuration (it was 2000-01-01).
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QDateTime saved = QDateTime::fromString(listing.value(QStringLiteral("LastConfigTime")).mid(16),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(saved.isValid() && before <= saved && saved <= after, qPrintable(listing.value(QStringLiteral("LastConfigTime"))));
  }
};

QTEST_MAIN(StationWindowShowTest)
#include "station_window_show_test.moc"
