// The Qt front end of the core: message boxes with the request's icon, buttons and
// default, the program's file filters as Qt's, the station label and the active form's
// status lines; and F1 in the main window and in a form showing the help of the form
// opened last.
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include "shell/help_binding.h"
#include "shell/menu_table.h"
#include "shell/workstation_dialog.h"
#include "shell_test_support.h"
#include "ui/help_window.h"
#include "ui/qt_front_end.h"

using kelmos::guitest::MessageAnswerer;
using kelmos::guitest::ShellFixture;
using kelmos::guitest::WhenModal;

namespace {

// Stands in for an open form: it keeps the last status text, the colours and the result text it
// was given, so the checks can run after the form's scope has ended.
struct RecordingForm final : kelmos::gui::StatusTarget {
  void ShowStatus(const QString& text, const QColor& foreground, const QColor& background) override {
    status = text;
    // Stored as foreground then background; the test checks only the foreground.
    colours = {foreground, background};
  }
  void ShowResult(const QString& text) override { result = text; }
  QString status, result;
  std::pair<QColor, QColor> colours;
};

// Gives the file name of the page in the owner's help window, or an empty string when there is
// none, so the checks compare names like "1.html" whatever the help directory is.
QString ShownPage(QWidget* owner) {
  kelmos::gui::HelpWindow* help = kelmos::gui::FindHelpWindow(owner);
  return help == nullptr ? QString() : QString::fromStdString(help->Page().filename().string());
}

}  // namespace

class FrontEndTest : public QObject {
  Q_OBJECT
 private slots:
  // Each case pairs a program filter with the Qt filter expected: "description|pattern" pairs
  // become "description (pattern)" joined by ";;", patterns split by ';' become space-separated,
  // "*.*" becomes "*", a description with no pattern gets "(*)", and an empty filter stays empty.
  void programFiltersBecomeQtFilters() {
    const std::vector<std::pair<std::string, QString>> cases{
        {"KELMOS files (*.CSV)|*.CSV", "KELMOS files (*.CSV)"},
        {"Station (*.STA)|*.STA|Alle Dateien (*.*)|*.*", "Station (*.STA);;Alle Dateien (*)"},
        {"Text|*.TXT;*.CSV", "Text (*.TXT *.CSV)"},
        {"Alle Dateien", "Alle Dateien (*)"},
        {"", ""},
    };
    for (const auto& [program, expected] : cases)
      QVERIFY2(kelmos::gui::FileDialogFilter(program) == expected, program.c_str());
  }

  void messageBoxShowsTheRequestAndReturnsTheButtonPressed() {
    kelmos::gui::QtFrontEnd ui;
    kelmos::MessageRequest question;
    question.text = "Station speichern?\r\n";
    question.icon = kelmos::MsgIcon::Question;
    question.buttons = kelmos::MsgButtons::YesNo;
    question.defaultAnswer = kelmos::MsgAnswer::No;

    // These start as NoButton and NoIcon and are filled only inside the handler, so a box that
    // never appears fails the comparisons below.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The handler reads the box while ShowMessage is blocked in it, then presses Yes.
    WhenModal<QMessageBox>(this, [&](QMessageBox& box) {
      defaultButton = box.standardButton(box.defaultButton());
      buttons = box.standardButtons();
      text = box.text();
      caption = box.windowTitle();
      icon = box.icon();
      box.button(QMessageBox::Yes)->click();
    });
    // The answer is the button pressed, Yes, even though No is the default.
    QCOMPARE(ui.ShowMessage(question), kelmos::MsgAnswer::Yes);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(defaultButton, QMessageBox::No);
    // The trailing "\r\n" of the request is dropped.
    QCOMPARE(text, QStringLiteral("Station speichern?"));
    // The request sets no caption; the box carries the program's fixed title.
    QCOMPARE(caption, QStringLiteral("KELMOS_Cmd"));
    QCOMPARE(icon, QMessageBox::Question);

    kelmos::MessageRequest stop;
    stop.text = "Zeile 1\r\nZeile 2\r\n";
    stop.icon = kelmos::MsgIcon::Stop;
    stop.buttons = kelmos::MsgButtons::OkCancel;
    // Answers every box with Cancel and records each one in seen.
    MessageAnswerer cancel(QMessageBox::Cancel);
    QCOMPARE(ui.ShowMessage(stop), kelmos::MsgAnswer::Cancel);
    // The inner "\r\n" becomes "\n", the trailing one is dropped, and MsgIcon::Stop appears as
    // Critical.
    QCOMPARE(cancel.seen.front().text, QStringLiteral("Zeile 1\nZeile 2"));
    QCOMPARE(cancel.seen.front().icon, QMessageBox::Critical);
  }

  void fileDialogTakesTheProposedNameAndTheDefaultExtension() {
    ShellFixture fixture;
    kelmos::gui::QtFrontEnd ui;
    kelmos::FileRequest request;
    request.title = "Mittelwerte speichern";
    request.filter = "CSV (*.CSV)|*.CSV";
    request.defaultExtension = "CSV";
    // The name has no extension; the chosen path below is "MW.CSV", so the default extension is
    // appended.
    request.proposedName = (fixture.Dir() / "MW").string();
    QString title;
    WhenModal<QFileDialog>(this, [&](QFileDialog& dialog) {
      title = dialog.windowTitle();
      static_cast<QDialog&>(dialog).accept();
    });
    const auto chosen = ui.ChooseFile(request);
    QVERIFY(chosen.has_value());
    QCOMPARE(QString::fromStdString(*chosen), QString::fromStdString((fixture.Dir() / "MW.CSV").string()));
    QCOMPARE(title, QStringLiteral("Mittelwerte speichern"));

    // A rejected dialog gives no path at all.
    WhenModal<QFileDialog>(this, [](QFileDialog& dialog) { static_cast<QDialog&>(dialog).reject(); });
    QVERIFY(!ui.ChooseFile(request).has_value());
  }

