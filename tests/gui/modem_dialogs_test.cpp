// MLMODEM and MLMODEMINIT driven through their widgets: choosing, typing a new definition,
// saving, reloading and deleting it, saving with an empty list, and the initialisation
// dialog's ports, speeds and refusals.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "gui_test_env.h"
#include "model/modem_record.h"
#include "modem/modem_dialog.h"
#include "modem/modem_init_dialog.h"
#include "shell/modem_dialogs.h"

using namespace kelmos;
using namespace kelmos::gui;

namespace {

// Builds a record from the defaults that Init_Modem sets, then changes only the name, the first
// command and the command pause. It puts the raw bytes into the modem file of the in-memory store,
// and each call adds one entry to the dialog's list.
void PutModem(test::MemoryStoreClient& client, const std::string& name, const std::string& init1, int commandPause) {
  ModemRecord modem;
  Init_Modem(modem);
  modem.SetName(name);
  modem.SetInitStrings(1, init1);
  modem.SetCommandPause(commandPause);
  client.Put(kModemFileName, modem.bytes);
}

// Keeps the order of the combo box, so the comparisons also check how the entries are sorted.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

QLineEdit* Edit(const QWidget* dialog, const char* name) { return dialog->findChild<QLineEdit*>(name); }
QPushButton* Button(const QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

// What the fields show: five commands, dial command, the two pauses.
QStringList Fields(const QWidget* dialog) {
  QStringList shown;
  for (const char* name : {"txtInit1", "txtInit2", "txtInit3", "txtInit4", "txtInit5", "txtDial",
                           "txtCommandPause", "txtDialPause"})
    shown << Edit(dialog, name)->text();
  return shown;
}

// The order is the one Fields uses: first command, four empty commands, dial command, command
// pause 1 and dial pause 30. The tests expect these values whenever no stored modem is selected.
const QStringList kDefaults = {"AT S0=0 &D2 X3 E0", "", "", "", "", "ATDT", "1", "30"};

// Reads back through the application's store instead of the dialog. For a deleted name the tests
// expect a record whose Name() is empty.
ModemRecord Stored(kelmos::guitest::GuiTestEnv& env, const std::string& name) {
  return LoadModemOrDefaults(*env.app.store, name);
}

// A modem on the far side of a pseudo-terminal: answers every command ending in CR with
// "<command> OK" and keeps what it received.
class PtyModem {
 public:
  // Opens the master side without making it the controlling terminal. If any of the three steps
  // fails, device stays empty and no thread starts, which the test catches by checking device.
  PtyModem() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    device = ptsname(master_);
    thread_ = std::thread([this] { Serve(); });
  }
  // The flag is set before the join, and Serve polls with a 20 ms timeout, so the loop sees it
  // within that time and the join returns.
  ~PtyModem() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) close(master_);
  }
  PtyModem(const PtyModem&) = delete;
  PtyModem& operator=(const PtyModem&) = delete;

  std::string device;
  std::string Received() const { return received_; }

 private:
  // Collects bytes until a CR arrives. Each complete command is answered with itself plus "
  // OK\r\n", and received_ keeps the command with its CR. Example: reading "ATZ\rAT" replies "ATZ
  // OK\r\n", adds "ATZ\r" to received_ and keeps "AT" pending. A failed write ends the thread.
  void Serve() {
    std::string pending;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      // A timeout or an event without input goes back to check stop_.
      if (poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0) continue;
      char buffer[256];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) continue;
      pending.append(buffer, static_cast<std::size_t>(got));
      // The loop repeats because one read can hold several commands.
      for (auto cr = pending.find('\r'); cr != std::string::npos; cr = pending.find('\r')) {
        const std::string reply = pending.substr(0, cr) + " OK\r\n";
        received_ += pending.substr(0, cr + 1);
        pending.erase(0, cr + 1);
        if (write(master_, reply.data(), reply.size()) < 0) return;
      }
    }
  }

  int master_;
  std::atomic<bool> stop_{false};
  std::string received_;  // read by the test only after the run
  std::thread thread_;
};

