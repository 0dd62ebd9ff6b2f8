// The station window's measuring pages on a real editor: which sensors each input offers,
// the Details dialogs a pick opens, the station type's rows, warm-up and display names as
// shown and saved, the virtual sensor dialog's formula layouts and free formula, and what a
// screen reader says for the grid's cells.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>
#include <vector>

#include "editors/measuring_pages.h"
#include "editors/partner_dialog.h"
#include "editors/sensitivity_dialog.h"
#include "editors/virtual_sensor_dialog.h"
#include "gui_test_env.h"
#include "shell_test_support.h"
#include "model/record_bytes.h"
#include "model/station_editor.h"
#include "model/vocabulary.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// What the window does around a command: every page read before it and shown after it.
class TestCommands final : public StationCommands {
 public:
  TestCommands(StationEditor& editor, const Language& language) : editor_(editor), language_(language) {}
  // Reads every page into the editor before the command and shows every page after it, so the
  // command sees the user's edits and the pages show its result. While one Run is active, a nested
  // Run returns at once without running its command.
  void Run(const std::function<void()>& command) override {
    if (running_) return;
    running_ = true;
    for (StationPage* page : pages) page->ReadForm();
    command();
    for (StationPage* page : pages) page->ShowForm();
    running_ = false;
  }
  StationEditor& editor() override { return editor_; }
  const Language& language() const override { return language_; }
  // Records each help context a dialog asks for instead of binding help, so tests can compare the
  // sequence.
  void BindHelp(QWidget* /*dialog*/, int context) override { helpContexts.push_back(context); }
  std::vector<StationPage*> pages;
  std::vector<int> helpContexts;  // asked for by the dialogs, in order

 private:
  StationEditor& editor_;
  const Language& language_;
  bool running_ = false;
};

// Builds a sensor whose name also serves as its short name. Channel type, processing and range are
// narrowed to bytes; by default processing is 1, range 0 and PC type T.
SensorRecord Sensor(const char* name, int channelType, int processing = 1, int range = 0, const char* pcType = "T") {
  SensorRecord s;
  s.SetName(name);
  s.SetShortName(name);
  s.SetChannelType(static_cast<std::uint8_t>(channelType));
  s.SetProcessing(static_cast<std::uint8_t>(processing));
  s.SetMeasuringRange(static_cast<std::uint8_t>(range));
  s.SetPcTypeCode(pcType);
  return s;
}

// Returns the name a screen reader would announce, or an empty string when the widget has no
// accessible interface.
QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face != nullptr ? face->text(QAccessible::Name) : QString();
}

