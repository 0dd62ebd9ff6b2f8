// MLSTATION driven through its widgets: creating, reloading, copying, erasing and write
// protecting stations, the operating-mode rule, the alarm amount's read-back, and the
// captions and accessible names of the window.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "editors/station_window.h"
#include "gui_test_env.h"
#include "kit/copy_dialog.h"
#include "model/record_bytes.h"
#include "model/station_record.h"
#include "model/vocabulary.h"
#include "shell_test_support.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// What a screen reader says for a tab of the window.
QString SpokenTabName(QTabWidget* tabs, int index) {
  // Returns an empty string when the tab bar has no accessible interface or has no child at that
  // index, so a missing tab fails the comparison instead of crashing.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
  QAccessibleInterface* tab = bar != nullptr ? bar->child(index) : nullptr;
  return tab != nullptr ? tab->text(QAccessible::Name) : QString();
}

// The test's session: a store in memory, the vocabulary, and the window on it.
struct Session {
  // Opens the in-memory store before any station is stored or any window is opened; Store, Stored
  // and the window all work through this client.
  Session() {
    client = &env.OpenStore();
    // The vocabulary follows env.app.language, so a test that switches language calls UseLanguage
    // before Open.
    env.app.vocabulary = Init_Global_Array(env.app.language);
  }

