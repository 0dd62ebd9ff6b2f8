/*
 * Finds help pages on disk and shows them in one help window per owner. HelpPagePath and
 * HelpContentsPath pick a file under the program's help directory, falling back to the German
 * folder and then to the contents page. Show reuses the parent's HelpWindow found by
 * FindHelpWindow or creates one, then loads the page. A window made without an owner stores itself
 * in a process-wide QPointer, so parentless requests reuse it until it is deleted on close.
 * InstallContextHelp binds F1 so the help context is read from AppState when the key is pressed.
 */
#include "ui/help_window.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

#include "shell/app_state.h"
#include "shell/data_paths.h"
#include "ui/form_text.h"

namespace kelmos::gui {
namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& path) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path count as no file instead of
  // throwing.
  return fs::is_regular_file(path, error);
}

fs::path LanguageFolder(const fs::path& helpDir, const std::string& language) {
  std::error_code error;
  // Only a non-empty name that IsBareLanguageName accepts and whose folder exists is used; any
  // other name falls back to the German folder, which is not itself checked.
  if (!language.empty() && kelmos::IsBareLanguageName(language) && fs::is_directory(helpDir / language, error)) {
    return helpDir / language;
  }
  return helpDir / kGermanHelpLanguage;
}

fs::path PageFile(int id) { return fs::path(std::to_string(id) + ".html"); }

// The help pages of the installed program, or of the source tree in a development build.
fs::path ProgramHelpDirectory() {
  const fs::path installed = InstalledDataDirectory(fs::path(ToUtf8(QCoreApplication::applicationDirPath())));
  return installed.empty() ? fs::path(KELMOS_SOURCE_DIR) / "help" : installed / "help";
}

std::string LanguageOf(const kelmos::AppState& app) {
  return app.language.IsGerman() ? std::string(kGermanHelpLanguage) : app.language.Current();
}

void Show(QWidget* parent, const fs::path& page) {
  HelpWindow* window = FindHelpWindow(parent);
  if (window == nullptr) window = new HelpWindow(parent);
  window->ShowPage(page);
  window->show();
  window->raise();
  window->activateWindow();
}

// A help window without an owner: the one shown for a request without a parent.
QPointer<HelpWindow>& UnownedHelpWindow() {
  static QPointer<HelpWindow> window;
  return window;
}

}  // namespace

fs::path HelpPagePath(const fs::path& helpDir, const std::string& language, int helpContext) {
  const fs::path folder = LanguageFolder(helpDir, language);
  // Example: context 1234 tries 1234.html, then 1200.html (integer division, then multiplication),
  // then index.html; the first existing file wins.
  for (const fs::path& candidate : {folder / PageFile(helpContext), folder / PageFile(helpContext / 100 * 100),
                                    folder / kHelpContentsPage}) {
    if (IsFile(candidate)) return candidate;
  }
  return {};
}

fs::path HelpContentsPath(const fs::path& helpDir, const std::string& language) {
  const fs::path page = LanguageFolder(helpDir, language) / kHelpContentsPage;
  return IsFile(page) ? page : fs::path{};
}

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  // The window is deleted when closed, so FindHelpWindow stops finding it and the next request
  // builds a new one; for the unowned window the QPointer turns null.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("KELMOS-Commander"));
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  browser_->setOpenLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 520);
  // Links followed inside the browser also update page_ and the title, so Page() reports the page
  // actually on screen.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    page_ = fs::path(ToUtf8(url.toLocalFile()));
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("KELMOS-Commander") : title);
  });
  if (owner == nullptr) UnownedHelpWindow() = this;
}

void HelpWindow::ShowPage(const fs::path& page) {
  if (page.empty()) {
    page_.clear();
    browser_->setHtml(QStringLiteral("<p>Keine Hilfeseiten gefunden. / No help pages found.</p>"));
    return;
  }
  browser_->setSource(QUrl::fromLocalFile(ToQString(page.string())));
}

HelpWindow* FindHelpWindow(QWidget* parent) {
  if (parent == nullptr) return UnownedHelpWindow().data();
  return parent->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void ShowContextHelp(QWidget* parent, const kelmos::AppState& app, int helpContext) {
  Show(parent, HelpPagePath(ProgramHelpDirectory(), LanguageOf(app), helpContext));
}

void ShowHelpContents(QWidget* parent, const kelmos::AppState& app) {
  Show(parent, HelpContentsPath(ProgramHelpDirectory(), LanguageOf(app)));
}

void InstallContextHelp(QWidget* form, const kelmos::AppState& app) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), form);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, form,
                   [form, &app] { ShowContextHelp(form, app, app.HelpContext); });
}

}  // namespace kelmos::gui