// Answers every question Yes and runs a hook while the box is open, as a user clicking in
// the window behind a message box would.
class HookedFrontEnd final : public FrontEnd {
 public:
  // Records the text, then runs the hook once. The hook is moved out and cleared before it runs,
  // so a box opened from inside it does not run it again. A box with only Ok is answered Ok; every
  // other box is answered Yes.
  MsgAnswer ShowMessage(const MessageRequest& request) override {
    texts.push_back(request.text);
    if (whileOpen) {
      auto hook = std::move(whileOpen);
      whileOpen = nullptr;
      hook();
    }
    return request.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
  }
  std::function<void()> whileOpen;
  std::vector<std::string> texts;
};

}  // namespace

class ModemDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // Each case gets a fresh environment with two stored modems. "gsm-box" selects "GSM-Box" at
  // index 1, so the match ignores case. An empty or unknown name leaves no selection and shows
  // kDefaults.
  void opensOnTheWorkstationModemOrTheDefaults() {
    const struct {
      const char* workstationModem;
      int selected;
      QStringList fields;
    } cases[] = {{"gsm-box", 1, {"AT+CPIN?", "", "", "", "", "ATDT", "3", "30"}},
                 {"", -1, kDefaults},
                 {"Gone", -1, kDefaults}};
    for (const auto& c : cases) {
      guitest::GuiTestEnv env;
      auto& client = env.OpenStore();
      PutModem(client, "Alpha", "ATZ", 2);
      PutModem(client, "GSM-Box", "AT+CPIN?", 3);
      QVERIFY(env.app.workstation.record.SetCurrentModemName(c.workstationModem));
      ModemDialog dialog(nullptr, env.rt, env.app);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Modemeinstellungen"));
      // Constructing the dialog alone sets the help context to 1500.
      QCOMPARE(env.app.HelpContext, 1500);
      auto* list = dialog.findChild<QComboBox*>("cboModem");
      QCOMPARE(Items(list), QStringList({"Alpha", "GSM-Box"}));
      QCOMPARE(list->currentIndex(), c.selected);
      QCOMPARE(Fields(&dialog), c.fields);
      // Choosing another entry shows it.
      list->setCurrentIndex(0);
      QCOMPARE(Fields(&dialog), QStringList({"ATZ", "", "", "", "", "ATDT", "2", "30"}));
    }
  }

  void newDefinitionIsSavedReloadedAndDeleted() {
    guitest::GuiTestEnv env;
    auto& client = env.OpenStore();
    PutModem(client, "Alpha", "ATZ", 2);
    QVERIFY(env.app.workstation.record.SetCurrentModemName("Alpha"));
    {
      ModemDialog dialog(nullptr, env.rt, env.app);
      dialog.show();
      auto* list = dialog.findChild<QComboBox*>("cboModem");
      auto* name = Edit(&dialog, "txtName");
      auto* newLabel = dialog.findChild<QLabel*>("Label6");
      // The dialog starts in list mode: the combo box is shown, and the name field and the "Neu"
      // label are hidden.
      QVERIFY(list->isVisible() && !name->isVisible() && !newLabel->isVisible());
      // Return in a field does not close the dialog.
      QTest::keyClick(Edit(&dialog, "txtDial"), Qt::Key_Return);
      QVERIFY(dialog.isVisible());

      QTest::mouseClick(Button(&dialog, "cmdNew"), Qt::LeftButton);
      // cmdNew switches to new mode: the list is replaced by an empty, enabled name field, and the
      // fields are reset to kDefaults.
      QVERIFY(!list->isVisible() && name->isVisible() && name->isEnabled() && newLabel->isVisible());
      QCOMPARE(newLabel->text(), QStringLiteral("Neu"));
      QVERIFY(newLabel->font().bold());
      QCOMPARE(name->text(), QString());
      QCOMPARE(Fields(&dialog), kDefaults);
      QCOMPARE(name->maxLength(), 40);
      QCOMPARE(Edit(&dialog, "txtCommandPause")->maxLength(), 2);

      // The name is saved as "Büro", so the surrounding spaces are trimmed.
      name->insert(QString::fromUtf8(" Büro "));  // keyClicks types ASCII only
      Edit(&dialog, "txtInit1")->clear();
      QTest::keyClicks(Edit(&dialog, "txtInit1"), "AT&F");
      QTest::keyClicks(Edit(&dialog, "txtInit3"), "ATE0");
      Edit(&dialog, "txtCommandPause")->clear();
      // Only the 7 is accepted, and it comes back from the store as command pause 7.
      QTest::keyClicks(Edit(&dialog, "txtCommandPause"), "x7");  // digits only
      Edit(&dialog, "txtDialPause")->clear();                    // empty: stored as 0
      // A successful save returns 1, goes back to list mode, selects the new entry and makes it
      // the current modem, without any message box.
      QCOMPARE(dialog.SaveModem(), 1);

      QVERIFY(list->isVisible() && !name->isVisible() && !newLabel->isVisible());
      QCOMPARE(Items(list), QStringList({"Alpha", QString::fromUtf8("Büro")}));
      QCOMPARE(list->currentText(), QString::fromUtf8("Büro"));
      QCOMPARE(env.app.current.modem.Name(), std::string("Büro"));
      QVERIFY(env.ui.messages.empty());
      const ModemRecord stored = Stored(env, "Büro");
      QCOMPARE(stored.Name(), std::string("Büro"));
      QCOMPARE(stored.InitStrings(1), std::string("AT&F"));
      QCOMPARE(stored.InitStrings(3), std::string("ATE0"));
      QCOMPARE(stored.CommandPause(), 7);
      QCOMPARE(stored.DialPause(), 0);
      QCOMPARE(stored.DialPrefix(), std::string("ATDT"));

      // The same name again in new mode is refused.
      QTest::mouseClick(Button(&dialog, "cmdNew"), Qt::LeftButton);
      name->setText(QStringLiteral("Alpha"));
      // A duplicate name returns 0 with exactly one message, and the dialog stays in new mode.
      QCOMPARE(dialog.SaveModem(), 0);
      QCOMPARE(env.ui.messages.size(), std::size_t{1});
      QCOMPARE(env.ui.messages[0].text, std::string("Ein Modem mit diesem Namen existiert bereits!\r\n"));
      QVERIFY(name->isVisible());
      // "Neu" again leaves new mode; the fields keep what they show.
      Edit(&dialog, "txtDial")->setText(QStringLiteral("ATDP"));
      QTest::mouseClick(Button(&dialog, "cmdNew"), Qt::LeftButton);
      QVERIFY(list->isVisible() && !name->isVisible() && !newLabel->isVisible());
      QCOMPARE(Edit(&dialog, "txtDial")->text(), QStringLiteral("ATDP"));
    }
    {
      // Reopened on the saved definition.
      QVERIFY(env.app.workstation.record.SetCurrentModemName("Büro"));
      ModemDialog dialog(nullptr, env.rt, env.app);
      // Commands 2, 4 and 5 come back empty, and the cleared dial pause comes back as 0.
      QCOMPARE(Fields(&dialog), QStringList({"AT&F", "", "ATE0", "", "", "ATDT", "7", "0"}));

      // Answered No, nothing goes; answered Yes, the list loses it and the defaults show.
      env.ui.messages.clear();
      // env.ui.answers supplies the answers of the next message boxes in turn.
      env.ui.answers = {MsgAnswer::No};
      QTest::mouseClick(Button(&dialog, "cmdErase"), Qt::LeftButton);
      QCOMPARE(Items(dialog.findChild<QComboBox*>("cboModem")), QStringList({"Alpha", QString::fromUtf8("Büro")}));
      env.ui.answers = {MsgAnswer::Yes};
      QTest::mouseClick(Button(&dialog, "cmdErase"), Qt::LeftButton);
      // Both clicks asked the question, so the second message is the confirmation for the deletion
      // that was carried out.
      QCOMPARE(env.ui.messages.size(), std::size_t{2});
      QCOMPARE(env.ui.messages[1].text, std::string("Wollen Sie das Modem wirklich löschen?\r\n"));
      auto* list = dialog.findChild<QComboBox*>("cboModem");
      QCOMPARE(Items(list), QStringList({"Alpha"}));
      // After a deletion nothing is selected, and the store no longer returns the name.
      QCOMPARE(list->currentIndex(), -1);
      QCOMPARE(Fields(&dialog), kDefaults);
      QCOMPARE(Stored(env, "Büro").Name(), std::string());
    }
  }

  // On an empty store, a save in list mode returns 0 and writes nothing, and cmdConfig then does
  // not call the opener. Once a name has been typed in new mode, cmdConfig saves first, storing
  // one record and setting the current modem, and only then calls the opener.
  void configurationSavesFirstAndOpensTheInitialisationOnlyAfterASave() {
    guitest::GuiTestEnv env;
    auto& client = env.OpenStore();
    {
      ModemDialog dialog(nullptr, env.rt, env.app);
      int opened = 0;
      // Replaces the opener so no real initialisation dialog opens; the counter records each call.
      dialog.SetInitOpener([&](QWidget*) { ++opened; });
      QCOMPARE(dialog.SaveModem(), 0);  // list mode, empty list
      QTest::mouseClick(Button(&dialog, "cmdConfig"), Qt::LeftButton);
      QCOMPARE(opened, 0);
      QVERIFY(client.FileNamed(kModemFileName).records.empty());
      // A later save acts normally.
      QTest::mouseClick(Button(&dialog, "cmdNew"), Qt::LeftButton);
      QTest::keyClicks(Edit(&dialog, "txtName"), "GSM 1");
      QTest::mouseClick(Button(&dialog, "cmdConfig"), Qt::LeftButton);
      QCOMPARE(opened, 1);
      QCOMPARE(env.app.current.modem.Name(), std::string("GSM 1"));
      QCOMPARE(client.FileNamed(kModemFileName).records.size(), std::size_t{1});
    }
  }

  // PortCount is 1, yet both table entries are listed, so entry 0 (TCP) is not counted in it.
  // Constructing the dialog clears LinkBusy and CancelRequested, sets help context 1510 and
  // preselects 19200 baud.
  void initialisationOffersThePortsAndRefusesWithoutAPort() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    env.app.current.modem.SetName("Box");
    env.app.current.modem.SetInitStrings(1, "ATZ");
    env.flags.LinkBusy = true;
    env.flags.CancelRequested = true;
    kelmos::PortList ports;
    ports.PortTable[0] = {0, "", kTcpPortText};
    ports.PortTable[1] = {4, "/nonexistent/ttyX", "COM4"};
    ports.PortCount = 1;
    ModemInitDialog dialog(nullptr, env.rt, env.app, ports);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Modem initialisieren"));
    QCOMPARE(env.app.HelpContext, 1510);
    QVERIFY(!env.flags.LinkBusy);
    QVERIFY(!env.flags.CancelRequested);
    auto* portList = dialog.findChild<QComboBox*>("cboPort");
    auto* baudList = dialog.findChild<QComboBox*>("cboBaud");
    QCOMPARE(Items(portList), QStringList({"TCP/IP Communication via Port Server", "COM4"}));
    QCOMPARE(portList->currentIndex(), 0);
    QCOMPARE(Items(baudList), QStringList({"9600", "19200", "38400"}));
    QCOMPARE(baudList->currentText(), QStringLiteral("19200"));
    QCOMPARE(Button(&dialog, "cmdInit")->text(), QStringLiteral("Initialiseren"));
    auto* answer = dialog.findChild<QPlainTextEdit*>("txtAnswer");
    QVERIFY(answer->isReadOnly());

    // No: nothing; Yes on the TCP entry or on a port that does not open: the port error.
    const std::string question =
        "Schließen Sie das zu initialisierende Modem an den ausgewählten COM-Port an.\r\nWollen Sie fortfahren?\r\n";
    const struct {
      int port;
      MsgAnswer answer;
      std::size_t messages;
    } cases[] = {{0, MsgAnswer::No, 1}, {0, MsgAnswer::Yes, 2}, {1, MsgAnswer::Yes, 2}};
    for (const auto& c : cases) {
      env.ui.messages.clear();
      env.ui.answers = {c.answer};
      portList->setCurrentIndex(c.port);
      QTest::mouseClick(Button(&dialog, "cmdInit"), Qt::LeftButton);
      QCOMPARE(env.ui.messages.size(), c.messages);
      QCOMPARE(env.ui.messages[0].text, question);
      if (c.messages == 2) QCOMPARE(env.ui.messages[1].text, ComPortErrorText(env.app.language));
      QCOMPARE(answer->toPlainText(), QString());
      QVERIFY(!env.flags.LinkBusy);
    }
    // Idle, "Schließen" closes the dialog.
    dialog.show();
    QTest::mouseClick(Button(&dialog, "cmdClose"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
  }

  // While the first deletion question is open, the hook tries a save, "Neu" and a second
  // "Löschen". The save returns 0 and the other two do nothing. After the Yes, Alpha is deleted
  // and Beta remains.
  void buttonsClickedWhileAHandlerRunsDoNothing() {
    guitest::GuiTestEnv env;
    auto& client = env.OpenStore();
    PutModem(client, "Alpha", "ATZ", 2);
    PutModem(client, "Beta", "ATZ", 2);
    HookedFrontEnd ui;
    // Same environment, but messages go to the hooked front end instead of env.ui.
    Runtime rt{env.clock, ui, env.flags, env.debug, env.serial, env.tcp};
    QVERIFY(env.app.workstation.record.SetCurrentModemName("Alpha"));
    ModemDialog dialog(nullptr, rt, env.app);
    dialog.show();
    auto* name = Edit(&dialog, "txtName");
    int saveResult = -1;
    ui.whileOpen = [&] {
      saveResult = dialog.SaveModem();
      QTest::mouseClick(Button(&dialog, "cmdNew"), Qt::LeftButton);
      QTest::mouseClick(Button(&dialog, "cmdErase"), Qt::LeftButton);
    };
    QTest::mouseClick(Button(&dialog, "cmdErase"), Qt::LeftButton);
    QCOMPARE(saveResult, 0);
    QVERIFY(!name->isVisible());                 // "Neu" did nothing
    QCOMPARE(ui.texts.size(), std::size_t{1});   // the second "Löschen" asked nothing
    QCOMPARE(Items(dialog.findChild<QComboBox*>("cboModem")), QStringList({"Beta"}));
    // Afterwards the buttons act again.
    QTest::mouseClick(Button(&dialog, "cmdNew"), Qt::LeftButton);
    QVERIFY(name->isVisible());
    name->setText(QStringLiteral("Gamma"));
    QCOMPARE(dialog.SaveModem(), 1);
    QCOMPARE(Items(dialog.findChild<QComboBox*>("cboModem")), QStringList({"Beta", "Gamma"}));
  }

  // Only "ATZ\r" reaches the modem: the empty first command is skipped and the spaces around ATZ
  // are trimmed. The pane first shows the reply, then is replaced by "Fertig!". The command label
  // is emptied, and the confirmation is the only message.
  void initialisationSendsTheCommandsAndShowsTheAnswers() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    PtyModem modem;
    QVERIFY(!modem.device.empty());
    env.app.current.modem.SetName("Box");
    env.app.current.modem.SetInitStrings(1, "");
    env.app.current.modem.SetInitStrings(2, "  ATZ ");
    kelmos::PortList ports;
    ports.PortTable[0] = {0, "", kTcpPortText};
    ports.PortTable[1] = {7, modem.device, "COM7"};
    ports.PortCount = 1;
    ModemInitDialog dialog(nullptr, env.rt, env.app, ports);
    auto* answer = dialog.findChild<QPlainTextEdit*>("txtAnswer");
    QStringList answers;
    // Records every state of the pane, so the intermediate reply is checked as well as the final
    // text.
    connect(answer, &QPlainTextEdit::textChanged, this, [&] { answers << answer->toPlainText(); });
    // Index 1 is COM7, the pseudo-terminal.
    dialog.findChild<QComboBox*>("cboPort")->setCurrentIndex(1);
    env.ui.answers = {MsgAnswer::Yes};
    QTest::mouseClick(Button(&dialog, "cmdInit"), Qt::LeftButton);
    QCOMPARE(modem.Received(), std::string("ATZ\r"));
    // The answer's CR LF shows as one line break.
    QCOMPARE(answers, QStringList({"ATZ OK\n", "Fertig!"}));
    QCOMPARE(dialog.findChild<QLabel*>("lblCommand")->text(), QString());
    QVERIFY(!env.flags.LinkBusy);
    QVERIFY(env.ui.pumps > 0);  // the waits kept the window alive
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
  }
};

QTEST_MAIN(ModemDialogsTest)
#include "modem_dialogs_test.moc"
