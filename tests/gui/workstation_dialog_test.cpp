// MLARBEITSPLATZ driven through its widgets: lists, selection, storing on "Schließen",
// nothing stored by the close box, and the card directory of a Linux workstation.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "gui_test_env.h"
#include "model/modem_record.h"
#include "link/link_observer.h"
#include "model/station_record.h"
#include "shell/gui_runtime.h"
#include "shell/workstation_dialog.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// Pads a name with spaces to a fixed field width, as the workstation file stores names. Text must
// be no longer than width, because the subtraction is unsigned.
std::string Padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// Stores one station record holding only a name under the station file name in the in-memory
// store. The dialog builds its station list from these, so the two calls in the first test give
// the list Alpha, Beta.
void PutStation(test::MemoryStoreClient& client, const std::string& name) {
  StationRecord station;
  station.SetName(name);
  client.Put(kStationFileName, station.bytes);
}

// Same as PutStation, but for the modem file that fills the modem list.
void PutModem(test::MemoryStoreClient& client, const std::string& name) {
  ModemRecord modem;
  modem.SetName(name);
  client.Put(kModemFileName, modem.bytes);
}

// Collects the entries in index order, so comparing with a QStringList checks order as well as
// contents.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

}  // namespace

// Each private slot is one Qt Test case. Every case builds its own GuiTestEnv, so no store, file
// or label carries over from another case.
class WorkstationDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void choosingAStationLoadsItAndWritesTheFile() {
    guitest::GuiTestEnv env;
    auto& client = env.OpenStore();
    PutStation(client, "Alpha");
    PutStation(client, "Beta");
    PutModem(client, "GSM-1");
    // Set to 1 so the check inside the dialog shows that opening it replaces the help context with
    // 1000.
    env.app.HelpContext = 1;

