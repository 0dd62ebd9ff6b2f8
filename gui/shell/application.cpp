/*
 * Builds and runs the program's frame. Start takes the single-instance lock, builds the main
 * window, opens the record session, registers the menu commands, then starts the timers and shows
 * the window; a failure before the window is shown ends with exit code 1. End is the one exit
 * path: guarded by ended_, it stops every timer, closes the session, closes the window, releases
 * the lock and emits ended. A pending language choice greys the menu and is handled by
 * LanguageCheck, which either single-shot timer runs; it shows the language dialog and then ends
 * the program.
 */
#include "shell/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "shell/commands.h"
#include "shell/master_password.h"
#include "shell/language_dialog.h"
#include "shell/master_mode_dialog.h"
#include "shell/menu_table.h"
#include "shell/shell_texts.h"
#include "shell/startup.h"
#include "store/record_store.h"

namespace kelmos::gui {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

MessageRequest Message(std::string_view text, MsgIcon icon) {
  MessageRequest request;
  request.caption = std::string(kMessageCaption);
  request.text = std::string(text);
  request.icon = icon;
  return request;
}

}  // namespace

Application::Application(StartOptions options, HelpFunctions help, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      help_(std::move(help)),
      runtime_(options_.dataDir),
      app_(options_.dataDir, options_.languageDir) {
  // The runtime is given the address of app_'s language, not a copy, so a later language change in
  // app_ is what it sees.
  runtime_.SetLanguage(&app_.language);
  keepAlive_.setInterval(kKeepAliveMs);
  startLanguage_.setSingleShot(true);
  startLanguage_.setInterval(kStartLanguageCheckMs);
  commandLanguage_.setSingleShot(true);
  commandLanguage_.setInterval(kCommandLanguageCheckMs);
  connect(&keepAlive_, &QTimer::timeout, this, [this] {
    // Fires every 60000 ms once started; it pings only while a record store is open.
    if (app_.store != nullptr) TDS_Ping(*app_.store);
  });
  connect(&startLanguage_, &QTimer::timeout, this, &Application::LanguageCheck);
  connect(&commandLanguage_, &QTimer::timeout, this, &Application::LanguageCheck);
}

Application::~Application() {
  // The filter was installed on the whole application in BuildWindow and must go before this
  // object does.
  qApp->removeEventFilter(this);
  CloseSession(app_);
}

bool Application::Start() {
  if (!instance_.Acquire(options_.lockFile)) {
    runtime_.ui().ShowMessage(Message(kPrevInstanceText, MsgIcon::None));
    // The window does not exist yet here; End checks window_ for null before closing it.
    End(1);
    return false;
  }
  BuildWindow();
  app_.MainTitle = MainCaption();
  SessionSetup setup;
  setup.arguments = options_.arguments;
  setup.serverEnv = options_.serverEnv;
  setup.makeClient = options_.makeClient;
  if (!OpenSession(rt(), app_, setup, options_.dataDir)) {
    End(1);
    return false;
  }
  // Commands are registered only after the session opened; MasterModeOn later asks HasCommand for
  // the master items.
  RegisterCommands(*this);
  SetUpWindowAfterSession();
  if (options_.demoLogger) AddDemoStation(rt(), app_, *options_.demoLogger, options_.dataDir);
  StartTimers();
  window_->show();
  return true;
}

void Application::BuildWindow() {
  window_ = std::make_unique<MainWindow>();
  window_->setWindowTitle(Text(MainCaption()));
  runtime_.ui().SetOwner(window_.get());
  runtime_.ui().SetStationLabelSink([this](const QString& text, const QColor& foreground, const QColor& background) {
    window_->SetStationLabel(text, foreground, background);
  });
  connect(window_.get(), &MainWindow::masterKeyPressed, this, &Application::RevealMasterMode);
  connect(window_.get(), &MainWindow::closeRequested, this, [this] { End(0); });
  qApp->installEventFilter(this);
}

void Application::SetUpWindowAfterSession() {
  window_->LocaliseMenu(app_.language);
  app_.HelpContext = 1;
  window_->setWindowTitle(Text(app_.MainTitle));
  // These three items start hidden and greyed; RevealMasterMode and MasterModeOn are the only
  // places here that change them.
  for (const int id : {menu_id::kMasterMode, menu_id::kStatusCodes, menu_id::kIdentity})
    window_->SetItem(id, Text(kHiddenItemCaption), false);
  // A language choice that is due ends the program: no form may be opened before it.
  window_->menuBar()->setEnabled(!app_.LanguageChoicePending);
}

void Application::StartTimers() {
  // The keep-alive matters only to a record server's connection.
  if (app_.LanMode()) keepAlive_.start();
  // The start check is single-shot and fires once, 1000 ms after the window was set up.
  startLanguage_.start();
}

void Application::LanguageCheck() {
  // A timer that fires after End, or when no choice is due, does nothing.
  if (ended_ || !app_.LanguageChoicePending) return;
  {
    LanguageDialog dialog(window_.get(), app_.language, rt().debug);
    dialog.exec();
  }
  runtime_.ui().ShowMessage(Message(kLanguageRestartNotice, MsgIcon::Information));
  End(0);
}

void Application::LanguageCommand() {
  app_.LanguageChoicePending = true;
  window_->menuBar()->setEnabled(false);
  // LanguageCheck runs 100 ms later from the event loop, not inside the menu command itself.
  commandLanguage_.start();
}

void Application::ExitCommand() { End(0); }

void Application::RevealMasterMode() {
  // The master key only shows the "Master-Modus" item; master mode itself stays off until the
  // password matches.
  app_.MasterMode = false;
  window_->setWindowTitle(Text(app_.MainTitle));
  window_->SetItem(menu_id::kMasterMode, QStringLiteral("Master-Modus"), true);
  // Leaving master mode takes its items away again.
  window_->SetItem(menu_id::kStatusCodes, Text(kHiddenItemCaption), false);
  window_->SetItem(menu_id::kIdentity, Text(kHiddenItemCaption), false);
}

void Application::MasterModeCommand() {
  std::string typed;
  {
    MasterModeDialog dialog(window_.get());
    if (dialog.exec() != QDialog::Accepted) return;
    typed = dialog.typed();
  }
  const MasterCheckResult check = CheckMasterPassword(options_.dataDir, typed);
  if (check.verdict == MasterCheck::Match) {
    MasterModeOn();
    return;
  }
  // Only a damaged password file is logged; every verdict other than Match is reported to the user
  // as a wrong password.
  if (check.verdict == MasterCheck::Damaged) rt().debug.Line(check.problem);
  app_.MasterMode = false;
  runtime_.ui().ShowMessage(Message(kInvalidPasswordText, MsgIcon::Stop));
}

void Application::MasterModeOn() {
  app_.MasterMode = true;
  window_->setWindowTitle(Text(app_.MainTitle) + Text(kMasterModeTitleSuffix));
  // An item whose form is not built yet gets its text but stays greyed.
  window_->SetItem(menu_id::kStatusCodes, QStringLiteral("Status-Codes"), window_->HasCommand(menu_id::kStatusCodes));
  window_->SetItem(menu_id::kIdentity, QStringLiteral("Identität"), window_->HasCommand(menu_id::kIdentity));
}

void Application::ShowHelpContents() {
  if (help_.contents) help_.contents(window_.get(), app_);
}

void Application::ShowContextHelp() {
  if (!help_.context) return;
  // Help is owned by the open modal dialog if any, else the active window, else the main window.
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) owner = QApplication::activeWindow();
  if (owner == nullptr) owner = window_.get();
  help_.context(owner, app_, app_.HelpContext);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (!ended_ && window_ != nullptr && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Unmodified F1 on any widget is consumed here and never reaches that widget; Shift+F1 and the
    // like pass on.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
      ShowContextHelp();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void Application::End(int exitCode) {
  // Only the first call counts: its exit code is kept, and the closeRequested signal that
  // window_->close() may trigger returns here at once.
  if (ended_) return;
  ended_ = true;
  exitCode_ = exitCode;
  keepAlive_.stop();
  startLanguage_.stop();
  commandLanguage_.stop();
  // The record files are closed on every way out, the close box included.
  CloseSession(app_);
  if (window_ != nullptr) window_->close();
  instance_.Release();
  emit ended(exitCode);
}

}  // namespace kelmos::gui