QStringList Entries(const QComboBox* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

// Acts on the next modal dialog of type T; a dialog that a failed check left open is closed,
// so the test never waits on it.
template <typename T>
void Drive(QObject* context, std::function<void(T&)> act) {
  // After act, the dialog is closed only if it is still visible, so a dialog that act already
  // accepted or rejected is left alone.
  guitest::WhenModal<T>(context, [act](T& dialog) {
    act(dialog);
    if (dialog.isVisible()) dialog.reject();
  });
}

// Picks the entry as the user does: the list opened, the entry chosen with the keys.
bool Choose(QComboBox* list, const QString& text) {
  // Returns false without touching the list when the text is absent. Choosing through the popup
  // and Return emits the activated signal that a user pick emits and setCurrentIndex alone does
  // not.
  const int position = list->findText(text);
  if (position < 0) return false;
  list->showPopup();
  QAbstractItemView* view = list->view();
  view->setCurrentIndex(list->model()->index(position, 0));
  QTest::keyClick(view, Qt::Key_Return);
  return list->currentIndex() == position;
}

// An editor over an in-memory store in a data directory of its own, with both pages in
// a window of the test.
struct PagesFixture {
  // Sensors and then the station are put into the store before the editor opens, so Open finds
  // them, and the workstation's current station name selects the station. Both pages are created
  // after the editor and shown once before the window appears.
  explicit PagesFixture(const std::vector<SensorRecord>& sensors, StationRecord station) {
    client = &env.OpenStore();
    for (const SensorRecord& sensor : sensors) client->Put(kSensorFileName, sensor.bytes);
    client->Put(kStationFileName, station.bytes);
    vocabulary = Init_Global_Array(env.app.language);
    env.app.workstation.record.SetCurrentStationName(station.Name());
    // The last member gives the editor a single port choice, COM1 on port 1.
    editor.emplace(StationEditorContext{env.rt, *env.app.store, env.app.language, vocabulary, cache,
                                        env.app.workstation, env.app.current, env.Dir(), {{1, "COM1"}}});
    editor->Open();
    commands = std::make_unique<TestCommands>(*editor, env.app.language);
    channels = NewChannelPage(*commands, &window);
    virtuals = NewVirtualPage(*commands, &window);
    // Run reads and shows the pages in this order, the channel page before the virtual page.
    commands->pages = {channels, virtuals};
    for (StationPage* page : commands->pages) page->ShowForm();
    window.show();
  }
  template <typename T>
  T* Find(const QString& name) const {
    return window.findChild<T*>(name);
  }
  // Controls are named by kind and channel, for example cboSensor_4.
  QComboBox* List(const char* what, int channel) const { return Find<QComboBox>(QStringLiteral("%1_%2").arg(QLatin1String(what)).arg(channel)); }
  // Saves through Run so the pages are read first. The stored record is then found by the first 32
  // bytes of a probe record that carries only the editor's list text as its name, giving nullopt
  // when no record has that key.
  std::optional<StationRecord> Saved() {
    commands->Run([&] { editor->Save(); });
    StationRecord probe;
    probe.SetName(editor->ListText());
    auto& records = client->FileNamed(kStationFileName).records;
    const auto found = records.find(Bytes(probe.bytes.begin(), probe.bytes.begin() + 32));
    if (found == records.end()) return std::nullopt;
    return RecordFromBytes<StationRecord>(found->second);
  }

  guitest::GuiTestEnv env;
  test::MemoryStoreClient* client = nullptr;
  Vocabulary vocabulary;
  SensorCache cache;
  std::optional<StationEditor> editor;
  std::unique_ptr<TestCommands> commands;
  // Declared after editor and commands, so the window and the pages it owns are destroyed first,
  // while the commands and editor they refer to still exist.
  QWidget window;
  StationPage* channels = nullptr;
  StationPage* virtuals = nullptr;
};

// A station of the given type named "Alpha" with no sensor on any channel.
StationRecord Station(int stationType) {
  // Init_Station fills the defaults using the system clock. Every physical channel then gets ---,
  // so no sensor is assigned.
  SystemClock clock;
  StationRecord s;
  Init_Station(s, clock);
  s.SetName("Alpha");
  for (int c = 0; c < kPhysicalChannels; ++c) s.SetSensorName(c, "---");
  s.SetStationType(static_cast<std::uint8_t>(stationType));
  return s;
}

}  // namespace