  // A KELMOS 100 station as stored by an earlier run.
  void Store(const std::string& name, std::uint8_t writeProtected = 0, int operatingMode = 0) {
    // Type 0 is the KELMOS 100, which offers all five operating modes. Mean interval 4, extremes
    // 1, relay mode 1 and switch interval 2 are non-zero on purpose, so the operating-mode test
    // can see mode 3 reset each of them to 0.
    StationRecord s;
    Init_Station(s, env.clock);
    s.SetName(name);
    s.SetStationType(0);
    s.SetStationNumber(7);
    s.SetOperatingMode(static_cast<std::uint8_t>(operatingMode));
    s.SetMeanInterval(4);
    s.SetStoreExtremes(1);
    s.SetRelayMode(1);
    s.SetSwitchInterval(2);
    s.SetWriteProtected(writeProtected);
    // Storing a name that is already stored replaces that record; aChangedStationNumberOffersEnter
    // relies on this to change a stored station in place.
    client->Put(kStationFileName, s.bytes);
  }
  // Reads a station back from the store as it is now, not as the window shows it, so tests can
  // tell a saved change from an unsaved one.
  std::optional<StationRecord> Stored(const std::string& name) {
    StationRecord probe;
    // The probe record has only its name set. Its first 32 bytes are used as the lookup key, so
    // the name has to lie in those bytes for a stored record to be found.
    probe.SetName(name);
    auto& records = client->FileNamed(kStationFileName).records;
    const auto found = records.find(Bytes(probe.bytes.begin(), probe.bytes.begin() + 32));
    // An absent name gives nullopt, which the erase and copy tests use to tell whether a record
    // exists.
    if (found == records.end()) return std::nullopt;
    return RecordFromBytes<StationRecord>(found->second);
  }
  // Opens the window on the workstation's current station.
  StationEditorWindow& Open(const std::string& current = "") {
    // An empty name leaves the workstation's current station as it is, for example the one a
    // previous window set on closing.
    if (!current.empty()) env.app.workstation.record.SetCurrentStationName(current);
    // Assigning destroys any earlier window first, so reopening shows only what the store holds
    // and no state carried over in widgets.
    window = std::make_unique<StationEditorWindow>(nullptr, env.rt, env.app);
    window->show();
    return *window;
  }
  template <class T>
  T* Find(const char* name) const {
    // Gives null when no child has that object name; controlsAreNamedByTheirCaptions checks for
    // null before using the control.
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  // Takes any QAbstractButton, so the lock images, which are QToolButtons, are clicked the same
  // way as push buttons.
  void Click(const char* name) const { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
  // Selecting all and deleting first replaces the old text. Typing key by key sends each character
  // through the field's input rules, which is how "12a345" becomes "1234" in the station number.
  void Type(const char* name, const QString& text) const {
    auto* edit = Find<QLineEdit>(name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // The texts of the message boxes the test front end recorded, in order. Answers queued in
  // env.ui.answers beforehand are consumed as the replies.
  QStringList Messages() const {
    QStringList texts;
    for (const auto& m : env.ui.messages) texts << QString::fromStdString(m.text);
    return texts;
  }
  // Lists the combo box entries in their displayed order, which lets tests check sorting as well
  // as membership.
  QStringList ListEntries() const {
    QStringList items;
    auto* list = Find<QComboBox>("cbName");
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }

  // env is declared first, so it is destroyed last: the window, declared last and destroyed first,
  // still finds env.app and env.rt alive while it is torn down.
  guitest::GuiTestEnv env;
  test::MemoryStoreClient* client = nullptr;
  std::unique_ptr<StationEditorWindow> window;
};

}  // namespace

class StationWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void aNewStationIsTypedSavedAndReloaded() {
    // Beta is stored first so that a list holding both names proves the new station was inserted
    // in name order, ahead of Beta.
    Session s;
    s.Store("Beta");
    s.Open();
    QVERIFY(s.Find<QComboBox>("cbName")->isVisible());
    s.Click("cmdNew");
    QVERIFY(s.Find<QLineEdit>("txtNewName")->isVisible());
    // In new mode the name list is swapped for a free-text name field with a "new" label.
    QVERIFY(s.Find<QLabel>("lblNeu")->isVisible());
    QVERIFY(!s.Find<QComboBox>("cbName")->isVisible());

    QTest::keyClicks(s.Find<QLineEdit>("txtNewName"), "Alpha");
    s.Type("txtStationNumber", "12a345");  // digits only, at most four
    QCOMPARE(s.Find<QLineEdit>("txtStationNumber")->text(), QStringLiteral("1234"));
    s.Type("txtHostName", "logger.example");
    s.Type("txtHostPort", "4001");
    // End picks the last baud rate in the list. The check below expects it to be stored as code 2.
    QTest::keyClick(s.Find<QComboBox>("cbCom1Baud"), Qt::Key_End);  // 38400
    s.Click("cmdSave");

    // An empty message list shows that the save went through without a warning or a question.
    QCOMPARE(s.Messages(), QStringList());
    const auto saved = s.Stored("Alpha");
    QVERIFY(saved.has_value());
    QCOMPARE(int(saved->StationNumber()), 1234);
    QCOMPARE(QString::fromStdString(TrimBlanks(saved->HostName())), QStringLiteral("logger.example"));
    QCOMPARE(int(saved->HostPort()), 4001);
    QCOMPARE(int(saved->Com1Baud()), 2);
    // 255 is the time handling value a newly created station is saved with.
    QCOMPARE(int(saved->TimeHandling()), 255);
    QVERIFY(!s.Find<QLineEdit>("txtNewName")->isVisible());
    QCOMPARE(s.ListEntries(), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(s.Find<QComboBox>("cbName")->currentText(), QStringLiteral("Alpha"));

    // Closing makes it the workstation's station; the next window shows what the store holds.
    s.Click("cmdClose");
    QVERIFY(!s.window->isVisible());
    QCOMPARE(QString::fromStdString(s.env.app.workstation.record.CurrentStationName()), QStringLiteral("Alpha"));
    // The second window is built from the store, so these checks prove the values were written and
    // not merely kept in widgets.
    s.Open();
    QCOMPARE(s.Find<QComboBox>("cbName")->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(s.Find<QLineEdit>("txtStationNumber")->text(), QStringLiteral("1234"));
    QCOMPARE(s.Find<QLineEdit>("txtHostName")->text(), QStringLiteral("logger.example"));
    QCOMPARE(s.Find<QLineEdit>("txtHostPort")->text(), QStringLiteral("4001"));
    QCOMPARE(s.Find<QComboBox>("cbCom1Baud")->currentText(), QStringLiteral("38400"));
  }

  // Both buttons must leave new mode without storing the typed name and without asking anything.
  void newModeIsLeftByNeuOrLoeschen_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Neu again") << "cmdNew";
    QTest::newRow("Löschen") << "cmdErase";
  }
  void newModeIsLeftByNeuOrLoeschen() {
    QFETCH(QString, button);
    Session s;
    s.Store("Alpha");
    s.Store("Beta");
    s.Open("Beta");
    s.Click("cmdNew");
    QTest::keyClicks(s.Find<QLineEdit>("txtNewName"), "Gamma");
    s.Click(button.toLatin1().constData());
    QVERIFY(s.Find<QComboBox>("cbName")->isVisible());
    QVERIFY(!s.Find<QLineEdit>("txtNewName")->isVisible());
    QVERIFY(!s.Find<QLabel>("lblNeu")->isVisible());
    // Entering new mode showed a station without a name, so the list shows none.
    QCOMPARE(s.Find<QComboBox>("cbName")->currentIndex(), -1);
    // Entering new mode showed an empty station, whose number appears as four zeros.
    QCOMPARE(s.Find<QLineEdit>("txtStationNumber")->text(), QStringLiteral("0000"));
    QCOMPARE(s.Messages(), QStringList());  // leaving new mode asks nothing
    QCOMPARE(s.ListEntries(), (QStringList{"Alpha", "Beta"}));
    QVERIFY(!s.Stored("Gamma").has_value());
  }

  void aNewNameThatExistsIsRefused() {
    Session s;
    s.Store("Alpha");
    s.Open();
    s.Click("cmdNew");
    QTest::keyClicks(s.Find<QLineEdit>("txtNewName"), "Alpha");
    // The write count is taken before the save so that an equal count afterwards proves the
    // refused save touched the store neither by insert nor by update.
    const int writes = s.client->FileNamed(kStationFileName).inserts + s.client->FileNamed(kStationFileName).updates;
    s.Click("cmdSave");
    QCOMPARE(s.Messages(), QStringList{"Eine Station mit diesem Namen existiert bereits!\r\n"});
    QCOMPARE(s.client->FileNamed(kStationFileName).inserts + s.client->FileNamed(kStationFileName).updates, writes);
    QVERIFY(s.Find<QLineEdit>("txtNewName")->isVisible());
  }

  void pickingAStationShowsIt() {
    Session s;
    s.Store("Alpha");
    s.Store("Beta");
    StationRecord gamma;
    Init_Station(gamma, s.env.clock);
    gamma.SetName("Gamma");
    // Gamma is built directly rather than through Store, so its number 321 differs from the 7 the
    // others carry and appears zero-padded as "0321".
    gamma.SetStationNumber(321);
    s.client->Put(kStationFileName, gamma.bytes);
    s.Open("Alpha");
    QCOMPARE(s.Find<QLineEdit>("txtStationNumber")->text(), QStringLiteral("0007"));
    // End moves to the last entry, Gamma, and selecting it must refresh the fields at once, with
    // no separate load step.
    QTest::keyClick(s.Find<QComboBox>("cbName"), Qt::Key_End);
    QCOMPARE(s.Find<QComboBox>("cbName")->currentText(), QStringLiteral("Gamma"));
    QCOMPARE(s.Find<QLineEdit>("txtStationNumber")->text(), QStringLiteral("0321"));
  }

  void copyingGoesThroughTheCopyDialog_data() {
    QTest::addColumn<bool>("targetExists");
    // With No then Yes, the first OK is refused and the dialog stays open; the second OK is
    // accepted and overwrites the existing target.
    QTest::addColumn<QList<int>>("answers");  // to the overwrite question, in order
    QTest::addColumn<bool>("written");
    QTest::newRow("new name") << false << QList<int>{} << true;
    QTest::newRow("existing, No then Yes") << true << QList<int>{int(MsgAnswer::No), int(MsgAnswer::Yes)} << true;
  }
  void copyingGoesThroughTheCopyDialog() {
    QFETCH(bool, targetExists);
    QFETCH(QList<int>, answers);
    QFETCH(bool, written);
    Session s;
    // The source is write protected (1), while the check at the end expects the copy to be
    // unprotected whenever it was written.
    s.Store("Alpha", 1);
    // The existing target has operating mode 1, so the copy's mode of 0 shows that Alpha's data
    // replaced it rather than being merged into it.
    if (targetExists) s.Store("Kopie Alpha", 1, 1);
    for (int answer : answers) s.env.ui.answers.push_back(MsgAnswer(answer));
    s.Open("Alpha");

    QString proposed;
    int okClicks = 0;
    // The callback drives the copy dialog while it is modal; cmdCopy's click returns only after
    // the dialog has closed.
    guitest::WhenModal<CopyDialog>(s.window.get(), [&](CopyDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Datensatz kopieren"));
      proposed = dialog.target()->text();
      auto* ok = dialog.findChild<QPushButton*>("cmdOK");
      // Each No leaves the dialog open for another OK.
      for (int i = 0; i <= answers.size() && dialog.isVisible(); ++i) {
        QTest::mouseClick(ok, Qt::LeftButton);
        ++okClicks;
      }
      // Rejects a dialog still open after all queued answers have been used, so the test never
      // blocks waiting on a modal dialog.
      if (dialog.isVisible()) dialog.reject();
    });
    s.Click("cmdCopy");

    QCOMPARE(proposed, QStringLiteral("Kopie Alpha"));
    QCOMPARE(okClicks, std::max(1, int(answers.size())));
    const auto copy = s.Stored("Kopie Alpha");
    QVERIFY(copy.has_value());
    QCOMPARE(written, copy->WriteProtected() == 0);
    QCOMPARE(int(copy->OperatingMode()), 0);  // the copied station's, not the overwritten one's
    QCOMPARE(s.ListEntries(), (QStringList{"Alpha", "Kopie Alpha"}));
    QCOMPARE(s.Find<QComboBox>("cbName")->currentText(), QStringLiteral("Kopie Alpha"));
  }

  void erasingAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("writeProtected");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("erased");
    const QString question = QStringLiteral("Wollen Sie die Station wirklich löschen?\r\n");
    // The protected row still expects the question first: the refusal comes only after a Yes, so
    // the question is asked before the protection is checked.
    QTest::newRow("yes") << int(MsgAnswer::Yes) << false << QStringList{question} << true;
    QTest::newRow("no") << int(MsgAnswer::No) << false << QStringList{question} << false;
    QTest::newRow("protected") << int(MsgAnswer::Yes) << true
                               << QStringList{question, QStringLiteral("Die Station ist schreibgeschützt! Sie kann "
                                                                       "nicht gelöscht werden!\r\n")}
                               << false;
  }
  void erasingAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, writeProtected);
    QFETCH(QStringList, messages);
    QFETCH(bool, erased);
    Session s;
    s.Store("Alpha");
    s.Store("Beta");
    s.Open("Beta");
    if (writeProtected) {  // protected through the lock; the flag is not stored yet
      s.env.ui.answers.push_back(MsgAnswer::Yes);
      s.Click("imgLockOpen");
      // Clearing drops the lock question from the record, so only the erase messages are compared
      // below.
      s.env.ui.messages.clear();
      // The erase button is disabled on a protected station; the command still refuses.
      QVERIFY(!s.Find<QPushButton>("cmdErase")->isEnabled());
      s.env.ui.answers.push_back(MsgAnswer(answer));
      // Run executes the editor's Erase the way the window runs its commands, going past the
      // disabled button.
      s.window->Run([&] { s.window->editor().Erase(); });
    } else {
      s.env.ui.answers.push_back(MsgAnswer(answer));
      s.Click("cmdErase");
    }
    QCOMPARE(s.Messages(), messages);
    QCOMPARE(!s.Stored("Beta").has_value(), erased);
    QCOMPARE(s.ListEntries(), erased ? QStringList{"Alpha"} : (QStringList{"Alpha", "Beta"}));
    // After an erase the list is left with nothing selected instead of jumping to another station.
    if (erased) QCOMPARE(s.Find<QComboBox>("cbName")->currentIndex(), -1);
  }

