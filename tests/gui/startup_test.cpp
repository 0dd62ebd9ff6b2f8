// The desktop program's start and end: the language dialog of a first start and the
// restart notice, the next start in the chosen language, a second instance, record files
// that will not open, the menu and its greyed items, Exit and the close box.
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "shell/help_binding.h"
#include "shell/language_dialog.h"
#include "shell/main_window.h"
#include "shell/menu_table.h"
#include "shell_test_support.h"
#include "support/memory_store_client.h"

using kelmos::guitest::MessageAnswerer;
using kelmos::guitest::ShellFixture;
using kelmos::guitest::WhenModal;
namespace menu_id = kelmos::gui::menu_id;

namespace {

// Compared byte for byte with the notice's text, so every newline, the doubled blank in "Please
// restart" and the closing quote mark must stay as they are or both language tests fail.
const QString kRestartNotice = QString::fromUtf8(
    "KELMOS_Commander wird beendet!\n"
    "Starten Sie das Programm erneut um die Spracheinstellungen zu aktivieren!\n"
    "\n"
    "\n"
    "KELMOS_Commander will be terminated.\n"
    "Please  restart the program to activate the language settings\"");

// A missing item gives "(missing)" instead of a null dereference, so a QCOMPARE on it fails with a
// readable text.
QString ItemText(kelmos::gui::MainWindow& window, int id) {
  QAction* item = window.Item(id);
  return item == nullptr ? QStringLiteral("(missing)") : item->text();
}

// A missing item counts as disabled.
bool ItemEnabled(kelmos::gui::MainWindow& window, int id) {
  QAction* item = window.Item(id);
  return item != nullptr && item->isEnabled();
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  // One start does the whole first-run path. The dialog is answered with ENGLISH, and the restart
  // notice with Ok. The stored choice is then checked by a second Application in the same data
  // directory.
  void firstStartAsksForTheLanguageAfterOneSecondAndEnds() {
    ShellFixture fixture;
    kelmos::gui::Application application(fixture.Options());
    // The one-second timer starts inside Start(): the clock starts before it, so the
    // checks below do not count against the second.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(application.Start());
    auto& window = application.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("KELMOS-Commander       Linux Edition"));
    QLabel& label = window.StationLabel();
    QCOMPARE(label.text(), QString::fromUtf8("Keine Station angewählt!"));
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(label.palette().color(QPalette::Window), QColor(128, 0, 0));
    QVERIFY(label.font().bold());
    QCOMPARE(label.font().pixelSize(), 13);
    QVERIFY(!application.KeepAliveRunning());  // local files: no keep-alive
    QVERIFY(!window.menuBar()->isEnabled());     // nothing can be opened before the language choice

    // Stays -1 if the dialog never shows, so the check against 900 ms below fails.
    qint64 dialogAfterMs = -1;
    QStringList offered;
    // Registered after Start() returns but before any event is processed, so the poll is in place
    // before the one-second timer can fire. The locals captured by reference outlive it because
    // the QTRY loop below keeps running until the program has ended.
    WhenModal<kelmos::gui::LanguageDialog>(this, [&](kelmos::gui::LanguageDialog& dialog) {
      dialogAfterMs = clock.elapsed();
      for (int i = 0; i < dialog.list().count(); ++i) offered << dialog.list().itemText(i);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Language"));
      dialog.list().setCurrentText(QStringLiteral("ENGLISH"));
      dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    });
    // Answers the restart notice with the default Ok while both timers poll every 10 ms inside the
    // QTRY loop's event processing.
    MessageAnswerer notice;
    // Processes events for up to 5000 ms until Ended() holds. Only this loop lets the dialog's
    // timer, the WhenModal poll and the answerer's poll run.
    QTRY_VERIFY_WITH_TIMEOUT(application.Ended(), 5000);

    // At least 900 ms after the clock started before Start(); on failure the measured time is
    // printed.
    QVERIFY2(dialogAfterMs >= 900, qPrintable(QString::number(dialogAfterMs)));
    QCOMPARE(offered, (QStringList{"DEUTSCH", "ENGLISH"}));
    QCOMPARE(notice.Texts(), QStringList{kRestartNotice});
    QCOMPARE(notice.seen.front().caption, QStringLiteral("KELMOS_Cmd"));
    QCOMPARE(notice.seen.front().icon, QMessageBox::Information);
    QCOMPARE(application.exitCode(), 0);
    QVERIFY(!application.state().StoreOpen);
    QVERIFY(!window.isVisible());
    // The choice is stored as a fixed-length record: "ENGLISH" padded with 25 blanks, as
    // ChooseLanguage pads its name.
    QCOMPARE(fixture.ReadFile("KELMOS.LNG"), std::string("ENGLISH").append(25, ' '));

    // The next start speaks English and asks nothing.
    kelmos::gui::Application next(fixture.Options());
    QVERIFY(next.Start());
    auto& english = next.window();
    // Menu texts come from the stored choice alone; nothing was asked on this start.
    QCOMPARE(ItemText(english, menu_id::kOnline), QStringLiteral("Online"));
    QCOMPARE(ItemText(english, menu_id::kInstantValues), QStringLiteral("Instantaneous values"));
    QCOMPARE(ItemText(english, menu_id::kWorkstation), QStringLiteral("Current station"));
    QCOMPARE(ItemText(english, menu_id::kExit), QStringLiteral("Exit"));
    QCOMPARE(ItemText(english, menu_id::kStationExport), QStringLiteral("Station Export"));  // never localised
    QCOMPARE(ItemText(english, menu_id::kMasterMode), QStringLiteral("---"));
    QCOMPARE(english.StationLabel().text(), QStringLiteral("No station selected!"));
    QVERIFY(english.menuBar()->isEnabled());
    // A fixed wait on purpose: the test asserts that nothing happens, i.e. the start's
    // language check (due after kStartLanguageCheckMs) finds the stored choice and opens no
    // dialog. There is no condition to wait for; the wait runs past the check's time.
    QTest::qWait(kelmos::gui::kStartLanguageCheckMs + 300);
    // No modal window after the check time means the stored choice was accepted.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!next.Ended());
    // Exit ends the program synchronously, so Ended() is checked right after the trigger without
    // waiting.
    english.Item(menu_id::kExit)->trigger();
    QVERIFY(next.Ended());
    QCOMPARE(next.exitCode(), 0);
    QVERIFY(!next.state().StoreOpen);
  }

