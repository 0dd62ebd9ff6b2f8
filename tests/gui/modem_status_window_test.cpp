// FRMMODEM: caption, always on top, no close button, one centred bold line.
#include <QLabel>
#include <QtTest>

#include "ui/modem_status_window.h"

using namespace kelmos::gui;

class ModemStatusWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // The window is always on top and has neither a close button nor a system menu. Its single label
  // is bold, 13 pixels high and centred.
  void windowOfTheModemDialogue() {
    ModemStatusWindow window;
    QCOMPARE(window.windowTitle(), QString("Status   Modem Connection"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!window.windowIcon().isNull());

    auto* line = window.findChild<QLabel*>("lblStatus");
    QVERIFY(line != nullptr);
    QVERIFY(line->font().bold());
    QCOMPARE(line->font().pixelSize(), 13);
    QCOMPARE(line->alignment(), Qt::AlignCenter);

    QVERIFY(!window.isVisible());
    window.Open();
    QVERIFY(window.isVisible());
    window.SetText("ATD0123<CR>");
    QCOMPARE(line->text(), QString("ATD0123<CR>"));
    window.SetText("CONNECT 9600");
    QCOMPARE(window.Text(), QString("CONNECT 9600"));

    // The operator cannot close it; only the dialogue does.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    window.Close();
    QVERIFY(!window.isVisible());
    window.Open();
    QVERIFY(window.isVisible());
  }
};

QTEST_MAIN(ModemStatusWindowTest)
#include "modem_status_window_test.moc"
