// The kit the editors are built from: spoken names, filtered edits, the busy frame, the name
// line with its new mode, and the copy dialog.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "base/language.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "kit/copy_dialog.h"
#include "kit/edits.h"
#include "kit/name_chooser.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// What the accessibility layer tells a screen reader about the widget.
QString AccessibleName(QWidget* widget) {
  // When no accessibility interface exists for the widget, an empty string is returned.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face != nullptr ? face->text(QAccessible::Name) : QString();
}

}  // namespace

class FormKitTest : public QObject {
  Q_OBJECT
 private slots:
  // SpokenText drops a single & (and turns && into &), removes a trailing colon and trailing
  // blanks, and collapses runs of blanks into one. For example, "max. Fehlerzahl: " becomes "max.
  // Fehlerzahl".
  void captionsAreSpokenWithoutMarksColonsAndDoubleBlanks() {
    const struct {
      const char* caption;
      const char* spoken;
    } cases[] = {
        {"Host  (Port Server):", "Host (Port Server)"},
        {"&Speichern", "Speichern"},
        {"Wind && Wetter:", "Wind & Wetter"},
        {"Stationsnummer:", "Stationsnummer"},
        {"Alarm-System  aktiv", "Alarm-System aktiv"},
        {"max. Fehlerzahl: ", "max. Fehlerzahl"},
    };
    for (const auto& c : cases) QCOMPARE(SpokenText(QString::fromUtf8(c.caption)), QString::fromUtf8(c.spoken));
  }

