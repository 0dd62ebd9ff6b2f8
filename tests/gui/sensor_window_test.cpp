// MLSENSOR driven through its widgets: scaling and the fields every save sets, factory
// definitions in and outside master mode, the copy dialog's rules, the channel type's range
// list, the sensor type list, the input filters and the captions.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editors/sensor_window.h"
#include "gui_test_env.h"
#include "kit/copy_dialog.h"
#include "model/record_bytes.h"
#include "model/sensor_record.h"
#include "model/vocabulary.h"
#include "shell_test_support.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// The 21 editing controls that a factory definition locks.
const char* const kEditing[] = {
    "txtDesignation", "txtShortName", "txtUnit",     "cbDecimals",  "txtDocument",   "cbChannelType", "cbRange",
    "cbInterval",     "cbScaling",    "txtSignalMin", "txtSignalMax", "txtValueMin", "txtValueMax",   "txtLimitMin",
    "txtLimitMax",    "cbBelow",      "cbAbove",     "cbSpecial",   "cbProcessing",  "txtMmPerImpulse", "cbSensorType"};

// One memory store and one window per test: Store fills the store before Open, and Stored reads
// what the window saved.
struct Session {
  Session() {
    // OpenStore returns the memory client by reference; the pointer stays valid as long as env,
    // which is a member of this Session.
    client = &env.OpenStore();
    // Built after the store is open and before any window, since the window's lists and captions
    // come from it.
    env.app.vocabulary = Init_Global_Array(env.app.language);
  }

