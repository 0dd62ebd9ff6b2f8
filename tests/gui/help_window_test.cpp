// Context help: a page for every topic in both languages, the fall-backs, and F1 in a form.
#include <QTextBrowser>
#include <QtTest>
#include <fstream>

#include "gui_test_env.h"
#include "shell/csv_dialog.h"
#include "shell/workstation_dialog.h"
#include "ui/help_window.h"

using namespace kelmos;
using namespace kelmos::gui;
namespace fs = std::filesystem;

namespace {

// The topics that must have a page in both languages: 23 numbers, so 46 pages in all.
const int kTopics[] = {1,    1000, 1100, 1101, 1102, 1103, 1104, 1110, 1120, 1200, 1400, 1500,
                       1510, 2000, 2100, 2200, 2300, 3000, 4000, 4100, 4200, 4300, 4400};

// KELMOS_SOURCE_DIR comes from the build, so the pages are checked in the source tree.
fs::path SourceHelp() { return fs::path(KELMOS_SOURCE_DIR) / "help"; }

// Makes a page path relative to the help directory with '/' separators, e.g.
// ".../help/ENGLISH/1000.html" becomes "ENGLISH/1000.html".
std::string Relative(const fs::path& page) { return page.lexically_relative(SourceHelp()).generic_string(); }

// Reads the whole file as bytes; a missing file yields an empty string, so the text checks fail
// instead of crashing.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void everyTopicHasAPageInBothLanguages() {
    for (const char* language : {"DEUTSCH", "ENGLISH"}) {
      for (int topic : kTopics) {
        const fs::path page = SourceHelp() / language / (std::to_string(topic) + ".html");
        QVERIFY2(fs::is_regular_file(page), page.c_str());
        const std::string text = Slurp(page);
        QVERIFY2(text.find("<title>") != std::string::npos && text.find("<h1>") != std::string::npos, page.c_str());
        // Every page leads back to the contents, and the contents page names it.
        QVERIFY2(text.find("href=\"index.html\"") != std::string::npos, page.c_str());
        // The contents page of the language must link to this topic's page.
        const std::string contents = Slurp(SourceHelp() / language / "index.html");
        QVERIFY2(contents.find("href=\"" + std::to_string(topic) + ".html\"") != std::string::npos, page.c_str());
      }
    }
  }

  // The fall-backs: a language with no pages uses DEUTSCH, a topic with no page of its own uses
  // its hundred (1105 and 1199 give 1100), an unknown topic gives the contents page, and a
  // language that is not a bare name, such as "../ENGLISH", is not used.
  void pageChoiceAndItsFallBacks_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("page");
    QTest::newRow("german topic") << "DEUTSCH" << 1000 << "DEUTSCH/1000.html";
    QTest::newRow("english topic") << "ENGLISH" << 4300 << "ENGLISH/4300.html";
    QTest::newRow("language without pages") << "FRANCAIS" << 2200 << "DEUTSCH/2200.html";
    QTest::newRow("station editor page") << "ENGLISH" << 1103 << "ENGLISH/1103.html";
    QTest::newRow("virtual sensor dialog") << "DEUTSCH" << 1120 << "DEUTSCH/1120.html";
    QTest::newRow("vector partner dialog, language without pages") << "FRANCAIS" << 1110 << "DEUTSCH/1110.html";
    QTest::newRow("context without a page of its own") << "ENGLISH" << 1105 << "ENGLISH/1100.html";
    QTest::newRow("german context without a page") << "DEUTSCH" << 1199 << "DEUTSCH/1100.html";
    QTest::newRow("unknown topic") << "ENGLISH" << 9999 << "ENGLISH/index.html";
    QTest::newRow("not a bare name") << "../ENGLISH" << 1 << "DEUTSCH/1.html";
  }
  void pageChoiceAndItsFallBacks() {
    QFETCH(QString, language);
    QFETCH(int, topic);
    QFETCH(QString, page);
    // HelpPagePath takes the help directory, the language and the topic.
    QCOMPARE(QString::fromStdString(Relative(HelpPagePath(SourceHelp(), language.toStdString(), topic))), page);
  }

  void f1InAFormShowsTheTopicOfTheFormOpenedLast() {
    guitest::GuiTestEnv env;
    env.OpenStore();
    // A language file for the workstation form, so that ENGLISH is a usable language of the
    // session.
    env.WriteFile("ENGLISH.INI", "[MLARBEITSPLATZ]\nTitle=Current station\n");
    env.app.language.SetCurrent("ENGLISH");
    std::string shown;
    // Runs once the form is open; a failed QVERIFY returns only from this lambda and leaves shown
    // empty, so the comparison after the run fails.
    auto pressF1 = [&] {
      auto* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog != nullptr);
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      QTest::keyClick(dialog, Qt::Key_F1);
      HelpWindow* help = FindHelpWindow(dialog);
      QVERIFY(help != nullptr);
      QVERIFY(help->isVisible());
      QVERIFY(!help->Browser()->toPlainText().isEmpty());
      shown = Relative(help->Page());
    };
    // DriveModal rejects the form after pressF1, so the run returns.
    guitest::DriveModal(pressF1, [&] { return RunWorkstationDialog(nullptr, env.rt, env.app); });
    QCOMPARE(shown, std::string("ENGLISH/1000.html"));

    // The CSV dialog has no topic of its own: F1 there shows the form used before it.
    shown.clear();
    guitest::DriveModal(pressF1, [&] { return RunCsvDialog(nullptr, env.rt, env.app); });
    QCOMPARE(shown, std::string("ENGLISH/1000.html"));
  }

  void contentsPageAndReuseOfTheWindow() {
    guitest::GuiTestEnv env;
    QWidget owner;
    owner.show();
    // With no language chosen, the contents come from DEUTSCH.
    ShowHelpContents(&owner, env.app);
    HelpWindow* help = FindHelpWindow(&owner);
    QVERIFY(help != nullptr);
    QCOMPARE(Relative(help->Page()), std::string("DEUTSCH/index.html"));
    QCOMPARE(help->windowTitle(), QString::fromUtf8("KELMOS-Commander Hilfe – Inhalt"));
    // A second request reuses the owner's help window; the title follows the page shown.
    ShowContextHelp(&owner, env.app, 4100);
    QCOMPARE(FindHelpWindow(&owner), help);
    QCOMPARE(owner.findChildren<HelpWindow*>().size(), 1);
    QCOMPARE(Relative(help->Page()), std::string("DEUTSCH/4100.html"));
    QCOMPARE(help->windowTitle(), QString("Mittelwerte"));
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