    bool checked = false;
    // Runs while RunWorkstationDialog is blocked in the modal loop. A failing QVERIFY or QCOMPARE
    // only returns from this lambda, which is why checked is set last and tested afterwards.
    auto drive = [&] {
      auto* dialog = qobject_cast<WorkstationDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Auswahl aktuelle Station"));
      QCOMPARE(dialog->findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Messanlage:"));
      QCOMPARE(dialog->findChild<QLabel*>("Label2")->text(), QString::fromUtf8("Modem"));
      QCOMPARE(dialog->findChild<QLabel*>("Label3")->text(), QString::fromUtf8("CF Laufwerk:"));
      auto* close = dialog->findChild<QPushButton*>("cmdClose");
      QCOMPARE(close->text(), QString::fromUtf8("Schließen"));
      auto* stations = dialog->findChild<QComboBox*>("cboStation");
      auto* modems = dialog->findChild<QComboBox*>("cboModem");
      QCOMPARE(Items(stations), QStringList({"Alpha", "Beta"}));
      QCOMPARE(Items(modems), QStringList({"GSM-1"}));
      // Nothing is stored yet, so nothing is selected.
      QCOMPARE(stations->currentIndex(), -1);
      QCOMPARE(modems->currentIndex(), -1);
      QCOMPARE(env.app.HelpContext, 1000);

      stations->setFocus();
      // With two entries and nothing selected, two presses of Down end on Beta at index 1.
      QTest::keyClick(stations, Qt::Key_Down);
      QTest::keyClick(stations, Qt::Key_Down);
      QCOMPARE(stations->currentText(), QString("Beta"));
      modems->setFocus();
      QTest::keyClick(modems, Qt::Key_Down);
      QCOMPARE(modems->currentText(), QString("GSM-1"));
      QTest::mouseClick(close, Qt::LeftButton);
      checked = true;
    };
    // DriveModal runs drive once the dialog is modal and returns what RunWorkstationDialog
    // returned; 1 is expected after Schließen.
    QCOMPARE(guitest::DriveModal(drive, [&] { return RunWorkstationDialog(nullptr, env.rt, env.app); }), 1);
    QVERIFY(checked);

    QCOMPARE(env.app.current.station.Name(), std::string("Beta"));
    QCOMPARE(env.app.current.modem.Name(), std::string("GSM-1"));
    QVERIFY(!env.ui.labels.empty());
    // Schließen rewrites the status label from the chosen station; back() is the last label
    // written.
    QCOMPARE(env.ui.labels.back().text, std::string("Station:    Beta"));

    // The layout checked below is a 4-byte field holding 1, then the station name in 32 bytes at
    // 4, the modem name in 40 bytes at 36, 512 blank bytes at 76, two bytes at 588, and the card
    // directory in 1024 bytes at 590. That gives 4 + 32 + 40 + 512 + 2 + 1024 = 1614.
    const std::string file = env.ReadFile("KELMOS.WRK");
    QCOMPARE(file.size(), std::size_t{1614});
    QCOMPARE(file.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    QCOMPARE(file.substr(4, 32), Padded("Beta", 32));
    QCOMPARE(file.substr(36, 40), Padded("GSM-1", 40));
    QCOMPARE(file.substr(76, 512), std::string(512, ' '));  // the two CSV file names
    QCOMPARE(file.substr(588, 2), std::string("C:"));
    QCOMPARE(file.substr(590), std::string(1024, '\0'));  // no card directory chosen
    QVERIFY(env.debugLines.empty());
  }

  void storedNamesAreSelectedIgnoringCaseAndAMissingStationIsDropped() {
    guitest::GuiTestEnv env;
    auto& client = env.OpenStore();
    PutStation(client, "Alpha");
    PutModem(client, "GSM-1");
    // The setters report success as a bool, so the test stops here if either name is refused.
    QVERIFY(env.app.workstation.record.SetCurrentStationName("Gone"));
    QVERIFY(env.app.workstation.record.SetCurrentModemName("gsm-1"));

    // Built without RunWorkstationDialog, so the selection checked next is the one the constructor
    // makes from the stored names. "Gone" matches no station and leaves index -1, while "gsm-1"
    // matches "GSM-1" ignoring case.
    WorkstationDialog dialog(nullptr, env.rt, env.app);
    QCOMPARE(dialog.findChild<QComboBox*>("cboStation")->currentIndex(), -1);
    QCOMPARE(dialog.findChild<QComboBox*>("cboModem")->currentText(), QString("GSM-1"));
    dialog.show();
    // Schließen accepts even with no station selected. The stored station name becomes empty, the
    // modem name takes the list's spelling, and the status label becomes a warning on a dark red
    // background.
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(env.app.workstation.record.CurrentStationName(), std::string());
    QCOMPARE(env.app.workstation.record.CurrentModemName(), std::string("GSM-1"));
    QCOMPARE(env.ReadFile("KELMOS.WRK").substr(4, 32), std::string(32, ' '));
    QCOMPARE(env.ui.labels.back().text, std::string("Keine Station angewählt!"));
    QCOMPARE(env.ui.labels.back().background, (Rgb{128, 0, 0}));
  }

  void closeBoxStoresNothing() {
    guitest::GuiTestEnv env;
    auto& client = env.OpenStore();
    PutStation(client, "Alpha");
    WorkstationDialog dialog(nullptr, env.rt, env.app);
    dialog.show();
    auto* stations = dialog.findChild<QComboBox*>("cboStation");
    // A selection made in the dialog must not reach the record when the window is closed rather
    // than left through Schließen.
    stations->setCurrentIndex(0);
    // close() returns true because the dialog does not veto it, and closing this way leaves the
    // result Rejected.
    QVERIFY(dialog.close());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The record still equals the defaults, no file is written and no status label is set.
    QCOMPARE(env.app.workstation.record, WorkstationRecord::Defaults());
    QVERIFY(!QFileInfo::exists(QString::fromStdString((env.Dir() / "KELMOS.WRK").string())));
    QVERIFY(env.ui.labels.empty());
  }

  void cardDirectoryKeptChosenAndRefusedWhenTooLong() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    // A directory that does not exist on this machine, so no mounted card can supply it.
    env.app.workstation.cardDirectory = "/srv/cards/not mounted now";
    WorkstationDialog dialog(nullptr, env.rt, env.app);
    auto* cards = dialog.findChild<QComboBox*>("cboCard");
    // The stored directory is offered and selected even when no card is mounted there.
    QCOMPARE(cards->currentText(), QString("/srv/cards/not mounted now"));

    QString offered;
    // Replaces the folder picker. It records the start folder it is given and returns "/" plus
    // 1024 x, which is 1025 bytes, one more than the field at offset 590 holds.
    dialog.SetDirectoryChooser([&](QWidget*, const QString& start) {
      offered = start;
      return QString::fromStdString("/" + std::string(1024, 'x'));
    });
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
    // The browse button starts the picker at the stored directory.
    QCOMPARE(offered, QString("/srv/cards/not mounted now"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    // 1025 bytes do not fit the 1024-byte field: refused with a message, the dialog stays.
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
    QCOMPARE(env.ui.messages[0].icon, MsgIcon::Stop);
    QVERIFY(dialog.isVisible());
    // After the refusal, the stored directory and the file are as they were.
    QCOMPARE(env.app.workstation.cardDirectory, std::string("/srv/cards/not mounted now"));
    QVERIFY(!QFileInfo::exists(QString::fromStdString((env.Dir() / "KELMOS.WRK").string())));

    // A name with a non-ASCII letter is 19 characters but 20 bytes in UTF-8. The field therefore
    // holds 20 bytes of name and 1004 zero bytes, ending at 610 + 1004 = 1614.
    dialog.SetDirectoryChooser([](QWidget*, const QString&) { return QString::fromUtf8("/media/anna/KARTE Ü"); });
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(env.app.workstation.cardDirectory, std::string("/media/anna/KARTE Ü"));
    const std::string file = env.ReadFile("KELMOS.WRK");
    QCOMPARE(file.substr(590, 20), std::string("/media/anna/KARTE \xC3\x9C"));  // UTF-8
    QCOMPARE(file.substr(610), std::string(1004, '\0'));
  }

  void otherLanguageTakesCaptionsFromItsSection() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    // Label2 has no key in the section, so its caption comes out as the placeholder checked below.
    // The button caption comes from the shared BUTTONS section.
    env.UseLanguage("[MLARBEITSPLATZ]\nTitle=Current station\nLabel1=Station:\nLabel3=Card folder:\n"
                    "[BUTTONS]\ncmdClose=Close\n");
    WorkstationDialog dialog(nullptr, env.rt, env.app);
    QCOMPARE(dialog.windowTitle(), QString("Current station"));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("Station:"));
    QCOMPARE(dialog.findChild<QLabel*>("Label2")->text(), QString::fromUtf8("§§§§§§"));
    QCOMPARE(dialog.findChild<QLabel*>("Label3")->text(), QString("Card folder:"));
    QCOMPARE(dialog.findChild<QPushButton*>("cmdClose")->text(), QString("Close"));
  }