  // Defaults: not a factory definition, channel type and range 0, PC type code "-".
  void Store(const std::string& name, int factory = 0, int channelType = 0, int range = 0,
             const char* letter = "-") {
    SensorRecord s;
    // Init_Sensor sets the defaults first, so only the fields named here differ from a fresh
    // sensor.
    Init_Sensor(s);
    s.SetName(name);
    s.SetDesignation("stored");
    s.SetFactoryDefinition(factory);
    s.SetChannelType(static_cast<std::uint8_t>(channelType));
    s.SetMeasuringRange(static_cast<std::uint8_t>(range));
    s.SetPcTypeCode(letter);
    // Written straight into the memory store, bypassing the window's save rules.
    client->Put(kSensorFileName, s.bytes);
  }
  std::optional<SensorRecord> Stored(const std::string& name) {
    SensorRecord probe;
    probe.SetName(name);
    auto& records = client->FileNamed(kSensorFileName).records;
    // Records are keyed by the first 32 bytes, which SetName fills, so a probe holding only the
    // name finds the record.
    const auto found = records.find(Bytes(probe.bytes.begin(), probe.bytes.begin() + 32));
    if (found == records.end()) return std::nullopt;
    // A missing record gives nullopt, so a test can check whether a sensor was erased or never
    // copied.
    return RecordFromBytes<SensorRecord>(found->second);
  }
  SensorEditorWindow& Open() {
    // Replaces any earlier window; it is kept in the Session so Find and the message checks can
    // reach it.
    window = std::make_unique<SensorEditorWindow>(nullptr, env.rt, env.app);
    window->show();
    return *window;
  }
  template <class T>
  T* Find(const char* name) const {
    // Looked up by object name within the current window only, so Open must come first.
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    // A missing control returns null and logs a warning naming it.
    if (found == nullptr) qWarning("no control %s", name);
    return found;
  }
  void Click(const char* name) const { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
  void Type(const char* name, const QString& text) const {
    auto* edit = Find<QLineEdit>(name);
    // Select-all and Delete empty the field first; keyClicks then types character by character, so
    // the field's input filter applies, which inputFilters relies on.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // Picks an entry of a list as the user does.
  void Pick(const char* list, const QString& text) const {
    auto* box = Find<QComboBox>(list);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // QComboBox emits activated only for user interaction, not for setCurrentIndex, so it is
    // emitted here to run the window's response to a pick.
    emit box->activated(index);
  }
  QStringList Messages() const {
    QStringList texts;
    // Texts of the message boxes in the order they were shown, including questions answered from
    // env.ui.answers.
    for (const auto& m : env.ui.messages) texts << QString::fromStdString(m.text);
    return texts;
  }
  QStringList Entries(const char* list) const {
    QStringList items;
    auto* box = Find<QComboBox>(list);
    // Every entry in list order, for comparing a whole list.
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  guitest::GuiTestEnv env;
  test::MemoryStoreClient* client = nullptr;
  std::unique_ptr<SensorEditorWindow> window;
};

}  // namespace

class SensorWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void typedScalingIsStoredWithTheSaveRules_data() {
    QTest::addColumn<bool>("newSensor");
    QTest::newRow("new sensor") << true;
    QTest::newRow("stored sensor") << false;
  }
  void typedScalingIsStoredWithTheSaveRules() {
    QFETCH(bool, newSensor);
    Session s;
    // Stored with the defaults of Init_Sensor, which differ from what a save must write, so the
    // later checks show the save rewrote them.
    s.Store("Druck");  // Init_Sensor: interval 3, channel bytes 0, 0, 2, 0
    s.Open();
    if (newSensor) {
      // Both rows type and save the same scaling: one as a new sensor under "Neu", one as the
      // stored "Druck".
      s.Click("cmdNew");
      QTest::keyClicks(s.Find<QLineEdit>("txtNewName"), "Pegel");
    } else {
      s.Pick("cbName", "Druck");
    }
    s.Type("txtSignalMin", "4");
    s.Type("txtSignalMax", "20");
    s.Type("txtValueMin", "0");
    s.Type("txtValueMax", "100");
    // 4..20 to 0..100 gives A = (100 - 0) / (20 - 4) = 6.25 and B = 0 - 6.25 * 4 = -25.
    s.Click("cmdSave");
    const auto saved = s.Stored(newSensor ? "Pegel" : "Druck");
    QVERIFY(saved.has_value());
    QCOMPARE(saved->ScaleA(), 6.25f);
    QCOMPARE(saved->ScaleB(), -25.0f);
    // 255 whatever the stored interval was, and all four channel bytes are 0.
    QCOMPARE(int(saved->SensorInterval()), 255);
    for (int i = 0; i < 4; ++i) QCOMPARE(int(saved->ChannelBytes(i)), 0);
    // After the save the name list shows the saved sensor.
    QCOMPARE(s.Find<QComboBox>("cbName")->currentText(), QString::fromLatin1(newSensor ? "Pegel" : "Druck"));
    // A save that succeeds shows no message.
    QVERIFY(s.Messages().isEmpty());
  }

  void factoryDefinitions_data() {
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("kept");
    // Message texts end in CR LF, as the window shows them.
    const QString question = QStringLiteral("Wollen Sie den Sensor wirklich löschen?\r\n");
    QTest::newRow("outside master mode")
        << false << false << QStringList{question, QStringLiteral("Werksdefinitionen können nicht gelöscht werden!\r\n")}
        << true;
    QTest::newRow("master mode") << true << true << QStringList{question} << false;
  }
  void factoryDefinitions() {
    QFETCH(bool, master);
    QFETCH(bool, editable);
    QFETCH(QStringList, messages);
    QFETCH(bool, kept);
    Session s;
    // One factory definition and one ordinary sensor, so the lock can be seen to follow the record
    // rather than the mode.
    s.Store("Werk", 1);
    s.Store("Eigen");
    s.env.app.MasterMode = master;
    s.Open();
    // The title carries the master mode marker with its run of spaces.
    QCOMPARE(s.window->windowTitle(),
             master ? QStringLiteral("Sensordefinition       *** Mastermode ***") : QStringLiteral("Sensordefinition"));
    // Outside master mode the factory flag cannot be changed.
    QCOMPARE(s.Find<QCheckBox>("chkWLMaster")->isEnabled(), master);
    s.Pick("cbName", "Werk");
    QVERIFY(s.Find<QCheckBox>("chkWLMaster")->isChecked());
    int enabled = 0;
    for (const char* name : kEditing) enabled += s.Find<QWidget>(name)->isEnabled() ? 1 : 0;
    // A factory definition locks all 21 editing controls outside master mode and none in master
    // mode.
    QCOMPARE(enabled, editable ? 21 : 0);
    s.Pick("cbName", "Eigen");
    enabled = 0;
    for (const char* name : kEditing) enabled += s.Find<QWidget>(name)->isEnabled() ? 1 : 0;
    // An ordinary sensor unlocks all 21 again after a factory definition was shown.
    QCOMPARE(enabled, 21);

    s.Pick("cbName", "Werk");
    // The Yes is queued before the click and answers the delete question.
    s.env.ui.answers.push_back(MsgAnswer::Yes);
    s.Click("cmdErase");
    // Outside master mode the refusal follows the Yes, and the record stays; in master mode the
    // record is erased.
    QCOMPARE(s.Messages(), messages);
    QCOMPARE(s.Stored("Werk").has_value(), kept);
  }

  void copyRules_data() {
    QTest::addColumn<int>("sourceFactory");
    QTest::addColumn<bool>("master");
    // 0 and 1 set the stored target's factory flag.
    QTest::addColumn<int>("targetFactory");  // -1: no sensor of the target's name
    QTest::addColumn<int>("answer");         // to the overwrite question
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("copied");
    const QString refused = QStringLiteral("Werkseinstellungen können nicht überschrieben werden!\r\n");
    const QString overwrite = QStringLiteral("Wollen Sie den vorhandenen Datensatz überschreiben?\r\n");
    // A factory definition can be copied outside master mode; the copy needs no question because
    // no sensor has the target's name.
    QTest::newRow("of a factory definition") << 1 << false << -1 << 0 << QStringList{} << true;
    QTest::newRow("onto an ordinary one, Yes") << 0 << false << 0 << int(MsgAnswer::Yes) << QStringList{overwrite} << true;
    QTest::newRow("onto an ordinary one, No") << 0 << false << 0 << int(MsgAnswer::No) << QStringList{overwrite} << false;
    // Copying onto a factory definition is refused in master mode too.
    QTest::newRow("onto a factory definition") << 0 << false << 1 << 0 << QStringList{refused} << false;
    QTest::newRow("onto a factory definition in master mode") << 0 << true << 1 << 0 << QStringList{refused} << false;
  }
  void copyRules() {
    QFETCH(int, sourceFactory);
    QFETCH(bool, master);
    QFETCH(int, targetFactory);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, copied);
    Session s;
    // Channel type 2 and range 1 tell the copy apart from a "Kopie Wind" stored by Store, whose
    // channel type is 0.
    s.Store("Wind", sourceFactory, 2, 1);
    if (targetFactory >= 0) s.Store("Kopie Wind", targetFactory);
    // Queued before any click; only the overwrite question takes it.
    s.env.ui.answers.push_back(MsgAnswer(answer));
    s.env.app.MasterMode = master;
    s.Open();
    s.Pick("cbName", "Wind");

    QString title;
    QString proposed;
    bool closed = false;
    // The handler is set up before the click and runs once the copy dialog is shown modally.
    guitest::WhenModal<CopyDialog>(s.window.get(), [&](CopyDialog& dialog) {
      title = dialog.windowTitle();
      // The proposed target name is read before OK is clicked.
      proposed = dialog.target()->text();
      QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      // OK closes the dialog only when the copy goes ahead; a refused or declined copy leaves it
      // open.
      closed = !dialog.isVisible();
      // An open dialog is rejected so its modal loop ends and the click on cmdCopy returns.
      if (dialog.isVisible()) dialog.reject();
    });
    s.Click("cmdCopy");

    QCOMPARE(title, QStringLiteral("Datensatz kopieren"));
    QCOMPARE(proposed, QStringLiteral("Kopie Wind"));
    QCOMPARE(closed, copied);
    QCOMPARE(s.Messages(), messages);
    const auto copy = s.Stored("Kopie Wind");
    // True only for a record carrying the source's channel type, so a target that was kept does
    // not pass as a copy.
    QCOMPARE(copy.has_value() && copy->ChannelType() == 2, copied);
    if (copied) {
      // The copy of a factory definition is an ordinary sensor and is editable.
      QCOMPARE(copy->FactoryDefinition(), 0);
      QCOMPARE(s.Find<QComboBox>("cbName")->currentText(), QStringLiteral("Kopie Wind"));
      QVERIFY(s.Find<QLineEdit>("txtDesignation")->isEnabled());
    }
    // A refused copy leaves the factory definition under the target name unchanged.
    if (targetFactory == 1) QCOMPARE(s.Stored("Kopie Wind")->FactoryDefinition(), 1);
  }