  // The choice is already stored as DEUTSCH. The menu's language command still ends the program
  // with the restart notice when the dialog is rejected, and the stored record keeps DEUTSCH.
  void languageCommandEndsEvenWhenTheDialogIsClosedWithoutAChoice() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    kelmos::gui::Application application(fixture.Options());
    QVERIFY(application.Start());
    // A fixed wait on purpose: the start's own language check (due after
    // kStartLanguageCheckMs) must have run and found a valid choice, so it neither ends the
    // program nor meets the language command below; nothing observable marks its run.
    QTest::qWait(kelmos::gui::kStartLanguageCheckMs + 200);
    QVERIFY(!application.Ended());
    WhenModal<kelmos::gui::LanguageDialog>(this, [](kelmos::gui::LanguageDialog& dialog) { dialog.reject(); });
    MessageAnswerer notice;
    application.window().Item(menu_id::kLanguage)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(application.Ended(), 3000);
    QCOMPARE(notice.Texts(), QStringList{kRestartNotice});
    // The rejected dialog leaves the record of 32 bytes unchanged.
    QCOMPARE(fixture.ReadFile("KELMOS.LNG"), std::string("DEUTSCH").append(25, ' '));
  }

  // Both programs share the fixture's lock file. The inner block destroys the refused program and
  // the answerer before the first program is released.
  void secondInstanceIsRefusedBeforeAnyWindow() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    auto first = std::make_unique<kelmos::gui::Application>(fixture.Options());
    QVERIFY(first->Start());
    {
      MessageAnswerer refusal;
      kelmos::gui::Application second(fixture.Options());
      // Start() returns false, ends with exit code 1 and opens no record files.
      QVERIFY(!second.Start());
      QCOMPARE(refusal.Texts(), QStringList{"Prev Instance of KELMOS_Cmd exists!"});
      QCOMPARE(refusal.seen.front().caption, QStringLiteral("KELMOS_Cmd"));
      QVERIFY(second.Ended());
      QCOMPARE(second.exitCode(), 1);
      QVERIFY(!second.state().StoreOpen);
    }
    QVERIFY(!first->Ended());
    first.reset();  // the lock goes with the first program
    kelmos::gui::Application third(fixture.Options());
    // With the first program destroyed, the lock is free again and a third start succeeds.
    QVERIFY(third.Start());
  }

  // A station file with foreign content is written before the program starts. The start fails with
  // exit code 1, the window stays hidden, and the file is left byte for byte as it was.
  void recordFilesThatWillNotOpenEndTheProgram() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    const std::string foreign = "somebody's notes, not a record file\n";
    std::ofstream(fixture.Dir() / "ML-STATION.TDF", std::ios::binary) << foreign;
    MessageAnswerer messages;
    kelmos::gui::Application application(fixture.Options());
    QVERIFY(!application.Start());
    // The store's own message first, then the end of the start.
    QVERIFY(!messages.seen.empty());
    QCOMPARE(messages.seen.back().text, QStringLiteral("ERROR File System  99"));
    QCOMPARE(messages.seen.back().caption, QStringLiteral("KELMOS_Cmd"));
    QVERIFY(application.Ended());
    QCOMPARE(application.exitCode(), 1);
    QVERIFY(!application.window().isVisible());
    QCOMPARE(fixture.ReadFile("ML-STATION.TDF"), foreign);
  }

  void menuHoldsEveryItemInItsPopup() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    kelmos::gui::Application application(fixture.Options(), kelmos::gui::DefaultHelp());
    QVERIFY(application.Start());
    QMenuBar* bar = application.window().menuBar();
    QStringList top;
    for (QAction* action : bar->actions()) top << action->text();
    // The top-level order of the menu bar, in German because DEUTSCH is stored.
    QCOMPARE(top, (QStringList{"Online", "Anzeige", "Utilities", "Einstellungen", "Info", "Sprache", "Hilfe", "Exit"}));

    // Texts of the popup under item id, in order. This requires that the item exists and has a
    // menu.
    auto popupTexts = [&](int id) {
      QStringList texts;
      for (QAction* action : application.window().Item(id)->menu()->actions()) texts << action->text();
      return texts;
    };
    QCOMPARE(popupTexts(menu_id::kOnline), (QStringList{"Momentanwerte", "Mittelwerte", "Niederschlag Ereignisse",
                                                         QString::fromUtf8("Lesegerät"), "Letzter Mittelwert"}));
    QCOMPARE(popupTexts(menu_id::kView), (QStringList{"Messdaten", "---"}));
    QCOMPARE(popupTexts(menu_id::kUtilities),
             (QStringList{"KELMOS Factory Reset", "KELMOS Reboot", "KELMOS Clear CF", "KELMOS Critical Error",
                          "Station Export", "Station Import", "Sensor Export", "Sensor Import"}));
    QCOMPARE(popupTexts(menu_id::kSettings),
             (QStringList{"Aktuelle Station", "KELMOS Konfiguration", "KELMOS Uhr", "Sensor", "Modem",
                          "CSV Format Einstellung", "---", "---"}));

    auto& window = application.window();
    // Greyed items. QVERIFY2 prints the failing id.
    for (int id : {menu_id::kStatusCodes, menu_id::kIdentity, menu_id::kMasterMode})
      QVERIFY2(!ItemEnabled(window, id), qPrintable(QString::number(id)));
    for (int id : {menu_id::kWorkstation, menu_id::kStationConfig, menu_id::kCsvFormat, menu_id::kInfo, menu_id::kLanguage, menu_id::kHelp,
                   menu_id::kExit})
      QVERIFY2(ItemEnabled(window, id), qPrintable(QString::number(id)));
    QVERIFY(ItemEnabled(window, menu_id::kModem));
    QVERIFY(ItemEnabled(window, menu_id::kSensor));
    for (int id : {menu_id::kClock, menu_id::kReboot, menu_id::kFactoryReset, menu_id::kClearCard})
      QVERIFY2(ItemEnabled(window, id), qPrintable(QString::number(id)));
    for (int id : {menu_id::kCardReader, menu_id::kLastMeanValue, menu_id::kCriticalError})
      QVERIFY2(ItemEnabled(window, id), qPrintable(QString::number(id)));
    // Every item gets its id as the item's data, so commands can be found by id.
    for (const kelmos::gui::MenuItem& item : kelmos::gui::MenuTable())
      QCOMPARE(window.Item(item.id)->data().toInt(), item.id);
  }

  // A table of storage modes. Each start must call makeClient exactly once, with its lan flag
  // equal to the expected keep-alive state. For example, a server setting without arguments gives
  // " - LAN - " and a running keep-alive, while the same setting with the data-dir arguments gives
  // " - HD - " and no keep-alive.
  void storageModeSetsTheCaptionAndTheKeepAlive() {
    struct Case {
      std::optional<std::string> server;
      std::vector<std::string> arguments;
      QString suffix;
      bool keepAlive;
    };
    const std::vector<Case> cases{
        {std::nullopt, {}, "", false},
        {std::nullopt, {"HD"}, "", false},
        {"host=records.example dbname=kelmos", {}, " - LAN - ", true},
        {"host=records.example dbname=kelmos", {"--data-dir", "/srv/HD", "hd"}, " - HD - ", false},
    };
    for (const Case& c : cases) {
      ShellFixture fixture;
      fixture.ChooseLanguage("DEUTSCH");
      kelmos::gui::StartOptions options = fixture.Options();
      options.serverEnv = c.server;
      options.arguments = c.arguments;
      // Records the lan flag of every client the start asks for.
      std::vector<bool> clientsForLan;
      options.makeClient = [&clientsForLan](const kelmos::Runtime&, bool lan, const std::string&,
                                            const kelmos::ServerLogin&) {
        clientsForLan.push_back(lan);
        // An in-memory store stands in for the server connection, so no network is needed.
        return std::make_unique<kelmos::test::MemoryStoreClient>();
      };
      kelmos::gui::Application application(std::move(options));
      QVERIFY(application.Start());
      QCOMPARE(application.window().windowTitle(), QStringLiteral("KELMOS-Commander       Linux Edition") + c.suffix);
      QCOMPARE(clientsForLan, std::vector<bool>{c.keepAlive});
      QCOMPARE(application.KeepAliveRunning(), c.keepAlive);
      // The interval is 60000 ms in every case, whether the keep-alive runs or not.
      QCOMPARE(application.KeepAliveIntervalMs(), 60000);
    }
  }

  // Closing the main window ends the program exactly once, with code 0, and closes the record
  // files.
  void closeBoxEndsTheProgramAndClosesTheRecordFiles() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    kelmos::gui::Application application(fixture.Options());
    QSignalSpy ended(&application, &kelmos::gui::Application::ended);
    QVERIFY(application.Start());
    QVERIFY(application.state().StoreOpen);
    application.window().close();
    // close() ends the program synchronously, so the spy is read without waiting.
    QCOMPARE(ended.count(), 1);
    // The first argument of the one ended signal is the exit code.
    QCOMPARE(ended.front().front().toInt(), 0);
    QVERIFY(!application.state().StoreOpen);
  }
};

// QTEST_MAIN creates the QApplication and runs the private slots in declaration order. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
