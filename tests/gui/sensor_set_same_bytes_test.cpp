// "kelmos sensor set" stores what the sensor editor stores: each sensor of a table is typed
// into the sensor window ("Neu", the fields, "Speichern") in one data directory and given to
// the built command line as FIELD=VALUE assignments in another; the 160 stored bytes of
// both must agree, and the bytes a save derives or fixes must be what was worked out by hand.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "e2e/child_process.h"
#include "editors/sensor_window.h"
#include "gui_test_env.h"
#include "list_pick.h"
#include "model/sensor_record.h"
#include "model/vocabulary.h"
#include "sim_support.h"
#include "store/sqlite_store_client.h"
#include "store/tsunami.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;
using kelmos::guitest::Pick;

namespace {

// One field: the control and what is picked, typed or checked there ("1" checks a box), and
// the same value as the command line's assignment.
struct Entry {
  // Object name of the control, as looked up by findChild in Enter.
  const char* control;
  // Entered according to the control's kind: a list entry's text for a QComboBox, typed text for a
  // QLineEdit, and "1" or anything else for a QCheckBox, where only "1" means checked.
  QString input;
  // One FIELD=VALUE argument, passed to kelmos unchanged after "sensor set NAME".
  std::string assignment;
};

// Bytes of the stored record at an offset, written out by hand.
struct KeyBytes {
  // Position of the first byte within the 160-byte record.
  std::size_t offset;
  // The bytes that must be found starting at offset; its size sets how many stored bytes are
  // compared.
  Bytes bytes;
};

// A table row: the sensor name (also the test row's tag), whether it is entered in master mode
// (MasterMode for the window, --master for kelmos), the fields to set, and the bytes checked
// besides the interval and channel bytes that every case checks.
struct SensorCase {
  const char* name;
  bool master;
  std::vector<Entry> entries;
  std::vector<KeyBytes> expected;
};

// Expected at kChannelBytesAt after any save, whatever the fields were.
const Bytes kZeroChannelBytes = {0, 0, 0, 0};
// Four channel bytes start here, so the range 95..98 is checked.
const std::size_t kChannelBytesAt = 95;
// One byte; every save is expected to leave 0xFF here.
const std::size_t kSensorIntervalAt = 99;
// Four bytes each for the scale values A and B, which the save derives from the signal and value
// ranges.
const std::size_t kScaleAAt = 117;
const std::size_t kScaleBAt = 121;

// Built anew on each call, so the data function and the test function each get their own copy and
// only the row index has to pass between them.
std::vector<SensorCase> Cases() {
  return {
      {"Lufttemperatur",
       false,
       {{"txtDesignation", QStringLiteral("Lufttemperatur 2 m"), "Designation=Lufttemperatur 2 m"},
        {"txtShortName", QStringLiteral("LT"), "ShortName=LT"},
        {"txtUnit", QStringLiteral("degC"), "Unit=degC"},
        {"cbDecimals", QStringLiteral("1"), "Decimals=1"},
        {"cbChannelType", QStringLiteral("analog (keine Widerstandsmessung)"), "ChannelType=1"},
        {"cbRange", QStringLiteral("± 1V"), "MeasuringRange=5"},
        {"cbProcessing", QStringLiteral("Mittelwert skalar"), "Processing=1"}},
       {{87, {1}}, {93, {1}}, {94, {5}}, {88, {1}}, {80, {'d', 'e', 'g', 'C', ' ', ' '}}}},
      {"Feuchte 4-20",
       false,
       {{"cbChannelType", QStringLiteral("analog (keine Widerstandsmessung)"), "ChannelType=1"},
        {"cbRange", QStringLiteral("20mA"), "MeasuringRange=8"},
        {"cbScaling", QStringLiteral("Standard"), "ScalingType=1"},
        {"txtSignalMin", QStringLiteral("4"), "SignalMin=4"},
        {"txtSignalMax", QStringLiteral("20"), "SignalMax=20"},
        {"txtValueMin", QStringLiteral("0"), "ValueMin=0"},
        {"txtValueMax", QStringLiteral("100"), "ValueMax=100"}},
       {{94, {8}}, {100, {1}}, {kScaleAAt, {0x00, 0x00, 0xC8, 0x40}}, {kScaleBAt, {0x00, 0x00, 0xC8, 0xC1}}}},
      {"Thermoelement",
       false,
       {{"cbChannelType", QStringLiteral("mV"), "ChannelType=4"},
        {"cbRange", QStringLiteral("± 100mV"), "MeasuringRange=2"},
        {"txtSignalMin", QStringLiteral("0"), "SignalMin=0"},
        {"txtSignalMax", QStringLiteral("1"), "SignalMax=1"},
        {"txtValueMin", QStringLiteral("-40"), "ValueMin=-40"},
        {"txtValueMax", QStringLiteral("60"), "ValueMax=60"}},
       // 0..1 -> -40..60: A 100, B -40.
       {{93, {4}}, {94, {2}}, {kScaleAAt, {0x00, 0x00, 0xC8, 0x42}}, {kScaleBAt, {0x00, 0x00, 0x20, 0xC2}}}},
      {"Windgeschwindigkeit",
       false,
       {{"cbChannelType", QStringLiteral("digital"), "ChannelType=2"},
        {"cbRange", QStringLiteral("Frequenz"), "MeasuringRange=2"},
        {"txtLimitMin", QStringLiteral("0"), "LimitMin=0"},
        {"txtLimitMax", QStringLiteral("60"), "LimitMax=60"},
        {"cbBelow", QStringLiteral("Minimum"), "BelowAction=1"},
        {"cbAbove", QStringLiteral("Maximum"), "AboveAction=1"},
        {"cbSpecial", QStringLiteral("Wert < Minimum ==> 0"), "SpecialFunction=1"},
        {"cbProcessing", QStringLiteral("Mittelwert vektoriell (Windgeschwindigkeit)"), "Processing=3"},
        {"cbSensorType", QStringLiteral("Windgeschwindigkeit"), "PcTypeCode=G"}},
       {{93, {2}}, {94, {2}}, {129, {0x00, 0x00, 0x70, 0x42}}, {133, {1, 1, 1}}, {88, {3}}, {86, {'G'}}}},
      {"Regenmesser",
       false,
       {{"cbChannelType", QStringLiteral("digital"), "ChannelType=2"},
        {"cbRange", QStringLiteral("Impuls"), "MeasuringRange=1"},
        {"cbProcessing", QStringLiteral("Summe   Niederschlag  ohne Korrektur"), "Processing=10"},
        {"txtMmPerImpulse", QStringLiteral("0.2"), "MmPerImpulse=0.2"},
        {"txtUnit", QStringLiteral("mm"), "Unit=mm"},
        {"cbSensorType", QStringLiteral("Niederschlag"), "PcTypeCode=N"}},
       {{88, {10}}, {89, {0xCD, 0xCC, 0x4C, 0x3E}}, {86, {'N'}}}},
      {"Preis",
       false,
       {{"txtDesignation", QStringLiteral("5 € netto"), "Designation=5 € netto"},
        {"txtUnit", QStringLiteral("Zoll\""), "Unit=Zoll\""}},
       {{32, {'5', ' ', 0x80, ' ', 'n', 'e', 't', 't', 'o', ' '}}, {80, {'Z', 'o', 'l', 'l', '"', ' '}}}},
      {"Werkssensor",
       true,
       {{"txtDesignation", QStringLiteral("Werk"), "Designation=Werk"},
        {"chkWLMaster", QStringLiteral("1"), "FactoryDefinition=1"}},
       {{136, {1, 0, 0, 0}}}},
  };
}

// The stored sensor of a data directory, read from its record files.
std::optional<Bytes> StoredSensor(const Runtime& rt, const std::filesystem::path& dir, const std::string& name) {
  // Each read opens its own store on the directory, so it sees only what the window or the command
  // line left in the record files.
  SqliteStoreClient client;
  RecordStore store(rt, client, false, dir.string(), false);
  // File names are set before the open, since TDS_OpenClose works on the names in the store.
  TDS_SetFileNames(store);
  int mode = 0, error = 0;
  // Mode 0 opens; a non-zero error ends the read before any sensor is looked up.
  TDS_OpenClose(store, mode, error);
  if (error != 0) return std::nullopt;
  SensorRecord probe;
  probe.SetName(name);
  int status = 0;
  // A get-equal lookup by the key built from the name; on success the record is read into
  // probe.bytes, and status reports the outcome.
  TDS_Sensor(store, kOpGetEqual, probe.bytes, ToText(probe.Key()), status);
  // The store is closed before status is checked, so it is closed whether or not the sensor was
  // found.
  mode = 1;
  TDS_OpenClose(store, mode, error);
  if (status != kStoreOk) return std::nullopt;
  // Copied out as a plain byte vector so it can be compared and sliced without SensorRecord.
  return Bytes(probe.bytes.begin(), probe.bytes.end());
}

// Types a text key by key; a character beyond Latin-1 ("€") comes as the text of its key.
void Type(QLineEdit* edit, const QString& text) {
  // Each character becomes its own key event, so the line edit's input filters see each one as
  // they would from the keyboard.
  for (const QChar character : text) {
    if (character.unicode() < 0x80) {
      // ASCII characters go through keyClick, which takes a char.
      QTest::keyClick(edit, character.toLatin1());
    } else {
      // Any other character is sent as a key event whose text is the character itself, since there
      // is no key code for it.
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
  }
}

// Sets one control of the window as the user does; an empty text on success.
QString Enter(QWidget* window, const Entry& entry) {
  // An unknown name returns a message instead of a null control, so a case naming a control that
  // is not there fails with that name.
  QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(entry.control));
  if (control == nullptr) return QStringLiteral("no control %1").arg(QString::fromLatin1(entry.control));
  // A disabled control counts as a failure instead of being skipped, so a field locked in this
  // mode shows up in the test.
  if (!control->isEnabled()) return QStringLiteral("%1 is locked").arg(QString::fromLatin1(entry.control));
  // Lists are set through Pick from list_pick.h, which returns an empty text on success like this
  // function.
  if (auto* list = qobject_cast<QComboBox*>(control)) return Pick(list, entry.input);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Select-all and Delete empty the field first, so the typed text replaces the default instead
    // of being added to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, entry.input);
    // A filter that drops or changes characters makes the field differ from the input, and that is
    // reported with what the field shows.
    if (edit->text() != entry.input) return QStringLiteral("%1 shows \"%2\"").arg(QString::fromLatin1(entry.control), edit->text());
    return {};
  }
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    // Clicked only when the state has to change, so a box already in the wanted state is left
    // alone.
    const bool wanted = entry.input == QLatin1String("1");
    // The click point is half the box's height from its top-left corner, inside the square at the
    // left where the indicator is drawn.
    if (box->isChecked() != wanted) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    // Checked again after the click, because a box that ignores the click would otherwise pass
    // unnoticed.
    if (box->isChecked() != wanted) return QStringLiteral("%1 did not change").arg(QString::fromLatin1(entry.control));
    return {};
  }
  return QStringLiteral("%1 is of no known kind").arg(QString::fromLatin1(entry.control));
}