class ChannelPagesTest : public QObject {
  Q_OBJECT
 private slots:
  // Arguments to Sensor are name, channel type, processing and range. Regen has processing 10, and
  // the two mV sensors differ only in range, which decides whether channels 7 and on offer them.
  void eachInputOffersTheSensorsThatFitIt() {
    PagesFixture f({Sensor("Regen", 2, 10), Sensor("Kontakt", 3), Sensor("Zaehler", 2),
                    Sensor("Pyro mV", 4, 1, 1), Sensor("Thermo mV", 4, 1, 2), Sensor("PT100", 0)},
                   Station(2));
    // Channel: the entries after "---", in the order of the sensor file (key order).
    const struct {
      int channel;
      QStringList offered;
    } cases[] = {
        {0, {"Regen"}},                                          // Reed
        {1, {"PT100", "Pyro mV", "Thermo mV"}},                  // I A 1
        {3, {"Pyro mV", "Thermo mV"}},                           // I A 3
        {7, {"Pyro mV"}},                                        // I A 7: mV range 1 only
        {8, {"Pyro mV"}},                                        // I A 8
        {9, {"Kontakt", "Regen", "Zaehler"}},                    // I D 1
        {11, {"Kontakt", "Regen", "Zaehler"}},                   // I D 3
        {12, {"Kontakt"}},                                       // I D 4
        {14, {"PT100", "Pyro mV", "Thermo mV"}},                 // II A 2
        {19, {"Pyro mV"}},                                       // II A 7
        {21, {"Kontakt", "Regen", "Zaehler"}},                   // II D 1
        {22, {"Kontakt", "Regen", "Zaehler"}},                   // II D 2
        {23, {"Kontakt", "Regen", "Zaehler"}},                   // II D 3
        {24, {"Kontakt"}},                                       // II D 4
    };
    for (const auto& c : cases) {
      QComboBox* list = f.List("cboSensor", c.channel);
      QVERIFY2(list != nullptr, qPrintable(QString::number(c.channel)));
      QCOMPARE(Entries(list), QStringList{QStringLiteral("---")} + c.offered);
    }
    QVERIFY(f.List("cboInterval", 0) == nullptr);  // the reed contact has no interval
    // Analog channel 5 offers the four channel intervals and the extra-channel list.
    QCOMPARE(Entries(f.List("cboInterval", 5)), (QStringList{"1 sec", "10 sec", "30 sec", "60 sec"}));
    QCOMPARE(Entries(f.List("cboExtra", 5)), (QStringList{"---", "1", "2", "3"}));
  }

  // Choosing --- after a sensor clears the display name and returns warm-up, interval and extra
  // channel to their first entries, undoing the 10 sec warm-up picked before.
  void pickingASensorFillsTheDisplayNameAndPickingNoneResetsTheRow() {
    PagesFixture f({Sensor("Temp", 1)}, Station(2));
    QComboBox* sensor = f.List("cboSensor", 4);
    auto* name = f.Find<QLineEdit>(QStringLiteral("txtName_4"));
    QVERIFY(Choose(f.List("cboWarmUp", 4), QStringLiteral("10 sec")));
    QVERIFY(Choose(sensor, QStringLiteral("Temp")));
    QCOMPARE(name->text(), QStringLiteral("Temp"));
    QVERIFY(Choose(sensor, QStringLiteral("---")));
    QCOMPARE(name->text(), QString());
    QCOMPARE(f.List("cboWarmUp", 4)->currentText(), QStringLiteral("2 sec"));
    QCOMPARE(f.List("cboInterval", 4)->currentText(), QStringLiteral("1 sec"));
    QCOMPARE(f.List("cboExtra", 4)->currentText(), QStringLiteral("---"));
  }

