// MLEXPORT and MLIMPORT through their widgets: marking in the check list, the export file
// byte for byte, the import of a file with its questions and refusals.
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "base/bytes.h"
#include "exchange/export_dialog.h"
#include "exchange/import_dialog.h"
#include "gui_test_env.h"
#include "model/import_export.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/menu_table.h"
#include "shell_test_support.h"
#include "store/tsunami.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// Byte lengths of one station record and one sensor record. An import file is taken only as whole
// records: three sensors make 3 × 160 = 480 bytes, and one byte more gets the file refused in
// importProcessesWholeFilesOnly.
constexpr std::size_t kStationLength = 4374;
constexpr std::size_t kSensorLength = 160;
// Record writes the factory value here as four little-endian bytes, replacing bytes 136 to 139 of
// the seed pattern. A value of 1, as anExistingFactorySensorIsRefused stores, makes the import
// refuse to overwrite that sensor.
constexpr std::size_t kFactoryAt = 136;  // FactoryDefinition of a sensor record

// The expected texts are compared whole, with their CRLF line ends, against what the import dialog
// passes to the message box.
const char* const kStationQuestion =
    "Eine Station mit diesem Namen ist bereits vorhanden.\r\nWollen Sie die Station überschreiben?\r\n";
const char* const kFactoryRefusal =
    "Werkseinstellung!\r\nDer bereits vorhandene Sensor kann nicht überschrieben werden!\r\n";

// A record: the name blank padded to 32 bytes, then a pattern made of seed.
Bytes Record(const std::string& name, std::size_t length, std::uint8_t seed, std::uint32_t factory = 0) {
  // Names longer than 32 characters are cut to 32, and shorter ones are blank filled.
  Bytes r(length);
  for (std::size_t i = 0; i < 32; ++i) r[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
  // Each byte after the key is (seed + i·3) mod 256: for seed 10, byte 32 is 106 and byte 100 is
  // 310 − 256 = 54. Two records of one name but different seeds therefore differ, so a test can
  // see an overwrite.
  for (std::size_t i = 32; i < length; ++i) r[i] = static_cast<std::uint8_t>(seed + i * 3);
  // Only a record of sensor length gets the factory field, and by default it is 0.
  if (length == kSensorLength) WriteU32LE(r, kFactoryAt, factory);
  return r;
}

// Callers pass names of at most 32 characters, so the result is exactly the 32-byte key field that
// Record writes.
std::string Padded(const std::string& name) { return name + std::string(32 - name.size(), ' '); }
// A name as the import's text field shows it: the whole 32-byte field, blanks included.
QString ShownName(const std::string& name) { return QString::fromStdString(Padded(name)); }
// Copies the bytes unchanged, so file contents and records compare byte for byte as strings.
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Runs one store operation keyed by the record's first 32 bytes, and returns the status the store
// call leaves.
int Store(RecordStore& store, DefinitionKind kind, int op, Bytes& record) {
  // Starting at -1 means a call that leaves status untouched is not read as success (0).
  int status = -1;
  // The key is taken before the call, because a get may overwrite record in place.
  const std::string key(record.begin(), record.begin() + 32);
  if (kind == DefinitionKind::Station) TDS_Station(store, op, record, key, status);
  else TDS_Sensor(store, op, record, key, status);
  return status;
}

// Inserts the record and expects status 0. The record is taken by value because Store needs a
// mutable buffer.
void Put(guitest::GuiTestEnv& env, DefinitionKind kind, Bytes record) {
  QCOMPARE(Store(*env.app.store, kind, kOpInsert, record), 0);
}

// The stored record of name, empty when there is none.
Bytes Stored(guitest::GuiTestEnv& env, DefinitionKind kind, const std::string& name) {
  // Only the key is filled in before the get-equal. A nonzero status gives an empty Bytes, so
  // comparing with Bytes{} checks that nothing is stored under that name.
  Bytes record(kind == DefinitionKind::Station ? kStationLength : kSensorLength);
  std::copy_n(Padded(name).begin(), 32, record.begin());
  // Returns the buffer after the call, relying on the get to fill in the rest of the record.
  return Store(*env.app.store, kind, kOpGetEqual, record) == 0 ? record : Bytes{};
}

// findChild looks the widget up by its object name and yields null when there is none.
QListWidget* List(QWidget* dialog) { return dialog->findChild<QListWidget*>("lstNames"); }
QPushButton* Button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

void ClickEntry(QListWidget* list, int row) {
  // Clicks the middle of the row's rectangle on the viewport, because an item view takes its mouse
  // events there.
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// The entries shown with a ticked check box.
QStringList Ticked(QListWidget* list) {
  // The result is in list order, not in the order the entries were clicked.
  QStringList ticked;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->checkState() == Qt::Checked) ticked << list->item(row)->text();
  return ticked;
}

QStringList Entries(QListWidget* list) {
  QStringList entries;
  for (int row = 0; row < list->count(); ++row) entries << list->item(row)->text();
  return entries;
}

// Answers the file dialog with path and keeps what it was asked.
FileChooser Answer(const std::string& path, FileRequest& asked) {
  // asked is captured by reference, so it must outlive the dialog. Each call overwrites it, so it
  // holds only the latest request, which importDialogOpensWithItsFileDialogFirst relies on. An
  // empty path answers with nullopt, which the dialogs treat as Cancel.
  return [path, &asked](const FileRequest& request) -> std::optional<std::string> {
    asked = request;
    if (path.empty()) return std::nullopt;
    return path;
  };
}

// Chooses path in a file dialog as a user types it into the file name field (selectFile
// leaves a focused field alone). The dialog reads its folder in the background, so the
// choice is made again until the dialog closes.
void AcceptFile(QFileDialog& dialog, const QString& path) {
  // Sets both the selection and the typed text, so the choice holds whether or not the name field
  // has focus.
  auto choose = [&dialog, path] {
    dialog.selectFile(path);
    if (auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) typed->setText(path);
    static_cast<QDialog&>(dialog).accept();
  };
  auto* retry = new QTimer(&dialog);  // ends with the dialog
  QObject::connect(retry, &QTimer::timeout, &dialog, choose);
  // Tries again every 20 ms until the dialog closes and takes the timer with it.
  retry->start(20);
  // The first attempt is made at once, without waiting for the timer.
  choose();
}

}  // namespace

class ExchangeDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // Four stations are stored in the order CHARLIE, ALPHA, DELTA, BRAVO. The list shows them in key
  // order, and the file must hold exactly the three marked ones, each 4374 bytes long, at offsets
  // 0, 4374 and 8748.
  void threeMarkedStationsAreWrittenWholeInKeyOrder() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    // Stored out of key order; DELTA stays unmarked.
    const Bytes charlie = Record("CHARLIE", kStationLength, 30);
    const Bytes alpha = Record("ALPHA", kStationLength, 10);
    const Bytes delta = Record("DELTA", kStationLength, 40);
    const Bytes bravo = Record("BRAVO", kStationLength, 20);
    for (const Bytes& r : {charlie, alpha, delta, bravo}) Put(env, DefinitionKind::Station, r);

    FileRequest asked;
    const std::string out = (env.Dir() / "OUT.STA").string();
    // The file size checked below, 13122 bytes rather than 50000, shows that the old file is
    // truncated and not just overwritten at its start.
    env.WriteFile("OUT.STA", std::string(50000, 'x'));  // an older, longer file is replaced
    ExportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Station, Answer(out, asked));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Export Station"));
    QCOMPARE(Button(&dialog, "cmdExport")->text(), QString("Export"));
    QCOMPARE(Button(&dialog, "cmdAll")->text(), QString("Alle / Keine"));
    QCOMPARE(Button(&dialog, "cmdClose")->text(), QString::fromUtf8("Schließen"));
    QListWidget* list = List(&dialog);
    QCOMPARE(Entries(list), (QStringList{"ALPHA", "BRAVO", "CHARLIE", "DELTA"}));
    QCOMPARE(Ticked(list), QStringList{});

    // Marked in another order than the list's: the file follows the list.
    for (int row : {2, 0, 1}) ClickEntry(list, row);
    QCOMPARE(Ticked(list), (QStringList{"ALPHA", "BRAVO", "CHARLIE"}));
    // Export asks the chooser once. The fields checked next are those of that single save request.
    QTest::mouseClick(Button(&dialog, "cmdExport"), Qt::LeftButton);

    QCOMPARE(QString::fromStdString(asked.title), QString("Station export file"));
    QCOMPARE(QString::fromStdString(asked.filter), QString("Station export files (*.STA)|*.STA"));
    QCOMPARE(QString::fromStdString(asked.defaultExtension), QString("STA"));
    QCOMPARE(QString::fromStdString(asked.proposedName), QString("STATION.STA"));
    QVERIFY(asked.save);

    const std::string file = env.ReadFile("OUT.STA");
    // 3 × 4374 = 13122 bytes, with no header and no separator between records.
    QCOMPARE(file.size(), std::size_t{3 * 4374});
    QCOMPARE(file.substr(0, 32), Padded("ALPHA"));
    QCOMPARE(file.substr(4374, 32), Padded("BRAVO"));
    QCOMPARE(file.substr(8748, 32), Padded("CHARLIE"));
    QVERIFY(file == Text(alpha) + Text(bravo) + Text(charlie));

    // Success is reported by exactly one information message, with the caption given.
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(env.ui.messages[0].text), QString("Done!"));
    QCOMPARE(QString::fromStdString(env.ui.messages[0].caption), QString("KELMOS_Cmd"));
    QVERIFY(env.ui.messages[0].icon == MsgIcon::Information);
    QVERIFY(dialog.isVisible());  // the dialog stays open
  }

  // An empty answer from the chooser stands for Cancel. Then no message is shown and no file
  // appears under the proposed name.
  void cancelledSaveWritesNothing() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    Put(env, DefinitionKind::Sensor, Record("TEMP", kSensorLength, 5));
    FileRequest asked;
    // Sensor kind changes the title, filter and proposed name to their .SEN forms.
    ExportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Sensor, Answer("", asked));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Export Sensor"));
    ClickEntry(List(&dialog), 0);
    QTest::mouseClick(Button(&dialog, "cmdExport"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(asked.title), QString("Sensor export file"));
    QCOMPARE(QString::fromStdString(asked.filter), QString("Sensor export files (*.SEN)|*.SEN"));
    QCOMPARE(QString::fromStdString(asked.proposedName), QString("SENSOR.SEN"));
    QVERIFY(env.ui.messages.empty());
    QVERIFY(!std::filesystem::exists(env.Dir() / "SENSOR.SEN"));
  }

  // A directory under the chosen path makes writing fail. The test expects one Stop message naming
  // the path, and the directory still there.
  void unwritableFileIsReportedAndTheOldOneKept() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    Put(env, DefinitionKind::Sensor, Record("TEMP", kSensorLength, 5));
    // A directory of the chosen name cannot be replaced by a file.
    std::filesystem::create_directory(env.Dir() / "BUSY.SEN");
    FileRequest asked;
    const std::string out = (env.Dir() / "BUSY.SEN").string();
    ExportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Sensor, Answer(out, asked));
    dialog.show();
    ClickEntry(List(&dialog), 0);
    QTest::mouseClick(Button(&dialog, "cmdExport"), Qt::LeftButton);
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
    // The message is the fixed text, then the path, then CRLF.
    QCOMPARE(QString::fromStdString(env.ui.messages[0].text),
             QString::fromUtf8("Die Exportdatei konnte nicht geschrieben werden:\r\n") + QString::fromStdString(out) +
                 "\r\n");
    QVERIFY(env.ui.messages[0].icon == MsgIcon::Stop);
    QVERIFY(std::filesystem::is_directory(env.Dir() / "BUSY.SEN"));
    QVERIFY(dialog.isVisible());
  }

  // Marks are inverted entry by entry: by "Alle / Keine", by a second click, and by Space on the
  // current row.
  void allNoneAndSpaceInvertMarks() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    for (const char* name : {"S1", "S2", "S3", "S4", "S5"})
      Put(env, DefinitionKind::Sensor, Record(name, kSensorLength, 1));
    FileRequest asked;
    ExportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Sensor, Answer("", asked));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* list = List(&dialog);
    ClickEntry(list, 1);
    ClickEntry(list, 3);
    QCOMPARE(Ticked(list), (QStringList{"S2", "S4"}));
    // "Alle / Keine" inverts every mark: the two marked lose it, the other three gain it.
    QTest::mouseClick(Button(&dialog, "cmdAll"), Qt::LeftButton);
    QCOMPARE(Ticked(list), (QStringList{"S1", "S3", "S5"}));
    // MarkedNames gives the same names as the ticked list, in list order, as std::string.
    QCOMPARE(dialog.MarkedNames(), (std::vector<std::string>{"S1", "S3", "S5"}));
    // A second click on an entry takes its mark away again.
    ClickEntry(list, 2);
    QCOMPARE(Ticked(list), (QStringList{"S1", "S5"}));

    // Space inverts the selected entry.
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(Ticked(list), (QStringList{"S1", "S2", "S5"}));
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(Ticked(list), (QStringList{"S1", "S5"}));
  }

  // Constructing an import dialog does not ask for a file. ChooseFile asks, and returns false on
  // Cancel and true once a path is chosen.
  void importDialogOpensWithItsFileDialogFirst() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    FileRequest asked;
    ImportDialog cancelled(nullptr, env.rt, env.app, DefinitionKind::Station, Answer("", asked));
    QVERIFY(!cancelled.ChooseFile());
    QCOMPARE(QString::fromStdString(asked.title), QString("Station import file"));
    QCOMPARE(QString::fromStdString(asked.filter), QString("Station import files (*.STA)|*.STA"));
    QCOMPARE(QString::fromStdString(asked.defaultExtension), QString("STA"));
    QVERIFY(!asked.save);

    // IN.SEN is never written: ChooseFile succeeds and shows the path anyway, so the file is not
    // opened at this step.
    const std::string path = (env.Dir() / "IN.SEN").string();
    ImportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Sensor, Answer(path, asked));
    QCOMPARE(dialog.windowTitle(), QString("Import Sensor"));
    // asked is shared with the first dialog, so it still holds that dialog's request until the new
    // dialog calls ChooseFile.
    QCOMPARE(QString::fromStdString(asked.title), QString("Station import file"));  // not asked yet
    QVERIFY(dialog.ChooseFile());
    QCOMPARE(QString::fromStdString(asked.title), QString("Sensor import file"));
    QCOMPARE(QString::fromStdString(asked.filter), QString("Sensor import files (*.SEN)|*.SEN"));
    QCOMPARE(dialog.findChild<QLabel*>("lblFile")->text(), QString::fromStdString(path));
    QCOMPARE(dialog.findChild<QCheckBox*>("chkSicherheit")->text(),
             QString::fromUtf8("Import auf lokale HD ohne Überprüfung auf vorhandene Definitionen"));
    QCOMPARE(Button(&dialog, "cmdImport")->text(), QString("Import"));
  }

  void importProcessesWholeFilesOnly() {
    // One case per file length. shown lists the padded 32-character names expected in txtRecords,
    // in file order.
    struct Case {
      const char* label;
      std::size_t extraBytes;
      QStringList shown;  // names in the text field; empty when the file is refused
    };
    // 480 bytes is three whole sensors. At 481 the file is not a multiple of 160, and the test
    // expects it to be refused whole.
    const Case cases[] = {
        {"480 bytes: three sensors", 0, {ShownName("WIND"), ShownName("RAIN"), ShownName("TEMP")}},
        {"481 bytes: none", 1, {}},
    };
    for (const Case& c : cases) {
      qInfo() << c.label;
      guitest::GuiTestEnv env;
      env.OpenStore();
      const Bytes wind = Record("WIND", kSensorLength, 1), rain = Record("RAIN", kSensorLength, 2),
                  temp = Record("TEMP", kSensorLength, 3);
      env.WriteFile("IN.SEN", Text(wind) + Text(rain) + Text(temp) + std::string(c.extraBytes, ' '));
      FileRequest asked;
      ImportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Sensor,
                          Answer((env.Dir() / "IN.SEN").string(), asked));
      QVERIFY(dialog.ChooseFile());
      dialog.show();
      auto* text = dialog.findChild<QPlainTextEdit*>("txtRecords");
      // The record list stays hidden until an import has run.
      QVERIFY(!text->isVisible());
      QPushButton* import = Button(&dialog, "cmdImport");
      QTest::mouseClick(import, Qt::LeftButton);
      // The import button is disabled after the first click, whether the file was taken or
      // refused.
      QVERIFY(!import->isEnabled());  // one import per opening

      const bool imported = !c.shown.isEmpty();
      QCOMPARE(text->isVisible(), imported);
      QCOMPARE(dialog.findChild<QLabel*>("Label2")->isVisible(), imported);
      // Splitting on newlines and dropping empty parts keeps a trailing line break from adding an
      // entry, while each name keeps its trailing blanks.
      QStringList lines = text->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QCOMPARE(lines, c.shown);
      QVERIFY(env.ui.messages.empty());  // a wrong length is not reported either
      // A refused file leaves the store without any of the three names, so none was inserted
      // before the length was judged.
      QCOMPARE(Stored(env, DefinitionKind::Sensor, "WIND"), imported ? wind : Bytes{});
      QCOMPARE(Stored(env, DefinitionKind::Sensor, "RAIN"), imported ? rain : Bytes{});
      QCOMPARE(Stored(env, DefinitionKind::Sensor, "TEMP"), imported ? temp : Bytes{});
    }
  }

  void anExistingStationIsAskedAbout() {
    // Each case pairs the queued answer and the check box with the expected number of questions
    // and whether ALPHA is replaced.
    struct Case {
      MsgAnswer answer;
      bool tickedOnLocalFiles;  // the check box: overwrite without asking
      std::size_t questions;
      bool overwritten;
    };
    // With the box ticked, no question is asked and the station is overwritten, even though a No
    // answer is queued.
    const Case cases[] = {
        {MsgAnswer::Yes, false, 1, true},
        {MsgAnswer::No, false, 1, false},
        {MsgAnswer::No, true, 0, true},
    };
    for (const Case& c : cases) {
      guitest::GuiTestEnv env;
      env.OpenStore();
      // Same key ALPHA, but seeds 10 and 99 give different bodies, so an overwrite shows in the
      // stored bytes.
      const Bytes old = Record("ALPHA", kStationLength, 10), fresh = Record("ALPHA", kStationLength, 99);
      Put(env, DefinitionKind::Station, old);
      env.WriteFile("IN.STA", Text(fresh));
      // The test UI hands out the queued answer when the question is asked. An unasked answer
      // stays unused.
      env.ui.answers.push_back(c.answer);
      FileRequest asked;
      ImportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Station,
                          Answer((env.Dir() / "IN.STA").string(), asked));
      QVERIFY(dialog.ChooseFile());
      dialog.show();
      // Set after show and before the click, so the import reads the box's state at click time.
      dialog.findChild<QCheckBox*>("chkSicherheit")->setChecked(c.tickedOnLocalFiles);
      QTest::mouseClick(Button(&dialog, "cmdImport"), Qt::LeftButton);
      QCOMPARE(env.ui.messages.size(), c.questions);
      if (c.questions == 1) {
        QCOMPARE(QString::fromStdString(env.ui.messages[0].text), QString::fromUtf8(kStationQuestion));
        QVERIFY(env.ui.messages[0].icon == MsgIcon::Question);
        QVERIFY(env.ui.messages[0].buttons == MsgButtons::YesNo);
      }
      QCOMPARE(Stored(env, DefinitionKind::Station, "ALPHA"), c.overwritten ? fresh : old);
    }
  }

  // A stored sensor with factory value 1 is not replaced by an imported sensor of the same name.
  // The import refuses with one Stop message and asks no Yes/No question.
  void anExistingFactorySensorIsRefused() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    // fresh keeps factory value 0 and a different seed, so a replacement would show up in the
    // stored bytes.
    const Bytes factory = Record("PT100", kSensorLength, 7, 1), fresh = Record("PT100", kSensorLength, 8);
    Put(env, DefinitionKind::Sensor, factory);
    env.WriteFile("IN.SEN", Text(fresh));
    FileRequest asked;
    ImportDialog dialog(nullptr, env.rt, env.app, DefinitionKind::Sensor,
                        Answer((env.Dir() / "IN.SEN").string(), asked));
    QVERIFY(dialog.ChooseFile());
    dialog.show();
    QTest::mouseClick(Button(&dialog, "cmdImport"), Qt::LeftButton);
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(env.ui.messages[0].text), QString::fromUtf8(kFactoryRefusal));
    QVERIFY(env.ui.messages[0].icon == MsgIcon::Stop);
    QCOMPARE(Stored(env, DefinitionKind::Sensor, "PT100"), factory);
  }
  // Runs the whole application in German and triggers each export and import menu entry. Each
  // modal dialog is inspected and closed by a handler registered before the trigger.
  void theMenuItemsOpenTheirDialogs() {
    guitest::ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    Application application(fixture.Options());
    QVERIFY(application.Start());
    MainWindow& window = application.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    struct ExportCase {
      int id;
      QString caption;
    };
    for (const ExportCase& c : {ExportCase{menu_id::kStationExport, "Export Station"},
                                ExportCase{menu_id::kSensorExport, "Export Sensor"}}) {
      QVERIFY(window.Item(c.id)->isEnabled());
      QString seen;
      // Registered before trigger, because the dialog runs modally and the trigger returns only
      // after the dialog is rejected.
      guitest::WhenModal<ExportDialog>(this, [&seen](ExportDialog& dialog) {
        seen = dialog.windowTitle();
        dialog.reject();
      });
      window.Item(c.id)->trigger();
      QCOMPARE(seen, c.caption);
    }

    // An import asks for its file first; the form follows with the chosen file.
    struct ImportCase {
      int id;
      QString fileTitle;
      QString caption;
      std::string file;
    };
    // Each import entry first opens a file dialog, then the import form showing the chosen path.
    for (const ImportCase& c : {ImportCase{menu_id::kStationImport, "Station import file", "Import Station", "A.STA"},
                                ImportCase{menu_id::kSensorImport, "Sensor import file", "Import Sensor", "A.SEN"}}) {
      QVERIFY(window.Item(c.id)->isEnabled());
      const std::string path = (fixture.Dir() / c.file).string();
      // Writes a 4-byte file so the chosen path names an existing file. It is not a whole record,
      // yet the form still opens with it, because nothing is imported before the user clicks.
      std::ofstream(path, std::ios::binary) << std::string(4, ' ');
      QString fileTitle, caption, shownFile;
      // Handlers are taken in the order the modals appear: the file dialog first, then the import
      // form.
      guitest::WhenModal<QFileDialog>(this, [&](QFileDialog& dialog) {
        fileTitle = dialog.windowTitle();
        AcceptFile(dialog, QString::fromStdString(path));
      });
      guitest::WhenModal<ImportDialog>(this, [&](ImportDialog& dialog) {
        caption = dialog.windowTitle();
        shownFile = dialog.findChild<QLabel*>("lblFile")->text();
        dialog.reject();
      });
      window.Item(c.id)->trigger();
      QCOMPARE(fileTitle, c.fileTitle);
      QCOMPARE(caption, c.caption);
      QCOMPARE(shownFile, QString::fromStdString(path));
    }
  }
};

QTEST_MAIN(ExchangeDialogsTest)
#include "exchange_dialogs_test.moc"
