// The desktop program names a damaged or unreadable port map (KELMOS.PORTS) when a serial
// link is opened, with the command line's text, once for each problem, and shows it on the
// window thread even when the link is opened on another.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <thread>

#include "gui_test_env.h"
#include "link/transport.h"
#include "maintenance/maintenance_dialogs.h"
#include "readout_test_support.h"
#include "shell/gui_runtime.h"

using namespace kelmos;
using namespace kelmos::gui;
namespace fs = std::filesystem;

namespace {

// A port the damaged maps do not give: the open fails once the map has been read.
constexpr int kComPort = 5;

// "ID abrufen" of the identity dialog on COM5, through the desktop program's runtime.
void FetchIdentity(GuiRuntime& runtime, AppState& app) {
  guitest::DriveModal(
      [] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog != nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("cboComPort"))->setCurrentText(QStringLiteral("COM5:"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdGetID")), Qt::LeftButton);
      },
      [&] { return RunIdentityDialog(nullptr, runtime.rt(), app); });
}

// A port map of lines that are not "COMn=DEVICE".
void WriteGarbageMap(const guitest::GuiTestEnv& env) { env.WriteFile("KELMOS.PORTS", "\x01\x02 no map\nCOM=\n"); }

}  // namespace

class PortMapMessageTest : public QObject {
  Q_OBJECT

 private slots:
  void ProblemIsToldOnceWhenALinkOpens_data() {
    QTest::addColumn<bool>("directory");    // a folder in the map's place, else garbage lines
    QTest::addColumn<QString>("language");  // the session's language file; empty: German
    QTest::addColumn<QString>("message");   // the text before the map's path
    QTest::newRow("garbage") << false << QString()
                             << QString::fromUtf8("Die Datei ist beschädigt, es gelten die Voreinstellungen: ");
    QTest::newRow("directory") << true << QString() << QStringLiteral("Die Datei kann nicht gelesen werden: ");
    QTest::newRow("garbage, language file")
        << false << QStringLiteral("[MLMAIN]\nmsgFileDamaged=Broken,_defaults apply:\n")
        << QStringLiteral("Broken, defaults apply: ");
  }

  void ProblemIsToldOnceWhenALinkOpens() {
    QFETCH(bool, directory);
    QFETCH(QString, language);
    QFETCH(QString, message);
    guitest::GuiTestEnv env;
    const fs::path map = env.Dir() / "KELMOS.PORTS";
    if (directory) fs::create_directory(map);
    else WriteGarbageMap(env);
    if (!language.isEmpty()) env.UseLanguage(language.toStdString());
    GuiRuntime runtime(env.Dir());
    runtime.SetLanguage(&env.app.language);
    const QString told = message + QString::fromStdString(map.string());

    guitest::BoxAnswerer boxes(false);
    FetchIdentity(runtime, env.app);
    // The map's message, then the port's own error.
    QCOMPARE(boxes.shown.size(), std::size_t{2});
    QCOMPARE(boxes.shown[0].text, told);
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
    QVERIFY(!boxes.shown[1].text.contains(QStringLiteral("KELMOS.PORTS")));

    // The next link on the same map is not told again.
    FetchIdentity(runtime, env.app);
    QCOMPARE(boxes.shown.size(), std::size_t{3});
    QCOMPARE(boxes.Count(told), 1);
  }

  void LinkOpenedOnAnotherThreadIsToldOnTheWindowThread() {
    guitest::GuiTestEnv env;
    WriteGarbageMap(env);
    GuiRuntime runtime(env.Dir());
    guitest::BoxAnswerer boxes(false);
    SerialOpenRequest request;
    request.port = kComPort;
    bool opened = true;
    std::thread([&] { opened = runtime.rt().serial.Open(request) != nullptr; }).join();
    QVERIFY(!opened);
    QTRY_COMPARE(boxes.shown.size(), std::size_t{1});
    QCOMPARE(boxes.shown[0].text, QString::fromUtf8("Die Datei ist beschädigt, es gelten die Voreinstellungen: ") +
                                      QString::fromStdString((env.Dir() / "KELMOS.PORTS").string()));
    QVERIFY(boxes.shown[0].onWindowThread);
  }
};

QTEST_MAIN(PortMapMessageTest)
#include "port_map_message_test.moc"