// The sensor saved by the window under "Neu" in the window's own data directory.
std::optional<Bytes> SavedByWindow(const SensorCase& c, QString& problem) {
  // A fresh environment for each call, with its own data directory and recorded messages.
  guitest::GuiTestEnv env;
  // The vocabulary is built from the environment's language before the window opens, since the
  // window's lists and captions come from it.
  env.app.vocabulary = Init_Global_Array(env.app.language);
  // Set before the window is built; the Werkssensor case needs it so chkWLMaster is enabled.
  env.app.MasterMode = c.master;
  if (!env.OpenFileStore()) {
    problem = QStringLiteral("the window's store did not open");
    return std::nullopt;
  }
  {
    // Kept in an inner scope so the window is destroyed before CloseStore.
    SensorEditorWindow window(nullptr, env.rt, env.app);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
    // Typed into the name field that "Neu" provides.
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("txtNewName")), QString::fromUtf8(c.name));
    for (const Entry& entry : c.entries) {
      // The first failing field stops the loop and leaves its message in problem.
      if (problem = Enter(&window, entry); !problem.isEmpty()) break;
    }
    // Saving happens only if every field was entered.
    if (problem.isEmpty()) QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
  }
  env.CloseStore();
  // Any message box shown during entry or save, such as a refusal, is added to problem and fails
  // the case.
  for (const auto& m : env.ui.messages) problem += QString::fromStdString(m.text);
  if (!problem.isEmpty()) return std::nullopt;
  // Read back only after the store has been closed.
  return StoredSensor(env.rt, env.Dir(), c.name);
}

