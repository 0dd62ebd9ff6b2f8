// The desktop program's widgets come up on the offscreen platform.
#include <QMainWindow>
#include <QtTest>

class SmokeTest : public QObject {
  Q_OBJECT
 private slots:
  void windowShowsOffscreen() {
    QMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
};

QTEST_MAIN(SmokeTest)
#include "smoke_test.moc"
