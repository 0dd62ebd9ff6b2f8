// MLCSV writing the 8 bytes of KELMOS_CSV.CFG, and the MLINFO texts.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui_test_env.h"
#include "shell/csv_dialog.h"
#include "shell/info_dialog.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// findChild searches recursively by default, so options that sit inside the Frame1 and Frame2
// group boxes are found from the dialog itself; a name with no match yields null.
QRadioButton* Option(QWidget* dialog, const char* name) { return dialog->findChild<QRadioButton*>(name); }

// Clicks on the option's indicator (the middle of a wide option may lie beyond its text).
void Click(QRadioButton* option) { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2)); }

// Splits v into four bytes, least significant first, matching the little-endian records of
// KELMOS_CSV.CFG; for example Le32(2) gives the bytes 02 00 00 00.
std::string Le32(std::uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

}  // namespace

// Each slot builds its own GuiTestEnv, so a KELMOS_CSV.CFG or language file written by one test
// does not reach the next.
class CsvDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void withoutAFileDefaultsAreWrittenAndTheChoiceIsStored() {
    guitest::GuiTestEnv env;
    bool checked = false;
    // drive runs while RunCsvDialog's modal loop is active, which is why the dialog is found as
    // the active modal widget; a failing QVERIFY only returns from this lambda, so checked shows
    // whether it reached its end.
    auto drive = [&] {
      auto* dialog = qobject_cast<CsvDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      // Opening wrote the defaults.
      QCOMPARE(env.ReadFile("KELMOS_CSV.CFG"), std::string(8, '\0'));
      QCOMPARE(dialog->windowTitle(), QString("Format  CSV Datei"));
      QCOMPARE(dialog->findChild<QGroupBox*>("Frame1")->title(), QString("Datum"));
      QCOMPARE(dialog->findChild<QGroupBox*>("Frame2")->title(), QString("Format"));
      QCOMPARE(Option(dialog, "OptDate0")->text(), QString("DD.MM.YYYY"));
      QCOMPARE(Option(dialog, "OptDate1")->text(), QString("MM/DD/YYYY"));
      QCOMPARE(Option(dialog, "OptFormat0")->text(), QString("Dezimalzeichen = Punkt  |  Feldtrenner = Komma"));
      QCOMPARE(Option(dialog, "OptFormat1")->text(),
               QString("Dezimalzeichen = Komma  |  Feldtrenner = Semikolon"));
      QVERIFY(Option(dialog, "OptDate0")->isChecked());
      QVERIFY(Option(dialog, "OptFormat0")->isChecked());

      // Radio buttons sharing a group box are auto-exclusive, so clicking the second option of
      // each group unchecks the first.
      Click(Option(dialog, "OptDate1"));
      Click(Option(dialog, "OptFormat1"));
      auto* close = dialog->findChild<QPushButton*>("cmdClose");
      QCOMPARE(close->text(), QString::fromUtf8("Schließen"));
      // Space on a focused push button triggers it, so closing is exercised from the keyboard here
      // and by mouse in the other tests.
      close->setFocus();
      QTest::keyClick(close, Qt::Key_Space);
      checked = true;
    };
    // 1 is the value of QDialog::Accepted, so the dialog must have been closed through cmdClose.
    QCOMPARE(guitest::DriveModal(drive, [&] { return RunCsvDialog(nullptr, env.rt, env.app); }), 1);
    QVERIFY(checked);
    // CsvSeparators = 1 (comma, semicolon), CsvDateFormat = 1 (MM/DD/YYYY), little-endian.
    QCOMPARE(env.ReadFile("KELMOS_CSV.CFG"), std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8));
    QCOMPARE(env.app.csv.CsvSeparators, 1);
    QCOMPARE(env.app.csv.CsvDateFormat, 1);
  }

  void anyNonZeroValueSelectsTheSecondOptionAndOnlyTheRecordIsRewritten() {
    guitest::GuiTestEnv env;
    // The record holds separator 2 and date 0, then two extra bytes "AB"; any non-zero value
    // checks the second option, and after the rewrite only the first 8 bytes change to zeros while
    // "AB" is kept.
    env.WriteFile("KELMOS_CSV.CFG", Le32(2) + Le32(0) + "AB");
    CsvDialog dialog(nullptr, env.rt, env.app);
    QVERIFY(Option(&dialog, "OptFormat1")->isChecked());
    QVERIFY(Option(&dialog, "OptDate0")->isChecked());
    QCOMPARE(env.app.csv.CsvSeparators, 2);
    dialog.show();
    Click(Option(&dialog, "OptFormat0"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(env.ReadFile("KELMOS_CSV.CFG"), std::string(8, '\0') + "AB");
  }

  // Closing with the window's close box rejects the dialog, so neither the file nor env.app.csv
  // picks up the clicked options and both still hold 1.
  void closeBoxKeepsTheFormerSettings() {
    guitest::GuiTestEnv env;
    const std::string stored = Le32(1) + Le32(1);
    env.WriteFile("KELMOS_CSV.CFG", stored);
    CsvDialog dialog(nullptr, env.rt, env.app);
    dialog.show();
    Click(Option(&dialog, "OptFormat0"));
    Click(Option(&dialog, "OptDate0"));
    QVERIFY(dialog.close());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(env.ReadFile("KELMOS_CSV.CFG"), stored);
    QCOMPARE(env.app.csv.CsvSeparators, 1);
    QCOMPARE(env.app.csv.CsvDateFormat, 1);
  }

  void otherLanguageCaptionsButTheDateMasksStay() {
    guitest::GuiTestEnv env;
    // OptFormat1 is left out of this section, so its caption falls back to "§§§§§§"; the date
    // masks are expected unchanged because they are not translated.
    env.UseLanguage("[MLCSV]\nTitle=CSV file format\nFrame1=Date\nFrame2=Format\n"
                    "OptFormat0=Point and comma\n[BUTTONS]\ncmdClose=Close\n");
    CsvDialog dialog(nullptr, env.rt, env.app);
    QCOMPARE(dialog.windowTitle(), QString("CSV file format"));
    QCOMPARE(dialog.findChild<QGroupBox*>("Frame1")->title(), QString("Date"));
    QCOMPARE(Option(&dialog, "OptFormat0")->text(), QString("Point and comma"));
    QCOMPARE(Option(&dialog, "OptFormat1")->text(), QString::fromUtf8("§§§§§§"));
    QCOMPARE(Option(&dialog, "OptDate0")->text(), QString("DD.MM.YYYY"));
    QCOMPARE(Option(&dialog, "OptDate1")->text(), QString("MM/DD/YYYY"));
    QCOMPARE(dialog.findChild<QPushButton*>("cmdClose")->text(), QString("Close"));
  }

  void infoShowsTheProgramInformation() {
    guitest::GuiTestEnv env;
    // HelpContext is set to 4100 first so the end of the test can show the info dialog leaves it
    // untouched.
    env.app.HelpContext = 4100;
    bool checked = false;
    auto drive = [&] {
      auto* dialog = qobject_cast<InfoDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->windowTitle(), QString("Information"));
      const QStringList captions = {"Programm:", "Version:", "Build:", "Copyright:"};
      const QStringList values = {"KELMOS-Commander", "1.50.0", "132", QString::fromUtf8(kLegalNotice)};
      // Pairs each caption LabelN with its value lblValueN for N from 1 to 4.
      for (int i = 0; i < 4; ++i) {
        QCOMPARE(dialog->findChild<QLabel*>(QString("Label%1").arg(i + 1))->text(), captions[i]);
        QCOMPARE(dialog->findChild<QLabel*>(QString("lblValue%1").arg(i + 1))->text(), values[i]);
      }
      auto* close = dialog->findChild<QPushButton*>("cmdClose");
      QCOMPARE(close->text(), QString::fromUtf8("Schließen"));
      QTest::mouseClick(close, Qt::LeftButton);
      checked = true;
    };
    QCOMPARE(guitest::DriveModal(drive, [&] { return RunInfoDialog(nullptr, env.rt, env.app); }), 1);
    QVERIFY(checked);
    QCOMPARE(env.app.HelpContext, 4100);  // Info has no help topic of its own
  }

  void infoCaptionsInAnotherLanguage() {
    guitest::GuiTestEnv env;
    // Only Label1 to Label3 are given, so Label4 shows the placeholder while lblValue2 keeps the
    // version, which is not language text.
    env.UseLanguage("[MLINFO]\nTitle=About\nLabel1=Program:\nLabel2=Version:\nLabel3=Build:\n"
                    "[BUTTONS]\ncmdClose=Close\n");
    InfoDialog dialog(nullptr, env.app);
    QCOMPARE(dialog.windowTitle(), QString("About"));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("Program:"));
    QCOMPARE(dialog.findChild<QLabel*>("Label4")->text(), QString::fromUtf8("§§§§§§"));
    QCOMPARE(dialog.findChild<QLabel*>("lblValue2")->text(), QString("1.50.0"));
    QCOMPARE(dialog.findChild<QPushButton*>("cmdClose")->text(), QString("Close"));
  }
};

// QTEST_MAIN creates the application object and runs each private slot of CsvDialogTest as a test.
QTEST_MAIN(CsvDialogTest)
#include "csv_dialog_test.moc"
