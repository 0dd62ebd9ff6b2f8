// kelmos-screenshots OUTDIR [--language NAME]: renders every window of the desktop program
// as it looks now to OUTDIR/<form>.png, offscreen. The program starts as usual in a
// throw-away working directory that holds a few sample definitions, so lists are not empty.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/station_window.h"
#include "model/modem_record.h"
#include "model/station_record.h"
#include "shell/application.h"
#include "shell/csv_dialog.h"
#include "shell/data_paths.h"
#include "shell/help_binding.h"
#include "shell/info_dialog.h"
#include "base/language.h"
#include "shell/language_dialog.h"
#include "shell/master_mode_dialog.h"
#include "shell/workstation_dialog.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/modem_status_window.h"

namespace {

using namespace kelmos;
using namespace kelmos::gui;
namespace fs = std::filesystem;

// The language choice of the working directory: one 32-byte record, blank padded.
void WriteLanguageChoice(const fs::path& dir, const std::string& language) {
  std::string record = language;
  record.resize(kLanguageRecordLength, ' ');
  std::ofstream(dir / std::string(kLanguageChoiceFile), std::ios::binary) << record;
}

// Sample stations and a modem; the second station and the modem become the current ones.
void AddSampleDefinitions(const Runtime& rt, AppState& app) {
  int status = 0;
  for (const char* name : {"Wetterstation Nord", "Wetterstation Süd", "Pegel Mühlbach"}) {
    StationRecord station;
    Init_Station(station, rt.clock);
    station.SetName(name);
    TDS_Station(*app.store, kOpInsert, station.bytes, std::string_view(), status);
  }
  ModemRecord modem;
  Init_Modem(modem);
  modem.SetName("GSM Standard");
  TDS_Modem(*app.store, kOpInsert, modem.bytes, std::string_view(), status);
  app.workstation.record.SetCurrentStationName("Wetterstation Süd");
  app.workstation.record.SetCurrentModemName("GSM Standard");
  GetSetArbeitsplatz(rt, *app.store, app.language, app.workstation, app.current, 1);
}

// Dialogs take their natural size; a window with a size of its own keeps it.
bool Save(QWidget& window, const QDir& out, const QString& name, bool naturalSize = true) {
  if (naturalSize) window.adjustSize();
  window.show();
  QApplication::processEvents();
  const QString file = out.filePath(name + QStringLiteral(".png"));
  const bool saved = window.grab().save(file);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.toLocal8Bit().constData());
  return saved;
}

template <typename Window, typename... Args>
bool SaveNew(const QDir& out, const QString& name, Args&&... args) {
  Window window(std::forward<Args>(args)...);
  return Save(window, out, name);
}

// A help window showing one page (the contents without a topic).
bool SaveHelp(const AppState& app, const QDir& out, const QString& name, std::optional<int> topic) {
  QWidget owner;
  if (topic) {
    ShowContextHelp(&owner, app, *topic);
  } else {
    ShowHelpContents(&owner, app);
  }
  HelpWindow* help = FindHelpWindow(&owner);
  return help != nullptr && Save(*help, out, name, false);
}

int Usage() {
  std::fprintf(stderr, "usage: kelmos-screenshots OUTDIR [--language NAME]\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  if (args.isEmpty() || args.size() == 2 || args.size() > 3 || (args.size() == 3 && args[1] != "--language")) {
    return Usage();
  }
  QDir out(args[0]);
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create %s\n", args[0].toLocal8Bit().constData());
    return 1;
  }
  out.setPath(out.absolutePath());

  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path())) return 1;
  const fs::path dir = ToUtf8(work.path());
  const std::string language = args.size() == 3 ? ToUtf8(args[2]) : std::string(kGermanLanguage);
  WriteLanguageChoice(dir, language);

  StartOptions options;
  options.dataDir = dir;
  options.languageDir = LanguageDirectory(fs::path(ToUtf8(QCoreApplication::applicationDirPath())));
  options.lockFile = dir / "kelmos-commander.lock";
  Application application(std::move(options), DefaultHelp());
  if (!application.Start()) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  const Runtime& rt = application.rt();
  AppState& app = application.state();
  AddSampleDefinitions(rt, app);

  bool ok = Save(application.window(), out, QStringLiteral("MLSTART"), false);
  ok &= SaveNew<WorkstationDialog>(out, QStringLiteral("MLARBEITSPLATZ"), nullptr, rt, app);
  ok &= SaveNew<CsvDialog>(out, QStringLiteral("MLCSV"), nullptr, rt, app);
  ok &= SaveNew<InfoDialog>(out, QStringLiteral("MLINFO"), nullptr, app);
  ok &= SaveNew<LanguageDialog>(out, QStringLiteral("MLSPRACHE"), nullptr, app.language, rt.debug);
  ok &= SaveNew<MasterModeDialog>(out, QStringLiteral("MLMASTERMODUS"), nullptr);
  {
    StationEditorWindow window(nullptr, rt, app);
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("tabStation"));
    for (int page = 0; page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      ok &= Save(window, out, QStringLiteral("MLSTATION_%1").arg(page));
    }
  }
  {
    ModemStatusWindow window;
    window.SetText(QStringLiteral("ATDT0123456789<CR>"));
    ok &= Save(window, out, QStringLiteral("FRMMODEM"));
  }
  ok &= SaveHelp(app, out, QStringLiteral("HELP_CONTENTS"), std::nullopt);
  ok &= SaveHelp(app, out, QStringLiteral("HELP_1000"), 1000);
  application.ExitCommand();
  QDir::setCurrent(QDir::tempPath());
  return ok ? 0 : 1;
}