  // The switch shows whether the trace runs, "Schließen" applies it, and the trace then
  // goes to trace/link-YYYYMMDD.log of the data directory.
  void linkTraceSwitchWritesTheDaysTraceFile() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    // A second runtime on the same data directory. The trace control reaches it through two
    // lambdas that capture it by reference, so it must outlive every dialog given &trace.
    GuiRuntime runtime(env.Dir());
    const LinkTraceControl trace{[&] { return runtime.LinkTraceOn(); },
                                 [&](bool on) { return runtime.SetLinkTrace(on); }};
    // Opens the dialog with the switch opposite to the wanted state, flips it and closes with
    // Schließen. The box starts opposite because the two calls turn the trace on and then off
    // again.
    const auto closeWith = [&](bool checked) {
      WorkstationDialog dialog(nullptr, env.rt, env.app, &trace);
      auto* box = dialog.findChild<QCheckBox*>("chkLinkTrace");
      QVERIFY(box != nullptr);
      QCOMPARE(box->text(), QString("Verbindungsprotokoll"));
      QCOMPARE(box->accessibleName(), QString("Verbindungsprotokoll"));
      QCOMPARE(box->isChecked(), !checked);
      dialog.show();
      box->setChecked(checked);
      QTest::mouseClick(dialog.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    };
    closeWith(true);
    QVERIFY(runtime.LinkTraceOn());
    // A single closed-link event is enough to create the day's file and write one line ending in
    // "close".
    ReportLink(runtime.rt(), {LinkEventKind::Closed, {}, {}, 0});
    const QDir traceDir(QString::fromStdString((env.Dir() / "trace").string()));
    const QStringList files = traceDir.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // Checks only the name pattern, so the test does not depend on today's date; files[0] is
    // printed on failure.
    QVERIFY2(QRegularExpression("^link-20\\d{6}\\.log$").match(files[0]).hasMatch(), qPrintable(files[0]));
    QFile file(traceDir.filePath(files[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith(" ms  close\n"));

    // The setting holds for the next start of the program.
    QVERIFY(GuiRuntime(env.Dir()).LinkTraceOn());

    // Turning the trace off is stored too: neither the running runtime nor a freshly made one
    // reports it as on.
    closeWith(false);
    QVERIFY(!runtime.LinkTraceOn());
    QVERIFY(!GuiRuntime(env.Dir()).LinkTraceOn());
    QVERIFY(env.ui.messages.empty());
  }

  // A trace that cannot be written is refused with a message; the dialog stays open.
  void linkTraceThatCannotBeWrittenKeepsTheDialogOpen() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    // A plain file named trace occupies the path where the trace folder would be created, so
    // turning the trace on fails.
    std::ofstream(env.Dir() / "trace") << "a file where the trace folder would be";
    GuiRuntime runtime(env.Dir());
    const LinkTraceControl trace{[&] { return runtime.LinkTraceOn(); },
                                 [&](bool on) { return runtime.SetLinkTrace(on); }};
    WorkstationDialog dialog(nullptr, env.rt, env.app, &trace);
    dialog.show();
    auto* box = dialog.findChild<QCheckBox*>("chkLinkTrace");
    box->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // The refusal sets the switch back to off, so it keeps showing the real trace state.
    QVERIFY(!box->isChecked());
    QVERIFY(!runtime.LinkTraceOn());
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
    QCOMPARE(env.ui.messages[0].text, std::string("Das Verbindungsprotokoll kann nicht geschrieben werden!\r\n"));
  }

  // Without a trace control (as the tests of the other fields open it) there is no switch.
  void noTraceControlNoSwitch() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    WorkstationDialog dialog(nullptr, env.rt, env.app);
    // findChild gives nullptr when no child has that name.
    QVERIFY(dialog.findChild<QCheckBox*>("chkLinkTrace") == nullptr);
  }
};

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(WorkstationDialogTest)
#include "workstation_dialog_test.moc"