  // The Details button stays hidden until a radiation sensor, PC type S, is chosen on channel 15.
  // The sensitivity dialog edits table entry 11, not 15, and saving sets that entry's flag to 1.
  void aRadiationSensorOnAModuleTwoInputOpensTheSensitivityOfItsEntry() {
    StationRecord station = Station(2);
    station.SetEmkTable(11, 7.25f);  // II A 3 is entry 11
    station.SetEmkTable(15, 1.5f);   // the channel's own number is not its entry
    PagesFixture f({Sensor("Globalstrahlung", 1, 1, 0, "S")}, station);
    auto* details = f.Find<QPushButton>(QStringLiteral("cmdDetails_15"));
    QVERIFY(!details->isVisibleTo(&f.window));
    QVERIFY(Choose(f.List("cboSensor", 15), QStringLiteral("Globalstrahlung")));
    QVERIFY(details->isVisibleTo(&f.window));
    QVERIFY(details->isEnabled());

    QString shown;
    // Drive must be armed before the click, because the click opens a modal dialog and does not
    // return until the dialog closes.
    Drive<SensitivityDialog>(&f.window, [&](SensitivityDialog& dialog) {
      auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("txtEMK"));
      shown = value->text();
      value->selectAll();
      QTest::keyClicks(value, QStringLiteral("12x.5"));  // the letter is refused
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QTest::mouseClick(details, Qt::LeftButton);
    // 7.25 is shown with four decimals, and "12x.5" stores 12.5 once the letter is dropped.
    QCOMPARE(shown, QStringLiteral("7.2500"));
    QCOMPARE(f.editor->working.sensitivity[11], 12.5f);
    const auto saved = f.Saved();
    QVERIFY(saved);
    QCOMPARE(saved->EmkTable(11), 12.5f);
    QCOMPARE(int{saved->EmkFlags(11)}, 1);
  }

  // WR on I D 1 and on II D 1 is the same sensor definition. The partner dialog for channel 9
  // refuses both with a message and stays open, then accepts WG on channel 10 and closes.
  void theVectorPartnerDialogRefusesTheSensorItself() {
    PagesFixture f({Sensor("WR", 2, 2), Sensor("WG", 2, 3)}, Station(2));
    QVERIFY(Choose(f.List("cboSensor", 9), QStringLiteral("WR")));   // I D 1
    QVERIFY(Choose(f.List("cboSensor", 21), QStringLiteral("WR")));  // II D 1: the same definition
    QVERIFY(Choose(f.List("cboSensor", 10), QStringLiteral("WG")));  // I D 2
    auto* details = f.Find<QPushButton>(QStringLiteral("cmdDetails_9"));
    QVERIFY(details->isVisibleTo(&f.window));

    const std::size_t before = f.env.ui.messages.size();
    QString sensorShown;
    QList<bool> openAfterOk;
    Drive<PartnerDialog>(&f.window, [&](PartnerDialog& dialog) {
      sensorShown = dialog.findChild<QLineEdit*>(QStringLiteral("txtSensor"))->text();
      auto* partners = dialog.findChild<QComboBox*>(QStringLiteral("cboPartner"));
      auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
      for (int position : {9, 21, 10}) {  // itself, the same sensor on II D 1, the speed on I D 2
        partners->setCurrentIndex(position);
        QTest::mouseClick(ok, Qt::LeftButton);
        openAfterOk << dialog.isVisible();
      }
    });
    QTest::mouseClick(details, Qt::LeftButton);
    QCOMPARE(sensorShown, QStringLiteral("WR"));
    QCOMPARE(openAfterOk, (QList<bool>{true, true, false}));
    // Each refusal adds one message, and both messages have the same text.
    QCOMPARE(f.env.ui.messages.size(), before + 2);
    for (std::size_t m = before; m < f.env.ui.messages.size(); ++m) {
      QCOMPARE(QString::fromStdString(f.env.ui.messages[m].text),
               QStringLiteral("Ein Sensor kann nicht mit sich selbst vektoriell verknüpft werden!\r\n"));
    }
    QCOMPARE(f.editor->working.vectorPartner[9], 10);
    // The partner dialog asked for help exactly once.
    QCOMPARE(f.commands->helpContexts, std::vector<int>{1110});
    const auto saved = f.Saved();
    QVERIFY(saved);
    QCOMPARE(saved->VectorPartner(9), 10);
  }

  // On a type 0 station only the reed row, channel 0, stays enabled. Sensors the record held on
  // other channels are shown as --- with their controls disabled, and saving writes --- there.
  void aKelmos100KeepsOnlyTheReedRowAndSavesNoSensorElsewhere() {
    StationRecord station = Station(0);
    station.SetSensorName(0, "Regen");
    // Channels 9 and 24 get the digital sensor, and the others an analog one.
    for (int c : {1, 5, 9, 13, 24}) station.SetSensorName(c, c == 9 || c == 24 ? "Kontakt" : "Temp");
    PagesFixture f({Sensor("Regen", 2, 10), Sensor("Kontakt", 3), Sensor("Temp", 1)}, station);
    QCOMPARE(f.List("cboSensor", 0)->currentText(), QStringLiteral("Regen"));
    QVERIFY(f.List("cboSensor", 0)->isEnabled());
    for (int c = 1; c < kPhysicalChannels; ++c) {
      QCOMPARE(f.List("cboSensor", c)->currentText(), QStringLiteral("---"));
      QVERIFY(!f.List("cboSensor", c)->isEnabled());
      QVERIFY(!f.Find<QLineEdit>(QStringLiteral("txtName_%1").arg(c))->isEnabled());
      QVERIFY(!f.List("cboWarmUp", c)->isEnabled());
    }
    const auto saved = f.Saved();
    QVERIFY(saved);
    QCOMPARE(QString::fromStdString(saved->SensorName(0)), QStringLiteral("Regen"));
    for (int c = 1; c < kPhysicalChannels; ++c) QCOMPARE(QString::fromStdString(saved->SensorName(c)), QStringLiteral("---"));
  }

  // A record value of 0 shows as the first entry, 2 sec, while 255 shows as permanent On and 12 as
  // 12 sec. A channel the user leaves unpicked saves what it shows, so 0 is saved as 2.
  void warmUpShownAndSavedAsTheListSays() {
    StationRecord station = Station(2);
    station.SetWarmUp(3, 0);
    station.SetWarmUp(4, 255);
    station.SetWarmUp(5, 12);
    station.SetWarmUp(6, 2);
    PagesFixture f({}, station);
    // Channel, as shown, the user's pick (none: kept), as saved.
    const struct {
      int channel;
      const char* shown;
      const char* picked;
      int saved;
    } cases[] = {{3, "2 sec", nullptr, 2},
                 {4, "permanent On", nullptr, 255},
                 {5, "12 sec", "permanent On", 255},
                 {6, "2 sec", "50 sec", 50}};
    for (const auto& c : cases) {
      QCOMPARE(f.List("cboWarmUp", c.channel)->currentText(), QString::fromLatin1(c.shown));
      if (c.picked != nullptr) QVERIFY(Choose(f.List("cboWarmUp", c.channel), QString::fromLatin1(c.picked)));
    }
    const auto saved = f.Saved();
    QVERIFY(saved);
    for (const auto& c : cases) QCOMPARE(int{saved->WarmUp(c.channel)}, c.saved);
  }

  // The name field drops the quote and the umlaut and stops at sixteen characters, "Luft" plus "
  // temperatur ", so the text keeps a trailing blank. The saved display name has that blank
  // removed.
  void theDisplayNameTakesSixteenCharactersOfTheRestrictedSet() {
    PagesFixture f({}, Station(2));
    auto* name = f.Find<QLineEdit>(QStringLiteral("txtName_2"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Lu\"ft"));
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Adiaeresis, QStringLiteral("\u00e4"), Qt::NoModifier);
    QTest::keyClicks(name, QStringLiteral(" temperatur 2 m"));
    QCOMPARE(name->text(), QStringLiteral("Luft temperatur "));
    const auto saved = f.Saved();
    QVERIFY(saved);
    QCOMPARE(QString::fromStdString(saved->LcdName(2)), QStringLiteral("Luft temperatur"));
  }

