#pragma once
// Context help: HTML pages per language, help/<LANGUAGE>/<context id>.html with a contents
// page index.html, shown in a help window beside the form that asked for them. F1 in the
// main window and in every form shows the page of the help context of the form opened last.
#include <QWidget>
#include <filesystem>
#include <string>

class QTextBrowser;

namespace kelmos {
struct AppState;
}

namespace kelmos::gui {

inline constexpr const char* kHelpContentsPage = "index.html";
inline constexpr const char* kGermanHelpLanguage = "DEUTSCH";

// The page for a context in a language's folder: <id>.html, else the page of the form the
// context belongs to (the id rounded down to its hundred: the station editor's pages and
// sub-dialogs), else the contents page. A language without a folder of pages, or with a
// name that is not a bare name, gets the German pages. Empty when no page exists at all.
std::filesystem::path HelpPagePath(const std::filesystem::path& helpDir, const std::string& language,
                                   int helpContext);
std::filesystem::path HelpContentsPath(const std::filesystem::path& helpDir, const std::string& language);

// The help window: one per owner window, reused by the next request and closed with its owner.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* owner);
  void ShowPage(const std::filesystem::path& page);
  QTextBrowser* Browser() const { return browser_; }
  // The page shown, empty when none.
  std::filesystem::path Page() const { return page_; }

 private:
  QTextBrowser* browser_;
  std::filesystem::path page_;
};

// Shows the page of helpContext in the help window of parent (created when needed).
void ShowContextHelp(QWidget* parent, const kelmos::AppState& app, int helpContext);
// Shows the contents page (the menu command "Hilfe").
void ShowHelpContents(QWidget* parent, const kelmos::AppState& app);
// F1 in form shows the help of app.HelpContext as it stands when the key is pressed.
void InstallContextHelp(QWidget* form, const kelmos::AppState& app);
// The help window that belongs to parent (null for none).
HelpWindow* FindHelpWindow(QWidget* parent);

}  // namespace kelmos::gui
