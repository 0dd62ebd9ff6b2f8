// kelmos-screenshots OUTDIR [--language NAME]: renders every window of the desktop program
// as it looks now to OUTDIR/<form>.png, offscreen. The windows show a throw-away working
// directory with a few sample definitions, so the lists are not empty.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "model/modem_record.h"
#include "model/station_record.h"
#include "shell/app_state.h"
#include "shell/csv_dialog.h"
#include "shell/info_dialog.h"
#include "shell/language.h"
#include "shell/workstation_dialog.h"
#include "store/record_store.h"
#include "store/sqlite_store_client.h"
#include "store/tsunami.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/modem_status_window.h"

namespace {

using namespace kelmos;
using namespace kelmos::gui;
namespace fs = std::filesystem;

struct Session {
  explicit Session(const fs::path& dir) : serial(dir), app(dir, SourceLanguageDirectory()) {}
  SystemClock clock;
  SilentFrontEnd ui;
  RunFlags flags;
  DebugOutput debug;
  PosixSerialOpener serial;
  PosixTcpConnector tcp;
  Runtime rt{clock, ui, flags, debug, serial, tcp};
  AppState app;
};

bool OpenSampleStore(Session& s, const fs::path& dir) {
  auto client = std::make_unique<SqliteStoreClient>();
  s.app.store = std::make_unique<RecordStore>(s.rt, *client, false, dir.string(), false);
  s.app.storeClient = std::move(client);
  TDS_SetFileNames(*s.app.store);
  int mode = 0, error = 0;
  TDS_OpenClose(*s.app.store, mode, error);
  if (error != 0) return false;
  int status = 0;
  for (const char* name : {"Wetterstation Nord", "Wetterstation Süd", "Pegel Mühlbach"}) {
    StationRecord station;
    Init_Station(station, s.clock);
    station.SetName(name);
    TDS_Station(*s.app.store, kOpInsert, station.bytes, std::string_view(), status);
  }
  ModemRecord modem;
  Init_Modem(modem);
  modem.SetName("GSM Standard");
  TDS_Modem(*s.app.store, kOpInsert, modem.bytes, std::string_view(), status);
  s.app.workstation.record.SetCurrentStationName("Wetterstation Süd");
  s.app.workstation.record.SetCurrentModemName("GSM Standard");
  return true;
}

// Dialogs take their natural size; a window with a size of its own (help) keeps it.
bool Save(QWidget& window, const QDir& out, const QString& name, bool naturalSize = true) {
  if (naturalSize) window.adjustSize();
  window.show();
  QApplication::processEvents();
  const QString file = out.filePath(name + QStringLiteral(".png"));
  const bool saved = window.grab().save(file);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.toLocal8Bit().constData());
  window.hide();
  return saved;
}

// A help window showing one page, grabbed on its own.
bool SaveHelp(Session& s, const QDir& out, const QString& name, std::optional<int> topic) {
  QWidget owner;
  if (topic) {
    ShowContextHelp(&owner, s.app, *topic);
  } else {
    ShowHelpContents(&owner, s.app);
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
  QApplication application(argc, argv);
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
  Session s(dir);
  if (args.size() == 3) s.app.language.SetCurrent(ToUtf8(args[2]));
  if (!OpenSampleStore(s, dir)) {
    std::fprintf(stderr, "cannot open the sample record files\n");
    return 1;
  }

  bool ok = true;
  {
    WorkstationDialog dialog(nullptr, s.rt, s.app);
    ok &= Save(dialog, out, QStringLiteral("MLARBEITSPLATZ"));
  }
  {
    CsvDialog dialog(nullptr, s.rt, s.app);
    ok &= Save(dialog, out, QStringLiteral("MLCSV"));
  }
  {
    InfoDialog dialog(nullptr, s.app);
    ok &= Save(dialog, out, QStringLiteral("MLINFO"));
  }
  {
    ModemStatusWindow window;
    window.SetText(QStringLiteral("ATDT0123456789<CR>"));
    ok &= Save(window, out, QStringLiteral("FRMMODEM"));
  }
  ok &= SaveHelp(s, out, QStringLiteral("HELP_CONTENTS"), std::nullopt);
  ok &= SaveHelp(s, out, QStringLiteral("HELP_1000"), 1000);
  QDir::setCurrent(QDir::tempPath());
  return ok ? 0 : 1;
}