  // NameByLabel makes the field the label's buddy and names it with the label's spoken text.
  // NameControl sets a name directly, for controls without a label.
  void aFieldIsNamedByItsLabelForTheScreenReader() {
    QWidget form;
    auto* label = new QLabel(QStringLiteral("Host  (Port Server):"), &form);
    auto* field = TextEdit(&form, "txtHost", 56);
    NameByLabel(label, field);
    QCOMPARE(label->buddy(), field);
    QCOMPARE(AccessibleName(field), QStringLiteral("Host (Port Server)"));
    // A list says its name and, as its value, the entry chosen.
    auto* listLabel = new QLabel(QStringLiteral("Sensortyp:"), &form);
    auto* list = new QComboBox(&form);
    NameByLabel(listLabel, list);
    list->addItems({QStringLiteral("---"), QStringLiteral("Temperatur")});
    list->setCurrentIndex(1);
    auto* cell = new QComboBox(&form);
    cell->addItem(QStringLiteral("1 sec"));
    NameControl(cell, QStringLiteral("I A 1 Messintervall"));
    QCOMPARE(AccessibleName(list), QStringLiteral("Sensortyp"));
    // A combo box gives its current entry as its accessible value, here index 1, "Temperatur".
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Value), QStringLiteral("Temperatur"));
    QCOMPARE(AccessibleName(cell), QStringLiteral("I A 1 Messintervall"));
    auto* lock = new QPushButton(&form);
    NameControl(lock, QStringLiteral("Schreibschutz entfernen"));
    QCOMPARE(AccessibleName(lock), QStringLiteral("Schreibschutz entfernen"));
  }

  // The number after the object name is the maximum length: "\"C\" per hour" into 8 characters
  // leaves "\"C\" per ".
  void editsTakeOnlyWhatTheirFieldAllows() {
    QWidget form;
    QLineEdit* number = DigitsEdit(&form, "txtNumber", 4);
    // Non-digits are dropped while typing and input stops at 4 characters, so "12a-3 456" gives
    // "1234".
    QTest::keyClicks(number, QStringLiteral("12a-3 456"));
    QCOMPARE(number->text(), QStringLiteral("1234"));

    // The last argument lists refused characters: typed quotes are skipped one by one.
    QLineEdit* shortName = TextEdit(&form, "txtShort", 10, QStringLiteral("\""));
    QTest::keyClicks(shortName, QStringLiteral("ab\"c\"d"));
    QCOMPARE(shortName->text(), QStringLiteral("abcd"));
    // A pasted text with a refused character is refused whole.
    shortName->clear();
    // An insert containing a refused character is dropped completely rather than filtered.
    shortName->insert(QStringLiteral("x\"y"));
    QCOMPARE(shortName->text(), QString());

    QLineEdit* unit = TextEdit(&form, "txtUnit", 8);
    QTest::keyClicks(unit, QStringLiteral("\"C\" per hour"));
    QCOMPARE(unit->text(), QStringLiteral("\"C\" per "));
  }

  // BusyFrame hides only the buttons it is given and shows the bar and a wait cursor. When the
  // frame is destroyed it hides the bar, shows the buttons again with their earlier enabled state,
  // and removes the override cursor.
  void theBusyFrameHidesTheCommandsAndGivesBackTheirFormerState() {
    QWidget form;
    auto* bar = new QProgressBar(&form);
    bar->hide();
    auto* send = new QPushButton(QStringLiteral("CFG senden"), &form);
    auto* erase = new QPushButton(QStringLiteral("Löschen"), &form);
    erase->setEnabled(false);  // a write-protected station
    auto* close = new QPushButton(QStringLiteral("Schließen"), &form);
    form.show();
    {
      BusyFrame frame(bar, {send, erase});
      frame.Start(50);
      QVERIFY(bar->isVisible());
      // Start(50) sets the bar's maximum to 50 and its value to 0. Progress then sets the value
      // directly.
      QCOMPARE(bar->maximum(), 50);
      QCOMPARE(bar->value(), 0);
      QVERIFY(!send->isVisible() && !erase->isVisible());
      QVERIFY(close->isVisible() && close->isEnabled());
      QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
      frame.Progress(25);
      QCOMPARE(bar->value(), 25);
      // Leaving the scope ends the frame (a transfer that threw, a return in between).
    }
    QVERIFY(!bar->isVisible());
    QVERIFY(send->isVisible() && send->isEnabled());
    // erase was disabled before Start and stays disabled afterwards.
    QVERIFY(erase->isVisible() && !erase->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // Selection ignores case, so "ZUGSPITZE" picks "Zugspitze". picked fires only for the user's key
  // press, not for Fill or Select.
  void theNameLineSelectsIgnoringCaseAndReportsOnlyTheUsersPicks() {
    QWidget form;
    auto* chooser = new NameChooser(&form, QStringLiteral("Station:"), QStringLiteral("Neu"), 32);
    int picks = 0;
    chooser->picked = [&picks] { ++picks; };
    form.show();
    chooser->Fill({QStringLiteral("Brocken"), QStringLiteral("Zugspitze")}, QStringLiteral("ZUGSPITZE"));
    QCOMPARE(chooser->ListName(), QStringLiteral("Zugspitze"));
    // A name that matches no entry leaves nothing selected, and ListName returns empty.
    chooser->Select(QStringLiteral("Feldberg"));  // none matches: nothing selected
    QCOMPARE(chooser->ListName(), QString());
    QCOMPARE(picks, 0);
    QCOMPARE(AccessibleName(chooser->list()), QStringLiteral("Station"));

    chooser->Select(QStringLiteral("brocken"));
    chooser->list()->setFocus();
    QTest::keyClick(chooser->list(), Qt::Key_Down);
    QCOMPARE(chooser->ListName(), QStringLiteral("Zugspitze"));
    QCOMPARE(picks, 1);

    // New mode swaps the list for the new-name field and shows the lblNeu label. The field's
    // spoken name is the label text plus "Neu".
    chooser->SetNewMode(true);
    QVERIFY(chooser->newName()->isVisible() && !chooser->list()->isVisible());
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("lblNeu"))->isVisible());
    QTest::keyClicks(chooser->newName(), QStringLiteral("  Feldberg  "));
    // NewName trims leading and trailing blanks.
    QCOMPARE(chooser->NewName(), QStringLiteral("Feldberg"));
    QCOMPARE(AccessibleName(chooser->newName()), QStringLiteral("Station Neu"));
    chooser->SetNewMode(false);
    QVERIFY(!chooser->newName()->isVisible() && chooser->list()->isVisible());
  }

  // The proposed target of 6 + 40 = 46 characters is cut to the field's 32. OK does nothing for a
  // blank target, passes the trimmed target to the callback, and closes the dialog only when the
  // callback returns true.
  void theCopyDialogClosesOnlyWhenTheCopyIsDone() {
    Language german({}, {});
    QStringList tried;
    bool allow = false;
    CopyRequest request{"MLSTATIONCOPY", QStringLiteral("Brocken"),
                        QStringLiteral("Kopie ") + QString(40, QLatin1Char('x')), 32,
                        [&](const QString& target) {
                          tried << target;
                          return allow;
                        }};
    CopyDialog dialog(nullptr, german, request);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Datensatz kopieren"));
    QCOMPARE(dialog.target()->text().size(), 32);  // cut to the field's length
    QCOMPARE(AccessibleName(dialog.target()), QStringLiteral("nach"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));

    dialog.target()->setText(QStringLiteral("   "));
    QTest::mouseClick(ok, Qt::LeftButton);  // an empty target does nothing
    QVERIFY(tried.isEmpty());
    QVERIFY(dialog.isVisible());

    // The target is trimmed before the callback, so the callback sees "Kopie Brocken".
    dialog.target()->setText(QStringLiteral(" Kopie Brocken "));
    QTest::mouseClick(ok, Qt::LeftButton);  // the editor said No to overwriting
    QCOMPARE(tried, QStringList{QStringLiteral("Kopie Brocken")});
    QVERIFY(dialog.isVisible());

    allow = true;
    // The same target is tried again with the callback now returning true, so the dialog is
    // accepted and closes.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
  }
};

QTEST_MAIN(FormKitTest)
#include "form_kit_test.moc"