  void writeProtectionLocksThePagesAndCommands() {
    Session s;
    s.Store("Alpha");
    s.Open("Alpha");
    auto* tabs = s.Find<QTabWidget>("tabStation");
    const auto state = [&] {
      QList<bool> pages;
      for (int i = 0; i < tabs->count(); ++i) pages << tabs->widget(i)->isEnabled();
      // In order: closed lock visible, open lock visible, enabled state of each of the five pages,
      // then Send, Request, Erase and Save enabled.
      return std::make_tuple(s.Find<QToolButton>("imgLockClosed")->isVisible(),
                             s.Find<QToolButton>("imgLockOpen")->isVisible(), pages,
                             s.Find<QPushButton>("cmdSend_CFG")->isEnabled(),
                             s.Find<QPushButton>("cmdRequest_CFG")->isEnabled(),
                             s.Find<QPushButton>("cmdErase")->isEnabled(), s.Find<QPushButton>("cmdSave")->isEnabled());
    };
    const QList<bool> allPages{true, true, true, true, true};
    const QList<bool> noPage{false, false, false, false, false};
    // With no protection, the open lock is shown as the button that sets it, and everything is
    // enabled.
    QCOMPARE(state(), std::make_tuple(false, true, allPages, true, true, true, true));

    s.env.ui.answers.push_back(MsgAnswer::No);
    s.Click("imgLockOpen");
    QCOMPARE(s.Messages(), QStringList{"Wollen Sie die Konfiguration mit einem Schreibschutz versehen?\r\n"});
    // Answering No leaves every control as it was.
    QCOMPARE(state(), std::make_tuple(false, true, allPages, true, true, true, true));

    s.env.ui.answers.push_back(MsgAnswer::Yes);
    s.Click("imgLockOpen");
    // Save stays enabled while the rest locks, since the protection flag only reaches the store
    // through a save.
    QCOMPARE(state(), std::make_tuple(true, false, noPage, false, false, false, true));
    QCOMPARE(int(s.Stored("Alpha")->WriteProtected()), 0);  // only the next save stores it
    s.Click("cmdSave");
    QCOMPARE(int(s.Stored("Alpha")->WriteProtected()), 1);

    s.env.ui.answers.push_back(MsgAnswer::Yes);
    // Removing the protection asks its own question and, on Yes, restores the unprotected state
    // before anything is saved.
    s.Click("imgLockClosed");
    QCOMPARE(s.Messages().last(), QStringLiteral("Wollen Sie den Schreibschutz von der Konfiguration entfernen?\r\n"));
    QCOMPARE(state(), std::make_tuple(false, true, allPages, true, true, true, true));
  }