  void channelTypeKeepsTheRangePosition_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Range 1 under channel type 0 shows "250 Ohm"; under mV position 1 is "± 50mV", so the
    // position is kept and the text changes.
    QTest::newRow("250 Ohm") << 1 << QStringLiteral("250 Ohm") << QStringLiteral("± 50mV");
    // Position 6 does not exist in the three-entry mV list, so no entry is current.
    QTest::newRow("± 100mV") << 6 << QStringLiteral("± 100mV") << QString();
  }
  void channelTypeKeepsTheRangePosition() {
    QFETCH(int, range);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Session s;
    s.Store("PT", 0, 0, range);
    s.Open();
    s.Pick("cbName", "PT");
    QCOMPARE(s.Find<QComboBox>("cbRange")->currentText(), before);
    // Picked through activated, so the window rebuilds the range list for the new type.
    s.Pick("cbChannelType", QStringLiteral("mV"));
    QCOMPARE(s.Entries("cbRange"), (QStringList{"---", "± 50mV", "± 100mV"}));
    QCOMPARE(s.Find<QComboBox>("cbRange")->currentText(), after);
    s.Click("cmdSave");
    // mV is stored as channel type 4.
    QCOMPARE(int(s.Stored("PT")->ChannelType()), 4);
    // A kept position saves the stored range number; an empty range saves 255.
    QCOMPARE(int(s.Stored("PT")->MeasuringRange()), after.isEmpty() ? 255 : range);
  }

  void anUnassignedSensorTypeIsNotOffered() {
    Session s;
    // Entry 1 is renamed so that two sensor types would show the same "---".
    s.env.app.vocabulary.pcSensorTypes[1].name = "---";  // "A", as a language file may name it
    s.Store("Alt", 0, 0, 0, "A");
    s.Open();
    const QStringList types = s.Entries("cbSensorType");
    QCOMPARE(types.count(QStringLiteral("---")), 1);
    // Only one "---" is offered, 26 entries in all, and no placeholder for the renamed type.
    QCOMPARE(types.size(), 26);
    QVERIFY(!types.contains(QStringLiteral("A_______")));
    s.Pick("cbName", "Alt");
    // A stored sensor whose type is not offered shows "---" and saves "-".
    QCOMPARE(s.Find<QComboBox>("cbSensorType")->currentText(), QStringLiteral("---"));
    s.Click("cmdSave");
    QCOMPARE(s.Stored("Alt")->PcTypeCode(), std::string("-"));
  }

  void inputFilters_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    // The same typed text a"b: the short name drops the quote, while the unit keeps it.
    QTest::newRow("Kurzbezeichnung") << "txtShortName" << "ab";
    QTest::newRow("Einheit") << "txtUnit" << "a\"b";
  }
  void inputFilters() {
    QFETCH(QString, field);
    QFETCH(QString, shown);
    Session s;
    s.Open();
    // Typed through Session::Type, so the field's input filter applies.
    s.Type(field.toLatin1().constData(), QStringLiteral("a\"b"));
    QCOMPARE(s.Find<QLineEdit>(field.toLatin1().constData())->text(), shown);
  }

  void captions_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("captions");  // title, a label, a group, a note, a button
    QTest::newRow("German") << false
                            << QStringList{"Sensordefinition", "Kurzbezeichnung:", "Grenzwerte",
                                           "(Nur für Niederschlagssensoren)", "Löschen", "Werksdefinition"};
    QTest::newRow("English") << true
                             << QStringList{"Sensor definition", "Short name:", "Limits",
                                            "(Precipitation sensors only)", "Delete", "Factory definition"};
  }
  void captions() {
    QFETCH(bool, english);
    QFETCH(QStringList, captions);
    Session s;
    if (english) {
      // The English language file comes from the source tree; with no language loaded the German
      // captions are shown.
      std::ifstream in(std::filesystem::path(KELMOS_SOURCE_DIR) / "lang" / "ENGLISH.INI", std::ios::binary);
      s.env.UseLanguage(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    s.Open();
    // One caption each: title, label, group box title, note and two buttons.
    const QStringList shown{s.window->windowTitle(), s.Find<QLabel>("Label3")->text(),
                            s.Find<QGroupBox>("Frame4")->title(), s.Find<QLabel>("Label26")->text(),
                            s.Find<QPushButton>("cmdErase")->text(), s.Find<QCheckBox>("chkWLMaster")->text()};
    QCOMPARE(shown, captions);
    // Print stays enabled and cbInterval is hidden whatever the language.
    QVERIFY(s.Find<QPushButton>("cmdPrint")->isEnabled());
    QVERIFY(!s.Find<QComboBox>("cbInterval")->isVisible());
    // Opening the window sets the help context to 1400.
    QCOMPARE(s.env.app.HelpContext, 1400);
  }
};

QTEST_MAIN(SensorWindowTest)
#include "sensor_window_test.moc"