// The sensor stored by "kelmos [--master] sensor set NAME FIELD=VALUE..." in a data
// directory of its own.
std::optional<Bytes> StoredByCommandLine(const SensorCase& c, QString& problem) {
  // Used only for a data directory of its own and for reading the result back.
  guitest::GuiTestEnv env;
  // --master reads the master password (the documented default) from standard input.
  std::vector<std::string> argv{"/bin/sh", "-c", "printf '%s\\n' \"$0\" | exec \"$@\"", c.master ? "kelsrv724" : "",
                                Binary("cli/kelmos"), "--data-dir", env.Dir().string()};
  // The flag goes before the command words.
  if (c.master) argv.emplace_back("--master");
  argv.insert(argv.end(), {"sensor", "set", c.name});
  for (const Entry& entry : c.entries) argv.push_back(entry.assignment);
  // Waits up to 60 seconds for the child process.
  const e2e::RunResult run = e2e::RunProgram(argv, std::chrono::seconds(60));
  // A failing exit reports its standard error text.
  if (run.exitCode != 0) {
    problem = QStringLiteral("exit %1: %2").arg(run.exitCode).arg(QString::fromStdString(run.err));
    return std::nullopt;
  }
  return StoredSensor(env.rt, env.Dir(), c.name);
}

// Bytes as space-separated hex pairs, so a QCOMPARE failure shows exactly which bytes differ.
QString Hex(const Bytes& bytes) {
  // Handles an empty vector: the QByteArray is empty and so is the text.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex(' '));
}

}  // namespace