  void operatingModeThreeShowsTheAlarmPageAndAnAmountOfZeroIsSavedAsATenth() {
    Session s;
    // The station starts in mode 2, so one Down key reaches mode 3, the only mode that shows the
    // alarm page.
    s.Store("Alpha", 0, 2);
    s.Open("Alpha");
    auto* tabs = s.Find<QTabWidget>("tabStation");
    auto* modes = s.Find<QComboBox>("cbOperatingMode");
    auto* alarmSystem = s.Find<QCheckBox>("chkAlarmSystem");
    QCOMPARE(modes->count(), 5);  // a KELMOS 100 offers all five
    // Outside mode 3 the tab shows only " --- ", but the spoken name keeps the page's title so a
    // screen reader still names it.
    QCOMPARE(tabs->tabText(4), QStringLiteral(" --- "));
    QCOMPARE(SpokenTabName(tabs, 4), QStringLiteral("Niederschlagsalarm"));  // not " --- "
    QVERIFY(!alarmSystem->isVisibleTo(tabs->widget(4)));

    QTest::keyClick(modes, Qt::Key_Down);
    QCOMPARE(modes->currentIndex(), 3);
    QCOMPARE(tabs->tabText(4), QStringLiteral("Niederschlagsalarm"));
    QCOMPARE(SpokenTabName(tabs, 4), QStringLiteral("Niederschlagsalarm"));
    QVERIFY(alarmSystem->isVisibleTo(tabs->widget(4)));
    // Mode 3 forces a one-minute mean interval, no extremes, relay mode 0 and no switch interval,
    // and locks those controls so they cannot be changed.
    QCOMPARE(s.Find<QComboBox>("cbMeanInterval")->currentText(), QStringLiteral("1 min"));
    QVERIFY(!s.Find<QComboBox>("cbMeanInterval")->isEnabled());
    QVERIFY(!s.Find<QCheckBox>("chkExtremes")->isChecked());
    QVERIFY(!s.Find<QCheckBox>("chkExtremes")->isEnabled());
    QCOMPARE(s.Find<QComboBox>("cbRelayMode")->currentIndex(), 0);
    QVERIFY(!s.Find<QComboBox>("cbRelayMode")->isEnabled());
    QCOMPARE(s.Find<QComboBox>("cbSwitchInterval")->currentText(), QStringLiteral("---"));

    QTest::mouseClick(alarmSystem, Qt::LeftButton);
    s.Type("txtAmount1", "0");
    s.Type("txtAmount2", "12.5");
    s.Click("cmdSave");
    // An amount of 0 is raised to 0.1 on save and written back into the field, so the screen
    // agrees with what was stored.
    QCOMPARE(s.Find<QLineEdit>("txtAmount1")->text(), QStringLiteral("0.1"));
    const auto saved = s.Stored("Alpha");
    QCOMPARE(int(saved->OperatingMode()), 3);
    QCOMPARE(int(saved->AlarmSystem()), 1);
    QCOMPARE(saved->Amount1(), 0.1f);
    QCOMPARE(saved->Amount2(), 12.5f);
    // The non-zero values Store set (4, 1, 1, 2) are all saved as 0 under mode 3.
    QCOMPARE(int(saved->MeanInterval()), 0);
    QCOMPARE(int(saved->StoreExtremes()), 0);
    QCOMPARE(int(saved->RelayMode()), 0);
    QCOMPARE(int(saved->SwitchInterval()), 0);

    // Another mode hides the page again and switches the alarm system off.
    QTest::keyClick(modes, Qt::Key_Up);
    QCOMPARE(tabs->tabText(4), QStringLiteral(" --- "));
    QCOMPARE(SpokenTabName(tabs, 4), QStringLiteral("Niederschlagsalarm"));
    QVERIFY(!alarmSystem->isVisibleTo(tabs->widget(4)));
    QVERIFY(!alarmSystem->isChecked());
    QVERIFY(s.Find<QComboBox>("cbMeanInterval")->isEnabled());
  }

