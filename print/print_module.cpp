// The module's entry: a PDF file from a sheet's calls, with a window-less Qt of its own
// when the caller has none.
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "print_module.h"
#include "qt_document.h"

namespace {

// Fonts need a GUI application; a command line has none, so one without a screen is made
// for the time of the call.
std::unique_ptr<QGuiApplication> OwnApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  // Qt's notes about the missing desktop session are no news on a command line.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  static int argc = 3;
  static char name[] = "kelmos";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool kelmos_write_pdf(const std::vector<kelmos::PrintCall>& calls,
                                                                        const std::string& path, std::string& error) {
  const std::unique_ptr<QGuiApplication> app = OwnApplication();
  if (kelmos::print::WritePdf(calls, QString::fromStdString(path))) return true;
  error = "cannot write '" + path + "'";
  return false;
}

// The exported name and type agree with what the command line looks up.
static_assert(std::is_same_v<decltype(&kelmos_write_pdf), kelmos::print::WritePdfFunction>);
