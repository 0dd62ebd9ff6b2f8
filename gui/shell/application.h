#pragma once
// The desktop program's frame: single instance, the main window's creation sequence, its
// timers (keep-alive, language check), master mode, context help and the ways it ends.
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/demo_station.h"
#include "shell/gui_runtime.h"
#include "shell/main_window.h"
#include "shell/single_instance.h"
#include "shell/startup.h"

namespace kelmos::gui {

struct StartOptions {
  std::filesystem::path dataDir;      // the working directory: record files and settings
  std::filesystem::path languageDir;  // the installed *.INI files
  std::filesystem::path lockFile;     // the single-instance lock
  std::vector<std::string> arguments; // the program's arguments, for "HD" and "DEBUG"
  std::optional<std::string> serverEnv;
  std::optional<DemoLogger> demoLogger;
  StoreClientFactory makeClient = MakeStoreClient;  // the client under the record store
};

// Context help by topic number, and the help's contents page.
struct HelpFunctions {
  std::function<void(QWidget* owner, const AppState& app, int helpContext)> context;
  std::function<void(QWidget* owner, const AppState& app)> contents;
};

inline constexpr int kKeepAliveMs = 60000;
inline constexpr int kStartLanguageCheckMs = 1000;
inline constexpr int kCommandLanguageCheckMs = 100;

class Application final : public QObject {
  Q_OBJECT
 public:
  explicit Application(StartOptions options, HelpFunctions help = {}, QObject* parent = nullptr);
  ~Application() override;

  // Runs the start. False when the program ends at once (second instance, record files that
  // would not open): exitCode() says how.
  bool Start();

  MainWindow& window() { return *window_; }
  AppState& state() { return app_; }
  const Runtime& rt() const { return runtime_.rt(); }
  QtFrontEnd& ui() { return runtime_.ui(); }
  GuiRuntime& runtime() { return runtime_; }
  const StartOptions& options() const { return options_; }
  const HelpFunctions& help() const { return help_; }
  bool Ended() const { return ended_; }
  int exitCode() const { return exitCode_; }
  bool KeepAliveRunning() const { return keepAlive_.isActive(); }
  int KeepAliveIntervalMs() const { return keepAlive_.interval(); }

  // The commands of the frame itself.
  void ExitCommand();
  void LanguageCommand();
  void MasterModeCommand();
  void ShowHelpContents();

 signals:
  void ended(int exitCode);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void SetUpWindowAfterSession();
  void StartTimers();
  void LanguageCheck();
  void RevealMasterMode();
  void MasterModeOn();
  void ShowContextHelp();
  void End(int exitCode);

  StartOptions options_;
  HelpFunctions help_;
  SingleInstance instance_;
  GuiRuntime runtime_;
  AppState app_;
  std::unique_ptr<MainWindow> window_;
  QTimer keepAlive_;        // 1001
  QTimer startLanguage_;    // 1003
  QTimer commandLanguage_;  // 1002
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace kelmos::gui