  void aChangedStationNumberOffersEnter_data() {
    QTest::addColumn<int>("answer");
    // With OK the logger will afterwards be addressed by the new number 42; with Cancel it keeps
    // the 7 set below.
    QTest::addColumn<int>("configured");  // the number the logger is addressed by afterwards
    QTest::newRow("OK") << int(MsgAnswer::Ok) << 42;
    QTest::newRow("Cancel") << int(MsgAnswer::Cancel) << 7;
  }
  void aChangedStationNumberOffersEnter() {
    QFETCH(int, answer);
    QFETCH(int, configured);
    Session s;
    s.Store("Alpha");
    {
      StationRecord alpha = *s.Stored("Alpha");
      // The configured number is set on the stored record separately from the station number, so
      // the two can differ once the number field is edited.
      alpha.SetConfiguredStationNumber(7);
      s.client->Put(kStationFileName, alpha.bytes);
    }
    s.Open("Alpha");
    // Focus changes only take effect in an active window, and the Enter button appears on leaving
    // the field, so the window must be active first.
    QApplication::setActiveWindow(s.window.get());
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    auto* number = s.Find<QLineEdit>("txtStationNumber");
    auto* enter = s.Find<QPushButton>("cmdEnter");
    number->setFocus();
    QVERIFY(!enter->isVisible());
    s.Type("txtStationNumber", "42");
    s.Find<QLineEdit>("txtHostName")->setFocus();  // leaving the field
    QVERIFY(enter->isVisible());

    s.env.ui.answers.push_back(MsgAnswer(answer));
    s.Click("cmdEnter");
    // The prompt offers OK and Cancel with Cancel as its default answer.
    QCOMPARE(s.env.ui.messages.back().buttons, MsgButtons::OkCancel);
    QCOMPARE(s.env.ui.messages.back().defaultAnswer, MsgAnswer::Cancel);
    s.Click("cmdSave");
    // The station number is saved as 42 whichever answer was given; only the configured number
    // depends on the answer.
    QCOMPARE(int(s.Stored("Alpha")->StationNumber()), 42);
    QCOMPARE(int(s.Stored("Alpha")->ConfiguredStationNumber()), configured);
    // The window goes away with the focus in the field whose focus changes run commands.
    number->setFocus();
    QVERIFY(number->hasFocus());
    s.window.reset();
  }