  void stationLabelAndStatusLinesReachTheirWindows() {
    kelmos::gui::QtFrontEnd ui;
    QString label;
    QColor background;
    // The sink receives text, foreground and background; only the text and background are kept.
    ui.SetStationLabelSink([&](const QString& text, const QColor&, const QColor& back) {
      label = text;
      background = back;
    });
    ui.SetCurrentStationLabel("Station:    Zugspitze", {0, 0, 0}, {212, 208, 200});
    QCOMPARE(label, QStringLiteral("Station:    Zugspitze"));
    QCOMPARE(background, QColor(212, 208, 200));

    ui.StatusLine("before any form", {0, 0, 0}, {255, 255, 255});  // nobody listens: nothing happens
    RecordingForm form;
    {
      // For the lifetime of this guard, status and result lines go to the form; once it ends,
      // statusTarget() is null again.
      kelmos::gui::ActiveStatusTarget active(ui, form);
      ui.StatusLine("Datensatz 12", {0, 0, 255}, {255, 255, 255});
      ui.ResultText("00:00:03  12 Datensätze");
    }
    // Sent after the guard ended: the form's status still reads "Datensatz 12", so this line never
    // reached it.
    ui.StatusLine("after the form closed", {0, 0, 0}, {0, 0, 0});
    QCOMPARE(form.status, QStringLiteral("Datensatz 12"));
    QCOMPARE(form.colours.first, QColor(0, 0, 255));
    QCOMPARE(form.result, QString::fromUtf8("00:00:03  12 Datensätze"));
    QVERIFY(ui.statusTarget() == nullptr);
  }

  void modemStatusGoesToTheModemStatusWindow() {
    kelmos::gui::QtFrontEnd ui;
    ui.ModemStatusText("before dialling");  // no window yet: nothing to show it in
    QVERIFY(ui.modemStatus() == nullptr);
    // Opening creates the window and shows it; the text that follows lands in it.
    ui.ModemStatusOpen();
    ui.ModemStatusText("ATDT 0891234<CR>");
    QVERIFY(ui.modemStatus() != nullptr);
    QVERIFY(ui.modemStatus()->isVisible());
    QCOMPARE(ui.modemStatus()->Text(), QStringLiteral("ATDT 0891234<CR>"));
    // Closing hides the window but keeps it, so modemStatus() can still be dereferenced.
    ui.ModemStatusClose();
    QVERIFY(!ui.modemStatus()->isVisible());
  }

  void modemStatusWindowOfTheProgramIsReleasedOnceAtTheEnd() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    // QPointer becomes null when the window is deleted, which tells when the application releases
    // it.
    QPointer<QWidget> modem;
    {
      kelmos::gui::Application application(fixture.Options());
      QVERIFY(application.Start());
      application.ui().ModemStatusOpen();
      modem = application.ui().modemStatus();
      QVERIFY(!modem.isNull());
      application.ExitCommand();
      QVERIFY(!modem.isNull());  // still there for a link that closes after the window
    }
    // Destroying the application deletes the window, exactly once and only here.
    QVERIFY(modem.isNull());
  }

  void f1ShowsTheHelpOfTheFormOpenedLast() {
    ShellFixture fixture;
    fixture.ChooseLanguage("DEUTSCH");
    kelmos::gui::Application application(fixture.Options(), kelmos::gui::DefaultHelp());
    QVERIFY(application.Start());
    auto& window = application.window();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    // Before any form has opened, F1 shows topic 1.
    QCOMPARE(ShownPage(&window), QStringLiteral("1.html"));

    // The workstation form sets its topic when it opens; F1 inside it shows that topic.
    QString pageInForm;
    WhenModal<kelmos::gui::WorkstationDialog>(this, [&](kelmos::gui::WorkstationDialog& dialog) {
      dialog.activateWindow();
      // A warning rather than a failed check lets the handler go on to reject the form, so the
      // trigger returns; a missed key still fails the page comparison below.
      if (!QTest::qWaitForWindowActive(&dialog)) qWarning("the workstation form did not become active");
      QTest::keyClick(&dialog, Qt::Key_F1);
      pageInForm = ShownPage(&dialog);
      dialog.reject();
    });
    // Triggering the menu item opens the workstation form modally; the handler above runs inside
    // it.
    window.Item(kelmos::gui::menu_id::kWorkstation)->trigger();
    QCOMPARE(pageInForm, QStringLiteral("1000.html"));
    // The topic the form set is kept in the application state as HelpContext.
    QCOMPARE(application.state().HelpContext, 1000);

    // Nothing resets the topic when the form closes.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    // The main window's F1 still shows 1000, the topic of the form opened last.
    QCOMPARE(ShownPage(&window), QStringLiteral("1000.html"));
  }
};

// QTEST_MAIN creates the QApplication that these widget tests need.
QTEST_MAIN(FrontEndTest)
#include "front_end_test.moc"
