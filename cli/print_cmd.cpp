/*
 * Turns a stored station or sensor definition into a PDF file. RunPrintCommand checks the operands
 * and opens the session. PrintStation or PrintSensor then decodes the stored record and lets the
 * core record the sheet as a list of print calls. WritePdf hands those calls to a shared module
 * that is loaded at run time and unloaded again when WritePdf returns. Every failure writes one
 * "kelmos:" message and gives kExitRefused.
 */
#include "print_cmd.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <span>

#include "definitions.h"
#include "exit_codes.h"
#include "model/editor_captions.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "print_module.h"
#include "shell/print_calls.h"
#include "shell/print_sheets.h"

namespace kelmos::cli {
namespace {

namespace fs = std::filesystem;

// Where the module lies: beside the program (a build tree), or in the installed library
// folder of the program.
std::vector<fs::path> ModuleCandidates() {
  std::error_code error;
  // /proc/self/exe leads to the running executable. When it cannot be read, there are no
  // candidates, and LoadModule reports the module as not found.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path dir = program.parent_path();
  // The build-tree place is tried first. For a program in /opt/k/bin, the second candidate is
  // /opt/k/lib/kelmos-commander/ followed by the module file name.
  return {dir / print::kPrintModuleFile, dir.parent_path() / "lib" / "kelmos-commander" / print::kPrintModuleFile};
}

// The deleter lets a Module close its handle when it leaves scope; unique_ptr calls it only for a
// non-null handle.
struct ModuleCloser {
  void operator()(void* handle) const { dlclose(handle); }
};
using Module = std::unique_ptr<void, ModuleCloser>;

Module LoadModule(std::string& error) {
  for (const fs::path& candidate : ModuleCandidates()) {
    if (!fs::exists(candidate)) continue;
    // RTLD_NOW resolves every symbol of the module at load time, so an unresolved one fails here.
    // RTLD_LOCAL keeps the module's symbols out of the global namespace.
    if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return Module(handle);
    // The first candidate that exists decides. If it fails to load, later candidates are not
    // tried, and the loader's text becomes the message.
    error = dlerror();
    return nullptr;
  }
  error = std::string("the document layer ") + print::kPrintModuleFile + " was not found";
  return nullptr;
}

int WritePdf(const std::vector<PrintCall>& calls, const std::string& path) {
  std::string error;
  const Module module = LoadModule(error);
  print::WritePdfFunction write = nullptr;
  if (module) {
    // dlsym gives a void pointer, which is cast to the function type declared with the module.
    write = reinterpret_cast<print::WritePdfFunction>(dlsym(module.get(), print::kWritePdfSymbol));
    if (write == nullptr) error = dlerror();
  }
  // The function is called only when both the module and the symbol were found. The handle stays
  // open until WritePdf returns, so the module outlives the call. The module may fill error for
  // the message below.
  if (write != nullptr && write(calls, path, error)) return kExitDone;
  WriteMessage("kelmos: " + error);
  return kExitRefused;
}

int PrintStation(CliSession& session, const std::string& name, const std::string& output) {
  const auto record = FindDefinition(session.store(), RecordKind::Station, name);
  const auto station = record ? RecordFromBytes<StationRecord>(*record) : std::nullopt;
  if (!station) {
    WriteMessage("kelmos: station '" + name + "' is not stored");
    return kExitRefused;
  }
  AppState& app = session.app();
  const SheetContext context{app.language, app.vocabulary, session.rt().debug, session.rt().clock.Now()};
  RecordedDocument sheet;
  // Unlike the sensor sheet, the station sheet also gets a lookup into the session's store.
  Do_STAT_Print(sheet, *station, context, StoreSensorLookup(session.store()));
  return WritePdf(sheet.calls, output);
}

// The sheet's title is the sensor window's caption, with its master mode suffix after --master.
int PrintSensor(CliSession& session, const std::string& name, const std::string& output) {
  const auto record = FindDefinition(session.store(), RecordKind::Sensor, name);
  const auto sensor = record ? RecordFromBytes<SensorRecord>(*record) : std::nullopt;
  if (!sensor) {
    WriteMessage("kelmos: sensor '" + name + "' is not stored");
    return kExitRefused;
  }
  AppState& app = session.app();
  const SheetContext context{app.language, app.vocabulary, session.rt().debug, session.rt().clock.Now()};
  RecordedDocument sheet;
  // The title is computed from the language and the MasterMode flag that Open set from --master.
  Do_SEN_Print(sheet, *sensor, SensorWindowTitle(app.language, app.MasterMode), context);
  return WritePdf(sheet.calls, output);
}

}  // namespace

int RunPrintCommand(CliSession& session, const CliOptions& options) {
  // words[0] is the command word, so "print sensor T1" has three words, with the kind at [1] and
  // the name at [2].
  const std::span<const std::string> words = options.words;
  if (words.size() != 3 || (words[1] != "station" && words[1] != "sensor"))
    throw UsageError("print: usage: print station|sensor NAME -o FILE.pdf");
  if (!options.output) throw UsageError("print " + words[1] + ": -o FILE.pdf is required");
  // Operands are checked before this, so a usage error throws without opening the store.
  if (!session.Open()) return kExitRefused;
  if (words[1] == "sensor") return PrintSensor(session, words[2], *options.output);
  return PrintStation(session, words[2], *options.output);
}

}  // namespace kelmos::cli