  void pagesSetTheHelpContext() {
    Session s;
    s.Open();
    QCOMPARE(s.env.app.HelpContext, 1100);
    auto* tabs = s.Find<QTabWidget>("tabStation");
    // Pages are visited out of order so that each selection changes the context, which shows the
    // context follows the current page as 1100 plus its index.
    for (int page : {4, 1, 0, 2, 3}) {
      tabs->setCurrentIndex(page);
      QCOMPARE(s.env.app.HelpContext, 1100 + page);
    }
    // A dialog opened from the page has its own context while it lives.
    auto dialog = std::make_unique<QDialog>(s.window.get());
    // Binding a dialog gives it its own context while it exists; once it is destroyed, the context
    // returns to the current page, here page 3, giving 1103.
    s.window->BindHelp(dialog.get(), 1110);
    QCOMPARE(s.env.app.HelpContext, 1110);
    dialog.reset();
    QCOMPARE(s.env.app.HelpContext, 1103);
  }

  void controlsAreNamedByTheirCaptions() {
    Session s;
    s.Open();
    const struct {
      const char* control;
      const char* name;
    } cases[] = {
        {"txtStationNumber", "Stationsnummer"},  {"cbComPort", "Com-Port"},
        {"txtHostName", "Host (Port Server)"},   {"cbSwitchOnMinutes", "Einschaltdauer (Minuten)"},
        {"txtAmount2", "Niederschlagsmenge"},    {"txtModemInit3", "Initialisierung 3"},
        {"cbRainEndDelay", "hh:mm nach dem letztem Niederschlag"},
        {"imgLockOpen", "Schreibschutz setzen"}, {"imgLockClosed", "Schreibschutz entfernen"},
        {"chkRainEnd", "Alarm bei Niederschlagsende Aktiv"},
        {"chkAmountAlarm2", "Alarm bei Niederschlagsmengenüberschreitung 2 Aktiv"},
        // check boxes say their caption without its colon and doubled blanks
        {"chkExtremes", "Extremwertspeicherung"}, {"chkAlarmSystem", "Alarm-System aktiv"},
    };
    for (const auto& c : cases) {
      // Each control must exist under its object name before its accessible name is compared.
      auto* control = s.Find<QWidget>(c.control);
      QVERIFY2(control != nullptr, c.control);
      QCOMPARE(control->accessibleName(), QString::fromUtf8(c.name));
    }
    QVERIFY(s.Find<QPushButton>("cmdPrint")->isEnabled());
    // The maximum lengths limit what can be typed; the new name's 32 matches the bytes the station
    // lookup uses as its key.
    QCOMPARE(s.Find<QLineEdit>("txtPhone1")->maxLength(), 21);
    QCOMPARE(s.Find<QLineEdit>("txtModemReset")->maxLength(), 40);
    QCOMPARE(s.Find<QLineEdit>("txtHostName")->maxLength(), 56);
    QCOMPARE(s.Find<QLineEdit>("txtHostPort")->maxLength(), 5);
    QCOMPARE(s.Find<QLineEdit>("txtNewName")->maxLength(), 32);
  }