// Each row enters one sensor in both ways, compares the whole record, and then checks the
// hand-worked bytes.
class SensorSetSameBytesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // Binary returns an empty path when the binary directory is not known, so the run stops here
    // instead of in every row.
    QVERIFY2(!Binary("cli/kelmos").empty(), "KELMOS_BIN_DIR is not set");
    QVERIFY2(QFileInfo(QString::fromStdString(Binary("cli/kelmos"))).isExecutable(), Binary("cli/kelmos").c_str());
  }

  void theWindowAndTheCommandLineStoreTheSameBytes_data() {
    // Only the row index is passed, which keeps the column an int; the row is looked up again in
    // Cases().
    QTest::addColumn<int>("row");
    const std::vector<SensorCase> cases = Cases();
    // The sensor name doubles as the row tag, so a failing row is named after its sensor.
    for (std::size_t i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << static_cast<int>(i);
  }
  void theWindowAndTheCommandLineStoreTheSameBytes() {
    QFETCH(int, row);
    const SensorCase c = Cases().at(static_cast<std::size_t>(row));
    QString problem;
    // The same problem string is used for both sources; a window failure stops the row before the
    // command line runs.
    const std::optional<Bytes> window = SavedByWindow(c, problem);
    QVERIFY2(window.has_value(), qPrintable(QStringLiteral("window: ") + problem));
    const std::optional<Bytes> commandLine = StoredByCommandLine(c, problem);
    QVERIFY2(commandLine.has_value(), qPrintable(QStringLiteral("kelmos: ") + problem));
    // Checked before the offset slices, which read up to offset 136 plus its four bytes.
    QCOMPARE(window->size(), std::size_t{160});
    // Comparing hex text makes a mismatch print both records in full.
    QCOMPARE(Hex(*commandLine), Hex(*window));

    // Each case's own offsets are checked along with the two that every save sets, whatever fields
    // were entered.
    std::vector<KeyBytes> expected = c.expected;
    expected.push_back({kSensorIntervalAt, {0xFF}});
    expected.push_back({kChannelBytesAt, kZeroChannelBytes});
    for (const KeyBytes& key : expected) {
      // Only the window's bytes are sliced, since the command line's were already shown to be
      // equal.
      const Bytes stored(window->begin() + static_cast<std::ptrdiff_t>(key.offset),
                         window->begin() + static_cast<std::ptrdiff_t>(key.offset + key.bytes.size()));
      QVERIFY2(stored == key.bytes, qPrintable(QStringLiteral("at %1: %2, expected %3")
                                                   .arg(key.offset)
                                                   .arg(Hex(stored), Hex(key.bytes))));
    }
  }
};

QTEST_MAIN(SensorSetSameBytesTest)
#include "sensor_set_same_bytes_test.moc"
