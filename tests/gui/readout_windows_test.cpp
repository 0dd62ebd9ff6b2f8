// The card reader and the status list through their widgets. The card is written by
// kelmos-sim --write-card from a state built here: station KARTE no. 7, channel 1 "Temp"
// with two decimals every 10 minutes from 28.02.2031 23:50 to 01.03.2031 00:10 (two .KMH
// files), a power-on status word on the record stamped 01.03.2031 00:00, and two
// generated rain events in March. Its values are c + m/100 - 5 for column c of the record
// stamped at minute m of its day, event k falls at h = m = s = k - 1 on day 1 with
// 0.1 * k mm (sim/README.md); a record's time is the end of its interval.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/status_codes.h"
#include "gui_test_env.h"
#include "readout/card_reader_window.h"
#include "readout/readout_windows.h"
#include "readout_test_support.h"
#include "sim_support.h"
#include "ui/qt_front_end.h"

using namespace kelmos;
using namespace kelmos::gui;
using kelmos::guitest::Binary;
using State = kelmos::CardReaderWindow::State;
namespace fs = std::filesystem;

namespace {

const char* const kWholeMeanCsv =
    "KARTE    0007\r\n"
    "\"Datum\",\"Zeit\",\"Temp\"\r\n"
    "\"28.02.2031\",\"24:00:00\",9.3\r\n"
    "\"01.03.2031\",\"00:10:00\",9999951\r\n"
    "\"01.03.2031\",\"00:20:00\",-4.9\r\n";
// The February file's one record has a bad check byte.
const char* const kMarchMeanCsv =
    "KARTE    0007\r\n"
    "\"Datum\",\"Zeit\",\"Temp\"\r\n"
    "\"01.03.2031\",\"00:10:00\",9999951\r\n"
    "\"01.03.2031\",\"00:20:00\",-4.9\r\n";
// Rain events from `rain.2031-03 = 2`. Event 1 falls at 00:00:00 on 01.03 with 0.1 mm and is
// written as 24:00:00 of the day before. Event 2 falls at 01:01:01 with 0.2 mm. Both files expect
// the same text whether the card is spoiled or erased.
const char* const kRainCsv =
    "KARTE    0007\r\n"
    "\"Datum\",\"Zeit\",\"Regen\"\r\n"
    "\"28.02.2031\",\"24:00:00\",.1\r\n"
    "\"01.03.2031\",\"01:01:01\",.2\r\n";
// Info text while the window waits for the OK that starts the read.
constexpr const char* kInsertCard =
    "Bitte legen Sie die Compact Flash Karte in das Lesegerät ein!\nKlicken Sie auf 'OK' wenn die Karte eingelegt ist!";
// Info text when there is neither a card directory nor a chosen medium.
constexpr const char* kChooseDirectory =
    "Bitte wählen Sie unter 'Einstellungen   Arbeitsplatz'\ndas Laufwerk (CF Lesegerät) aus!\nKlicken Sie auf 'OK'";

// Binary mode keeps the CRLF line ends for byte comparisons. A file that cannot be opened reads as
// an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Exit code of a finished process. It returns -1 on a 30-second timeout, on a failed start or on
// an abnormal exit, so a hung or crashed child never counts as success (0).
int Run(const std::string& program, const QStringList& args) {
  QProcess process;
  process.start(QString::fromStdString(program), args);
  if (!process.waitForFinished(30000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString Path(const fs::path& path) { return QString::fromStdString(path.string()); }

// The form's surroundings with the desktop program's own front end, and the card.
struct CardSession {
  // Writes the logger state and has kelmos-sim write the card from it. `written` is true only when
  // the simulator exits with 0, so every test that needs the card checks it first.
  CardSession() {
    env.OpenStore();
    const fs::path state = env.Dir() / "logger.state";
    std::ofstream(state) << test::OneChannelLoggerState("2031-02-28 23:50", "2031-03-01 00:10", 10,
                                                            "mean.status.2031-03-01T00:00 = 0001\nrain.2031-03 = 2\n");
    written = Run(Binary("sim/kelmos-sim"), {"--write-card", Path(card), "--state", Path(state)}) == 0;
  }
  // Spoils the check byte of the February file's one record.
  void SpoilFebruary() const {
    // Opening with in|out keeps the file's length and overwrites just the byte at offset 12 in
    // place. Without `in`, the stream would truncate the file.
    std::fstream file(card / "KELMOS" / "203102.KMH", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(12);
    file.put('\0');
  }
  // `kelmos card read` on the card into cli-mean.csv and cli-rain.csv, keeping the card.
  int CommandLineRead() const {
    // Reads into its own `cli` working directory and keeps the card (`--keep`), so the window can
    // then read the same card and its output can be compared with the CLI files.
    return Run(Binary("cli/kelmos"), {"-d", Path(env.Dir() / "cli"), "card", "read", Path(card), "--mean-out",
                                      Path(env.Dir() / "cli-mean.csv"), "--rain-out", Path(env.Dir() / "cli-rain.csv"),
                                      "--keep"});
  }
  // The chooser of the two save dialogs: the mean-value file first, then the event file.
  FileChooser Chooser() {
    // The lambda captures `this`, so the session must outlive the dialog that holds the chooser
    // and must stay where it is. Which name is returned depends only on how many requests were
    // recorded: the first gives mean.csv, any later one gives rain.csv. Each request is kept for
    // checking its title, filter and extension.
    return [this](const FileRequest& request) {
      requests.push_back(request);
      return std::optional<std::string>((env.Dir() / (requests.size() == 1 ? "mean.csv" : "rain.csv")).string());
    };
  }

  guitest::GuiTestEnv env;
  QtFrontEnd ui;
  Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
  // The card lives inside the test's own directory, so each session starts with a freshly written
  // card.
  fs::path card = env.Dir() / "card";
  bool written = false;
  std::vector<FileRequest> requests;
};

// Returns null when no child has that object name. Info, Shown and Click dereference the result
// without checking, so a renamed widget crashes the test instead of failing it.
template <typename T>
T* Child(QWidget* form, const char* name) {
  return form->findChild<T*>(QString::fromLatin1(name));
}

QString Info(QWidget* form) { return Child<QPlainTextEdit>(form, "txtInfo")->toPlainText(); }
bool Shown(QWidget* form, const char* button) { return Child<QPushButton>(form, button)->isVisible(); }
void Click(QWidget* form, const char* button) { QTest::mouseClick(Child<QPushButton>(form, button), Qt::LeftButton); }

// SC.DAT of the working directory with these records.
void WriteStatusFile(const fs::path& dir, const std::vector<StatusRecord>& records) {
  // Truncates any existing SC.DAT and writes the packed records back to back, in the given order,
  // with nothing between them.
  std::ofstream out(dir / "SC.DAT", std::ios::binary);
  for (const StatusRecord& record : records) {
    const Bytes bytes = record.Pack();
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

// The read-out windows as the menu runs them, in the order of the caption table's rows.
using WindowRunner = int (*)(QWidget*, const Runtime&, AppState&);
// The CaptionsFromTheLanguageFile rows index this array with their `window` column: 0 card reader,
// 1 critical error, 2 last mean value, 3 status codes.
constexpr std::array<WindowRunner, 4> kWindows{RunCardReaderWindow, RunCriticalErrorWindow, RunLastMeanWindow,
                                               RunStatusCodeWindow};

}  // namespace

class ReadoutWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // One row spoils the February file. Its one record is then missing from the CSV, one checksum
  // box appears and the CLI exits with 1. The erase column is also the answer given to the erase
  // question.
  void CardIsConvertedAsTheCommandLineConvertsIt_data() {
    QTest::addColumn<bool>("spoiled");
    QTest::addColumn<bool>("erase");
    QTest::addColumn<QString>("meanCsv");
    QTest::addColumn<int>("checkByteMessages");
    QTest::newRow("whole card, kept") << false << false << QString::fromUtf8(kWholeMeanCsv) << 0;
    QTest::newRow("bad check byte, kept") << true << false << QString::fromUtf8(kMarchMeanCsv) << 1;
    QTest::newRow("whole card, erased") << false << true << QString::fromUtf8(kWholeMeanCsv) << 0;
  }
  // The CLI reads the card first with --keep. The window then converts the same, possibly spoiled,
  // card and must produce the same bytes.
  void CardIsConvertedAsTheCommandLineConvertsIt() {
    QFETCH(bool, spoiled);
    QFETCH(bool, erase);
    QFETCH(QString, meanCsv);
    QFETCH(int, checkByteMessages);
    CardSession session;
    QVERIFY(session.written);
    if (spoiled) session.SpoilFebruary();
    const int cliExit = session.CommandLineRead();
    QCOMPARE(cliExit, spoiled ? 1 : 0);
    // With a card directory set, the dialog goes straight to WaitingForCard instead of NoDrive.
    session.env.app.workstation.cardDirectory = session.card.string();

    CardReaderDialog dialog(nullptr, session.rt, session.env.app, session.Chooser(), std::vector<std::string>{});
    // The answerer must be running before exec starts. It says Yes or No to the erase question
    // according to `erase` and OK to every other box.
    guitest::BoxAnswerer boxes(erase);
    QString end;
    bool buttonsAfter = true;
    const int result = guitest::DriveModal(
        [&] {
          QTRY_VERIFY(dialog.window().state() == State::WaitingForCard);
          QCOMPARE(Info(&dialog), QString::fromUtf8(kInsertCard));
          QVERIFY(Shown(&dialog, "cmdOK") && Shown(&dialog, "cmdCancel"));
          // The whole conversion, including both save requests and every box, happens inside this
          // click. `end` therefore sees the final text.
          Click(&dialog, "cmdOK");
          end = Info(&dialog);
          buttonsAfter = Shown(&dialog, "cmdOK") || Shown(&dialog, "cmdCancel");
        },
        [&] { return dialog.exec(); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(end, QStringLiteral("Fertig!"));
    QVERIFY(!buttonsAfter);

    const std::string mean = ReadBytes(session.env.Dir() / "mean.csv");
    QCOMPARE(QString::fromStdString(mean), meanCsv);
    QCOMPARE(mean, ReadBytes(session.env.Dir() / "cli-mean.csv"));
    const std::string rain = ReadBytes(session.env.Dir() / "rain.csv");
    QCOMPARE(QString::fromStdString(rain), QString::fromUtf8(kRainCsv));
    QCOMPARE(rain, ReadBytes(session.env.Dir() / "cli-rain.csv"));

    // Each of the two save requests must carry the same title, filter and default extension.
    QCOMPARE(session.requests.size(), std::size_t{2});
    for (const FileRequest& request : session.requests) {
      QCOMPARE(QString::fromStdString(request.title), QStringLiteral("KELMOS Data"));
      QCOMPARE(QString::fromStdString(request.filter), QStringLiteral("KELMOS files (*.CSV)|*.CSV"));
      QCOMPARE(QString::fromStdString(request.defaultExtension), QStringLiteral("CSV"));
    }
    QCOMPARE(boxes.Count(QStringLiteral("Checksummenfehler!")), checkByteMessages);
    for (const guitest::ShownBox& box : boxes.shown)
      if (box.text.contains(QStringLiteral("Checksummenfehler!"))) QCOMPARE(box.icon, QMessageBox::Critical);
    // The erase question comes once whether it is answered Yes or No. Its default button must be
    // No.
    QCOMPARE(boxes.Count(QStringLiteral("Soll die CF karte gelöscht werden?")), 1);
    for (const guitest::ShownBox& box : boxes.shown)
      if (box.question) QVERIFY2(box.noPreselected, "the erase question has No as its default");
    // The KELMOS folder is gone only after a Yes to the erase question.
    QCOMPARE(fs::exists(session.card / "KELMOS"), !erase);
    // The current station is taken from the card's "KARTE" header. The name is compared after
    // trimming its blanks.
    QCOMPARE(QString::fromStdString(TrimBlanks(session.env.app.current.station.Name())), QStringLiteral("KARTE"));
  }

  // "Schließen" while the card is converted stops after the record being converted, closes
  // the window and leaves the card alone: no erase question, no event file.
  void CloseDuringTheConversionStopsIt() {
    CardSession session;
    QVERIFY(session.written);
    session.env.app.workstation.cardDirectory = session.card.string();
    // `form` is set only after the dialog exists. The chooser runs only after OK, so the pointer
    // is valid by then.
    CardReaderDialog* form = nullptr;
    const FileChooser choose = session.Chooser();
    // Clicks Close during the first save request, then still returns mean.csv so that the record
    // being converted is written.
    const FileChooser closeWhileChoosing = [&](const FileRequest& request) {
      QTest::mouseClick(Child<QPushButton>(form, "cmdClose"), Qt::LeftButton);
      return choose(request);
    };
    CardReaderDialog dialog(nullptr, session.rt, session.env.app, closeWhileChoosing, std::vector<std::string>{});
    form = &dialog;
    guitest::BoxAnswerer boxes(true);
    bool closed = false;
    const int result = guitest::DriveModal(
        [&] {
          QTRY_VERIFY(dialog.window().state() == State::WaitingForCard);
          Click(&dialog, "cmdOK");
          closed = !dialog.isVisible();
        },
        [&] { return dialog.exec(); });
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(QString::fromStdString(ReadBytes(session.env.Dir() / "mean.csv")),
             QStringLiteral("KARTE    0007\r\n\"Datum\",\"Zeit\",\"Temp\"\r\n\"28.02.2031\",\"24:00:00\",9.3\r\n"));
    QCOMPARE(session.requests.size(), std::size_t{1});
    QVERIFY(boxes.shown.empty());
    QVERIFY(fs::exists(session.card / "KELMOS" / "KELMOS.CFG"));
    // The cancel request must be cleared again once the conversion has stopped.
    QVERIFY(!session.env.flags.CancelRequested);
  }

  // Without a card directory the window says where to choose one and OK closes it unread.
  void WithoutCardDirectoryOkClosesTheWindow() {
    CardSession session;
    QVERIFY(session.written);
    // Neither a card directory nor mounted media are given, so the window starts in NoDrive.
    // `written` is checked only to make sure the session set up correctly.
    CardReaderDialog dialog(nullptr, session.rt, session.env.app, session.Chooser(), std::vector<std::string>{});
    const int result = guitest::DriveModal(
        [&] {
          QTRY_VERIFY(Shown(&dialog, "cmdOK"));
          QVERIFY(dialog.window().state() == State::NoDrive);
          QCOMPARE(Info(&dialog), QString::fromUtf8(kChooseDirectory));
          QVERIFY(!Child<QComboBox>(&dialog, "cboCard")->isVisible());
          Click(&dialog, "cmdOK");
          QVERIFY(!dialog.isVisible());
        },
        [&] { return dialog.exec(); });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(session.requests.empty());
    QVERIFY(!fs::exists(session.env.Dir() / "mean.csv"));
    QCOMPARE(session.env.app.HelpContext, kCardReaderHelpContext);
  }

  // A directory without KELMOS/KELMOS.CFG: the message names it, only OK is left and closes.
  void DirectoryWithoutCardIsRefused() {
    // No `written` check is made here: the card is never used, and the empty directory has no
    // KELMOS/KELMOS.CFG.
    CardSession session;
    const fs::path empty = session.env.Dir() / "empty";
    fs::create_directories(empty);
    session.env.app.workstation.cardDirectory = empty.string();
    CardReaderDialog dialog(nullptr, session.rt, session.env.app, session.Chooser(), std::vector<std::string>{});
    bool closedByOk = false;
    guitest::DriveModal(
        [&] {
          QTRY_VERIFY(dialog.window().state() == State::WaitingForCard);
          Click(&dialog, "cmdOK");
          // After the OK the window has checked the directory and stays in CardChecked instead of
          // reading.
          QVERIFY(dialog.window().state() == State::CardChecked);
          QCOMPARE(Info(&dialog), QStringLiteral("Es wurde keine gültige Compact Flash Karte im Laufwerk: %1 gefunden!")
                                      .arg(Path(empty)));
          QVERIFY(Shown(&dialog, "cmdOK") && !Shown(&dialog, "cmdCancel"));
          Click(&dialog, "cmdOK");
          closedByOk = !dialog.isVisible();
        },
        [&] { return dialog.exec(); });
    QVERIFY(closedByOk);
    QVERIFY(session.requests.empty());
  }

  // Without a card directory the mounted media are offered; the one chosen is read in this
  // window, the workstation setting stays empty.
  void ChosenMountedMediumIsRead() {
    CardSession session;
    QVERIFY(session.written);
    // Two media are offered, the first of them nonexistent. Without a card directory, the combo
    // box is shown for choosing.
    CardReaderDialog dialog(nullptr, session.rt, session.env.app, session.Chooser(),
                            std::vector<std::string>{"/media/none", session.card.string()});
    guitest::BoxAnswerer boxes(false);
    QString end;
    guitest::DriveModal(
        [&] {
          auto* media = Child<QComboBox>(&dialog, "cboCard");
          QTRY_VERIFY(media->isVisible());
          QCOMPARE(media->count(), 2);
          QCOMPARE(media->itemText(1), Path(session.card));
          media->setCurrentIndex(1);
          // setCurrentIndex does not emit `activated`, which Qt sends only on user interaction, so
          // the test emits it by hand.
          emit media->activated(1);
          QVERIFY(dialog.window().state() == State::WaitingForCard);
          QCOMPARE(Info(&dialog), QString::fromUtf8(kInsertCard));
          Click(&dialog, "cmdOK");
          end = Info(&dialog);
        },
        [&] { return dialog.exec(); });
    QCOMPARE(end, QStringLiteral("Fertig!"));
    QCOMPARE(QString::fromStdString(ReadBytes(session.env.Dir() / "mean.csv")), QString::fromUtf8(kWholeMeanCsv));
    // The chosen medium is used for this window only and is not stored as the workstation's card
    // directory.
    QVERIFY(session.env.app.workstation.cardDirectory.empty());
  }

  // The records of station 7 with a dashed line before each download, station 9's left
  // out; "Statusfile löschen" asks and on Yes empties the list and removes SC.DAT.
  void StatusListAndItsClearing_data() {
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("Yes clears") << true;
    QTest::newRow("No keeps") << false;
  }
  void StatusListAndItsClearing() {
    QFETCH(bool, answerYes);
    guitest::GuiTestEnv env;
    QtFrontEnd ui;
    const Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
    // Only records with station number 7 are listed. The record of station 9 must be left out.
    env.app.current.station.SetStationNumber(7);
    // Any value works here. The test checks only that the status window leaves it unchanged.
    env.app.HelpContext = 4100;  // the list has no help topic of its own and keeps the last one
    constexpr double kMarch1 = 47908.0;  // 01.03.2031
    // Times are day numbers plus day fractions. For example, kMarch1 + 10.5 / 24 is 01.03.2031
    // 10:30, and kMarch1 + 1 + 8.0 / 24 is 02.03.2031 08:00.
    WriteStatusFile(env.Dir(), {{kMarch1 + 10.5 / 24, 7, 0x0001, 0, 1},
                                {kMarch1 + 11.0 / 24, 7, 0x0088, 0, 0},
                                {kMarch1 + 12.0 / 24, 9, 0x0002, 0, 1},
                                {kMarch1 + 1 + 8.0 / 24, 7, 0x0080, 1, 1}});
    const QString dashes(96, QLatin1Char('-'));
    // The dashed blocks stand before the first and the fourth record. The last line has no newline
    // after its trailing blanks.
    const QString expected = QStringLiteral("\n") + dashes + QStringLiteral("\n\n") +
                             QStringLiteral("0007  01.03.2031   10:30    POWER_ON     \n") +
                             QStringLiteral("0007  01.03.2031   11:00    RTC_DATETIME_CHANGED     "
                                            "MLB_REALTIME_DATATRANSFER_FAILED     \n") +
                             QStringLiteral("\n") + dashes + QStringLiteral("\n\n") +
                             QStringLiteral("0007  02.03.2031   08:00    -----     ");
    guitest::BoxAnswerer boxes(answerYes);
    QString listed, after;
    guitest::DriveModal(
        [&] {
          auto* form = QApplication::activeModalWidget();
          QVERIFY(form != nullptr);
          QCOMPARE(form->windowTitle(), QStringLiteral("Statuscode anzeigen"));
          auto* list = Child<QPlainTextEdit>(form, "txtStatus");
          QTRY_VERIFY(!list->toPlainText().isEmpty());
          listed = list->toPlainText();
          // The clearing question and its answer happen inside this click. `after` therefore shows
          // the list once the answer has been applied.
          Click(form, "cmdClear");
          after = list->toPlainText();
        },
        [&] { return RunStatusCodeWindow(nullptr, rt, env.app); });
    QCOMPARE(listed, expected);
    QCOMPARE(boxes.Count(QStringLiteral("Wollen Sie wirklich den Statusfile löschen?")), 1);
    QCOMPARE(after, answerYes ? QString() : expected);
    QCOMPARE(fs::exists(env.Dir() / "SC.DAT"), !answerYes);
    QCOMPARE(env.app.HelpContext, 4100);
  }

  // An SC.DAT that cannot be read (a folder in its place) is named as `kelmos status` names
  // it, not shown as an empty list.
  void UnreadableStatusFileIsNamed() {
    guitest::GuiTestEnv env;
    QtFrontEnd ui;
    const Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
    env.app.current.station.SetStationNumber(7);
    // A directory in SC.DAT's place makes the file exist but be unreadable.
    fs::create_directory(env.Dir() / "SC.DAT");
    guitest::BoxAnswerer boxes(false);
    // Starts non-empty, so the final isEmpty check proves the list was really read and found
    // empty.
    QString listed = QStringLiteral("not looked at");
    guitest::DriveModal(
        [&] {
          auto* form = QApplication::activeModalWidget();
          QVERIFY(form != nullptr);
          // Waits for exactly one box, the read error, before the list is read.
          QTRY_COMPARE(boxes.shown.size(), std::size_t{1});
          listed = Child<QPlainTextEdit>(form, "txtStatus")->toPlainText();
        },
        [&] { return RunStatusCodeWindow(nullptr, rt, env.app); });
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    // The message names the full path of SC.DAT, with the same wording as `kelmos status`.
    QCOMPARE(boxes.shown[0].text, QString::fromUtf8("Die Datei kann nicht gelesen werden: ") +
                                      QString::fromStdString((env.Dir() / "SC.DAT").string()));
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Critical);
    QVERIFY(listed.isEmpty());
  }

  // With another language than German the captions come from the language file; the
  // status list keeps its German texts.
  void CaptionsFromTheLanguageFile_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("card reader") << 0 << QStringLiteral("Kortlasare")
                                 << QStringLiteral("cmdCancel") << QStringLiteral("Avbryt");
    QTest::newRow("critical error") << 1 << QStringLiteral("Kritiskt fel")
                                    << QStringLiteral("cmdCancel") << QStringLiteral("Avbryt");
    QTest::newRow("last mean value") << 2 << QStringLiteral("Senaste medelvarde")
                                     << QStringLiteral("cmdClose") << QStringLiteral("Stang");
    QTest::newRow("status codes") << 3 << QStringLiteral("Statuscode anzeigen")
                                  << QStringLiteral("cmdClose") << QString::fromUtf8("Schließen");
  }
  void CaptionsFromTheLanguageFile() {
    QFETCH(int, window);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    guitest::GuiTestEnv env;
    env.OpenStore();
    // The language text has no section for the status window, so rows 0 to 2 take their titles and
    // buttons from it while row 3 keeps its German captions.
    env.UseLanguage("[MLREADCF]\nTitle=Kortlasare\nLabel1=Info:\n[MLCRITICALERROR]\nTitle=Kritiskt fel\n"
                    "[MLGETLASTMW]\nTitle=Senaste medelvarde\n[BUTTONS]\ncmdOK=OK\ncmdCancel=Avbryt\ncmdClose=Stang\n");
    QString shownTitle, shownCaption;
    guitest::DriveModal(
        [&] {
          QWidget* form = QApplication::activeModalWidget();
          QVERIFY(form != nullptr);
          shownTitle = form->windowTitle();
          // The QByteArray from toLatin1 lives until the end of this full expression, which covers
          // the lookup.
          auto* target = Child<QPushButton>(form, button.toLatin1().constData());
          QVERIFY(target != nullptr);
          shownCaption = target->text();
        },
        [&] { return kWindows[static_cast<std::size_t>(window)](nullptr, env.rt, env.app); });
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownCaption, caption);
  }
};

QTEST_MAIN(ReadoutWindowsTest)
#include "readout_windows_test.moc"