  void captionsComeFromTheLanguageFile() {
    Session s;
    // The English file is read from the source tree in binary and installed before Open, so the
    // window is built with English captions from the start.
    std::ifstream in(SourceLanguageDirectory() / "ENGLISH.INI", std::ios::binary);
    s.env.UseLanguage(std::string(std::istreambuf_iterator<char>(in), {}));
    s.Open();
    QCOMPARE(s.window->windowTitle(), QStringLiteral("Configure station"));
    auto* tabs = s.Find<QTabWidget>("tabStation");
    // No station is stored, so the alarm page shows " --- " while its spoken name is still
    // translated.
    const QStringList expected{"General", "Communication", "Measuring channels", "Virtual channels", " --- "};
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    QCOMPARE(captions, expected);
    QCOMPARE(SpokenTabName(tabs, 4), QStringLiteral("Precipitation alarm"));
    QCOMPARE(s.Find<QPushButton>("cmdRequest_CFG")->text(), QStringLiteral("Get CFG"));
    QCOMPARE(s.Find<QPushButton>("cmdSend_CFG")->text(), QStringLiteral("Send CFG"));
    QCOMPARE(s.Find<QPushButton>("cmdClose")->text(), QStringLiteral("Close"));
    QCOMPARE(s.Find<QLineEdit>("txtStationNumber")->accessibleName(), QStringLiteral("Station number"));
    QCOMPARE(s.Find<QCheckBox>("chkAlarmSystem")->text(), QStringLiteral("Alarm system active"));
    QCOMPARE(s.Find<QCheckBox>("chkExtremes")->accessibleName(), QStringLiteral("Store extreme values"));
  }
};

// QTEST_MAIN creates the application object and runs every private slot as a test, running each
// _data function before its test.
QTEST_MAIN(StationWindowTest)
#include "station_window_test.moc"