  // Steps the formula list through every code within one dialog opening. For each code it checks
  // operand visibility, the operands' spoken labels, the constants named 5 to 9 and the free
  // formula field, so the layout must follow each pick and not only the first.
  void theVirtualSensorDialogShowsTheLayoutOfEachFormula() {
    PagesFixture f({}, Station(2));
    // Code: the operand labels shown (the others hidden), constants and free formula shown.
    const struct {
      int code;
      QStringList labels;
      bool freeFormula;
    } cases[] = {
        {1, {"Trockentemperatur", "Feuchttemperatur", "Luftdruck"}, false},
        {2, {"Trockentemperatur", "Feuchttemperatur", "Luftdruck"}, false},
        {3, {"Trockentemperatur", "relative Feuchte"}, false},
        {4, {"Trockentemperatur", "Taupunkttemperatur"}, false},
        {0, {"Sensor #0", "Sensor #1", "Sensor #2", "Sensor #3", "Sensor #4"}, true},
    };
    bool checked = false;
    Drive<VirtualSensorDialog>(&f.window, [&](VirtualSensorDialog& dialog) {
      auto* formula = dialog.findChild<QComboBox*>(QStringLiteral("cboFormula"));
      for (const auto& c : cases) {
        // Relies on the formula list position being equal to the code.
        QVERIFY(Choose(formula, Entries(formula).at(c.code)));
        for (int i = 0; i < 5; ++i) {
          auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cboOperand_%1").arg(i));
          const bool shown = i < c.labels.size();
          QCOMPARE(list->isVisibleTo(&dialog), shown);
          if (shown) QCOMPARE(AccessibleName(list), c.labels.at(i));
          QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtConstant_%1").arg(i + 5))->isVisibleTo(&dialog),
                   c.freeFormula);
        }
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtFreeFormula"))->isVisibleTo(&dialog), c.freeFormula);
      }
      // checked proves the callback ran; a dialog that never opened would otherwise pass silently.
      checked = true;
      dialog.reject();
    });
    QTest::mouseClick(f.Find<QPushButton>(QStringLiteral("cmdVirtual_0")), Qt::LeftButton);
    QVERIFY(checked);
    // The virtual sensor dialog asked for help exactly once.
    QCOMPARE(f.commands->helpContexts, std::vector<int>{1120});
  }

  // Types a 200-character formula after some refused letters. The test checks that Ok stores only
  // the first 128 characters in the editor's virtual copy and that the page label shows the new
  // designation.
  void okStoresTheChannelWithItsFreeFormulaCutTo128() {
    PagesFixture f({}, Station(2));
    QString typed;
    // Each piece is ten characters, so twenty pieces make exactly 200; truncate only guards the
    // length.
    for (int i = 0; typed.size() < 200; ++i) typed += QStringLiteral("(#%1*2+#5)/").arg(i % 5);
    typed.truncate(200);
    Drive<VirtualSensorDialog>(&f.window, [&](VirtualSensorDialog& dialog) {
      auto* designation = dialog.findChild<QLineEdit*>(QStringLiteral("txtDesignation"));
      designation->selectAll();
      QTest::keyClicks(designation, QStringLiteral("Taupunkt"));
      auto* formula = dialog.findChild<QLineEdit*>(QStringLiteral("txtFreeFormula"));
      formula->clear();
      QTest::keyClicks(formula, QStringLiteral("abc"));  // letters are refused
      QTest::keyClicks(formula, typed);
      QCOMPARE(formula->text(), typed);
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QTest::mouseClick(f.Find<QPushButton>(QStringLiteral("cmdVirtual_2")), Qt::LeftButton);
    QCOMPARE(f.Find<QLabel>(QStringLiteral("lblName_2"))->text(), QStringLiteral("Taupunkt"));
    const VirtualFormula stored = f.editor->virtualCopy.VirtualFormula(2);
    QCOMPARE(QString::fromStdString(stored.FreeFormula()), typed.left(128));
    QCOMPARE(QString::fromStdString(f.editor->virtualCopy.VirtualName(2)), QStringLiteral("Taupunkt"));
  }

  // Erase writes --- into the virtual copy and the page label while the dialog stays open, showing
  // --- as the designation.
  void eraseResetsTheChannelAndKeepsTheDialogOpen() {
    StationRecord station = Station(2);
    station.SetVirtualName(1, "Taupunkt");
    station.SetVirtualDesignation(1, "Taupunkt");
    station.SetVirtualUnit(1, "C");
    PagesFixture f({}, station);
    QCOMPARE(f.Find<QLabel>(QStringLiteral("lblName_1"))->text(), QStringLiteral("Taupunkt"));
    bool openAfterErase = false;
    QString designationShown;
    Drive<VirtualSensorDialog>(&f.window, [&](VirtualSensorDialog& dialog) {
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdErase")), Qt::LeftButton);
      openAfterErase = dialog.isVisible();
      designationShown = dialog.findChild<QLineEdit*>(QStringLiteral("txtDesignation"))->text();
      dialog.reject();
    });
    QTest::mouseClick(f.Find<QPushButton>(QStringLiteral("cmdVirtual_1")), Qt::LeftButton);
    QVERIFY(openAfterErase);
    QCOMPARE(designationShown, QStringLiteral("---"));
    QCOMPARE(f.Find<QLabel>(QStringLiteral("lblName_1"))->text(), QStringLiteral("---"));
    QCOMPARE(QString::fromStdString(f.editor->virtualCopy.VirtualUnit(1)), QStringLiteral("---"));
  }

  // Spoken names join module, input kind and number with the column name. Channel 0 is the reed
  // row, channels 1 to 12 are module I (A 1 to 8, D 1 to 4) and 13 to 24 module II; virtual
  // buttons count from 1.
  void gridCellsAreNamedByModuleRowAndColumn() {
    PagesFixture f({}, Station(2));
    const struct {
      const char* object;
      const char* spoken;
    } cases[] = {
        {"cboSensor_0", "Reed Sensor"},
        {"txtName_0", "Reed Anzeigename"},
        {"cboSensor_1", "I A 1 Sensor"},
        {"txtName_13", "II A 1 Anzeigename"},
        {"cboInterval_12", "I D 4 Messintervall"},
        {"cboExtra_20", "II A 8 E-Kanal"},
        {"cboWarmUp_24", "II D 4 Vorlauf"},
        {"cmdDetails_15", "Details zu II A 3 öffnen"},
        {"cmdVirtual_0", "Virtueller Kanal 1 bearbeiten"},
        {"cmdVirtual_9", "Virtueller Kanal 10 bearbeiten"},
        {"scrChannels", "Messkanäle"},  // the scrolled grid takes the focus too
    };
    for (const auto& c : cases) {
      auto* control = f.Find<QWidget>(QString::fromLatin1(c.object));
      QVERIFY2(control != nullptr, c.object);
      QCOMPARE(AccessibleName(control), QString::fromUtf8(c.spoken));
    }
  }

  // After the language switch, pages built on a fresh window take their spoken names from the
  // loaded sections. M1 and M2 replace the module numerals, and %1 receives the row or the channel
  // number.
  void gridCellsSpeakTheLanguageOfTheSession() {
    PagesFixture f({}, Station(2));
    f.env.UseLanguage(
        "[TMMESSEN]\nLabel17=M1\nLabel18=M2\nspkSensor=Sensor\nspkName=Display name\nspkDetails=Open details of %1\n"
        "[MLVIRTUELL]\nspkName=Virtual channel %1\nspkEdit=Edit virtual channel %1\n"
        "[MLSTATION]\nTab_2=Measuring channels\n");
    // The pages are built again after UseLanguage, so their names are read from the new texts.
    TestCommands commands(*f.editor, f.env.app.language);
    QWidget window;
    NewChannelPage(commands, &window);
    NewVirtualPage(commands, &window);
    const struct {
      const char* object;
      const char* spoken;
    } cases[] = {{"cboSensor_13", "M2 A 1 Sensor"},
                 {"txtName_1", "M1 A 1 Display name"},
                 {"cmdDetails_9", "Open details of M1 D 1"},
                 {"cmdVirtual_4", "Edit virtual channel 5"},
                 {"scrChannels", "Measuring channels"}};
    for (const auto& c : cases) {
      auto* control = window.findChild<QWidget*>(QString::fromLatin1(c.object));
      QVERIFY2(control != nullptr, c.object);
      QCOMPARE(AccessibleName(control), QString::fromLatin1(c.spoken));
    }
  }
};

QTEST_MAIN(ChannelPagesTest)
#include "channel_pages_test.moc"
