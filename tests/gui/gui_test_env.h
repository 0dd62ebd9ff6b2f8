#pragma once
// What a form test needs: a working directory of its own (the program works in its current
// directory), a Runtime whose front end records messages and the station label, and an
// AppState with a record store in memory.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/runtime.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "shell/app_state.h"
#include "store/record_store.h"
#include "store/sqlite_store_client.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos::guitest {

// Runs a modal dialog with run() and drives it with drive() once it is open. A dialog that a
// failed check left open is closed, so the test never waits on it.
inline int DriveModal(const std::function<void()>& drive, const std::function<int()>& run) {
  QTimer::singleShot(0, [&] {
    drive();
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  return run();
}

struct GuiTestEnv {
  GuiTestEnv() : previous(QDir::currentPath()) { QDir::setCurrent(temp.path()); }
  ~GuiTestEnv() { QDir::setCurrent(previous); }
  GuiTestEnv(const GuiTestEnv&) = delete;
  GuiTestEnv& operator=(const GuiTestEnv&) = delete;

  std::filesystem::path Dir() const { return temp.path().toStdString(); }

  // Opens the record files in the data directory as the desktop program does, so the
  // command line run on the same directory sees what a window stored.
  bool OpenFileStore() {
    app.storeClient = std::make_unique<SqliteStoreClient>();
    app.store = std::make_unique<RecordStore>(rt, *app.storeClient, false, Dir().string(), false);
    TDS_SetFileNames(*app.store);
    int mode = 0, error = 0;
    TDS_OpenClose(*app.store, mode, error);
    app.StoreOpen = error == 0;
    return app.StoreOpen;
  }
  void CloseStore() {
    if (!app.StoreOpen) return;
    int mode = 1, error = 0;
    TDS_OpenClose(*app.store, mode, error);
    app.StoreOpen = false;
  }

  // Opens the three record files of an in-memory store.
  test::MemoryStoreClient& OpenStore() {
    auto client = std::make_unique<test::MemoryStoreClient>();
    test::MemoryStoreClient& ref = *client;
    app.storeClient = std::move(client);
    app.store = std::make_unique<RecordStore>(rt, ref, false, Dir().string(), false);
    TDS_SetFileNames(*app.store);
    int mode = 0, error = 0;
    TDS_OpenClose(*app.store, mode, error);
    app.StoreOpen = error == 0;
    return ref;
  }

  // Makes a language file of the given text the language of the session.
  void UseLanguage(const std::string& iniText) {
    WriteFile("TESTSPRACHE.INI", iniText);
    app.language.SetCurrent("TESTSPRACHE");
  }

  std::string ReadFile(const char* name) const {
    std::ifstream in(Dir() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const char* name, const std::string& bytes) const {
    std::ofstream out(Dir() / name, std::ios::binary);
    out << bytes;
  }

  QTemporaryDir temp;
  QString previous;
  SystemClock clock;
  test::ScriptedFrontEnd ui;
  RunFlags flags;
  std::vector<std::string> debugLines;
  DebugOutput debug{[this](std::string_view line) { debugLines.emplace_back(line); }};
  PosixSerialOpener serial{Dir()};
  PosixTcpConnector tcp;
  Runtime rt{clock, ui, flags, debug, serial, tcp};
  AppState app{Dir(), std::filesystem::path{}};
};

}  // namespace kelmos::guitest
