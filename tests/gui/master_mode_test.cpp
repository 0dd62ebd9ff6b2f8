// Master mode: the key combination reveals the item, the password dialog keeps the typed
// characters behind asterisks, the check is on the upper-cased text, a wrong password is
// refused with a message, and the key combination again leaves master mode.
#include <QPushButton>
#include <QtTest>

#include "shell/master_mode_dialog.h"
#include "shell/menu_table.h"
#include "shell_test_support.h"

using kelmos::guitest::MessageAnswerer;
using kelmos::guitest::ShellFixture;
using kelmos::guitest::WhenModal;
namespace menu_id = kelmos::gui::menu_id;

namespace {

const QString kMainTitle = QStringLiteral("KELMOS-Commander       Linux Edition");

// The key belongs to the main window: it is pressed while the window is the active one.
bool PressMasterKey(QWidget& window) {
  // The window is activated and the wait checked first, so that a key click never goes to an
  // inactive window; a false return lets the caller's QVERIFY fail instead.
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return false;
  QTest::keyClick(&window, Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  return true;
}

// Opens the master-mode dialog from the menu, types the text and presses OK.
void EnterPassword(QObject* context, kelmos::gui::Application& application, const QString& typed) {
  // The handler is set up before the menu item is triggered, because the modal dialog it acts on
  // opens during that trigger.
  WhenModal<kelmos::gui::MasterModeDialog>(context, [typed](kelmos::gui::MasterModeDialog& dialog) {
    QTest::keyClicks(&dialog.edit(), typed);
    dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  application.window().Item(menu_id::kMasterMode)->trigger();
}

}  // namespace

class MasterModeTest : public QObject {
  Q_OBJECT
 private slots:
  // Each case gets a fresh dialog, so its buffer starts empty and no case sees another's keys.
  void passwordFieldKeepsTheTypedCharactersBehindAsterisks() {
    struct Case {
      const char* name;
      std::function<void(QWidget*)> type;
      std::string buffer;
      QString shown;
    };
    const std::vector<Case> cases{
        {"printable", [](QWidget* w) { QTest::keyClicks(w, "ab 1~"); }, "ab 1~", "*****"},
        {"backspace", [](QWidget* w) {
           QTest::keyClicks(w, "abc");
           QTest::keyClick(w, Qt::Key_Backspace);
           QTest::keyClicks(w, "d");
         }, "abd", "***"},
        {"backspace on empty", [](QWidget* w) {
           QTest::keyClick(w, Qt::Key_Backspace);
           QTest::keyClicks(w, "x");
         }, "x", "*"},
        {"umlaut swallowed", [](QWidget* w) {
           QTest::keyClicks(w, "a");
           QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QString::fromUtf8("ä"));
           QApplication::sendEvent(w, &umlaut);
           QTest::keyClicks(w, "b");
         }, "ab", "**"},
        {"paste swallowed", [](QWidget* w) {
           QTest::keyClicks(w, "a");
           QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
         }, "a", "*"},
    };
    // The typed() buffer holds the real characters while the edit shows one asterisk per kept
    // character; for example, "ab 1~" keeps five characters, the space included, and shows
    // "*****".
    for (const Case& c : cases) {
      kelmos::gui::MasterModeDialog dialog;
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Mastermodus"));
      c.type(&dialog.edit());
      QVERIFY2(dialog.typed() == c.buffer, c.name);
      QVERIFY2(dialog.edit().text() == c.shown, c.name);
    }
  }

  // The password is typed in lower case, so it is accepted only if the check upper-cases the text
  // first.
  void rightPasswordInLowerCaseTurnsMasterModeOnAndTheKeyTurnsItOff() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    kelmos::gui::Application application(fixture.Options());
    QVERIFY(application.Start());
    auto& window = application.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.Item(menu_id::kMasterMode)->isEnabled());

    // The key makes the item visible and enabled, but master mode itself stays off until the
    // password is accepted.
    QVERIFY(PressMasterKey(window));
    QCOMPARE(window.Item(menu_id::kMasterMode)->text(), QStringLiteral("Master-Modus"));
    QVERIFY(window.Item(menu_id::kMasterMode)->isEnabled());
    QVERIFY(!application.state().MasterMode);

    // The answerer exists before the password is entered, so any refusal would be recorded; an
    // empty list means none came.
    MessageAnswerer messages;
    EnterPassword(this, application, QStringLiteral("kelsrv724"));  // the documented default
    QVERIFY(messages.seen.empty());
    QVERIFY(application.state().MasterMode);
    QCOMPARE(window.windowTitle(), kMainTitle + QStringLiteral("   *** MASTERMODE ***"));
    QCOMPARE(window.Item(menu_id::kStatusCodes)->text(), QStringLiteral("Status-Codes"));
    QCOMPARE(window.Item(menu_id::kIdentity)->text(), QString::fromUtf8("Identität"));
    QVERIFY(window.Item(menu_id::kIdentity)->isEnabled());  // its dialog is built
    QVERIFY(window.Item(menu_id::kStatusCodes)->isEnabled());

    // A second key press leaves master mode without a password, and both items fall back to "---"
    // and disabled.
    QVERIFY(PressMasterKey(window));
    QVERIFY(!application.state().MasterMode);
    QCOMPARE(window.windowTitle(), kMainTitle);
    QCOMPARE(window.Item(menu_id::kStatusCodes)->text(), QStringLiteral("---"));
    QVERIFY(!window.Item(menu_id::kStatusCodes)->isEnabled());
    QCOMPARE(window.Item(menu_id::kIdentity)->text(), QStringLiteral("---"));
    QVERIFY(!window.Item(menu_id::kIdentity)->isEnabled());
  }

  // The wrong password differs from the right one only in its last character.
  void wrongPasswordIsRefusedAndLeavesMasterModeOff() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    kelmos::gui::Application application(fixture.Options());
    QVERIFY(application.Start());
    auto& window = application.window();
    QVERIFY(PressMasterKey(window));
    MessageAnswerer messages;
    EnterPassword(this, application, QStringLiteral("KELSRV725"));
    // Exactly one message is expected, with this text, caption and critical icon.
    QCOMPARE(messages.Texts(), QStringList{QString::fromUtf8("Ungültiges Passwort!")});
    QCOMPARE(messages.seen.front().caption, QStringLiteral("KELMOS_Cmd"));
    QCOMPARE(messages.seen.front().icon, QMessageBox::Critical);
    QVERIFY(!application.state().MasterMode);
    QCOMPARE(window.windowTitle(), kMainTitle);
    // The item stays "---", so refusal enables nothing.
    QCOMPARE(window.Item(menu_id::kStatusCodes)->text(), QStringLiteral("---"));
  }
};

QTEST_MAIN(MasterModeTest)
#include "master_mode_test.moc"
