// Every file kelmos reads, tried empty, cut short, too long, filled with garbage and as a
// directory: what the user is told, the exit code, and that nothing else in the data
// directory changed. The data directory is built once (a card read makes its station
// current) and copied for every row.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/file_replace.h"
#include "e2e_env.h"
#include "shell/master_password.h"
#include "support/one_channel_logger.h"

namespace kelmos::e2e {
namespace {

namespace fs = std::filesystem;

// The five ways Damage_ spoils a healthy file before the command runs; the table below tries every
// file with each one, in this order.
enum class Damage { Empty, Truncated, Oversized, Garbage, Directory };

// Gives SCOPED_TRACE a readable label, so a failing row names its file and its damage; the "?"
// after the switch is reached only by a value outside the five.
const char* DamageName(Damage d) {
  switch (d) {
    case Damage::Empty: return "empty";
    case Damage::Truncated: return "truncated";
    case Damage::Oversized: return "oversized";
    case Damage::Garbage: return "garbage";
    case Damage::Directory: return "directory";
  }
  return "?";
}

// One try: the damaged file (relative to the data directory), the command that reads it,
// the exit code and a part of what it writes to standard error and standard output ("" for
// nothing expected there), and the files besides the damaged one that the command writes.
struct Row {
  // Relative to the data directory. Try also counts every path that starts with this one plus "/"
  // as the row's own, so entries made inside a Directory-damaged file are not reported as changes.
  std::string file;
  Damage damage;
  std::vector<std::string> args;
  int exitCode;
  // May hold "{DIR}", which Try replaces with the copy's path. An empty errPart means standard
  // error must be exactly empty, not just unchecked.
  std::string errPart;
  // Unlike errPart, an empty outPart leaves standard output unchecked.
  std::string outPart;
  // Relative paths the command may create or change; they are dropped from both snapshots before
  // the comparison.
  std::vector<std::string> written;
};

// Every file and folder under dir by its relative path, with the length and a hash of its
// content ("dir" for a folder). Lock files are left out: every writer leaves one behind.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keyed by relative path in a sorted map, so comparing two snapshots compares both the set of
  // names and each file's size and hash.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    // This is a substring test: any path that contains ".lock" anywhere is skipped, whether it is
    // a folder or a file.
    if (name.find(".lock") != std::string::npos) continue;
    if (entry.is_directory()) {
      files[name] = "dir";
      continue;
    }
    // Each file is read whole; an Oversized file adds 300000 bytes to the read but is hashed like
    // any other.
    const std::string content = ReadText(entry.path());
    files[name] = std::to_string(content.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(content));
  }
  return files;
}

// The generator is seeded with the given value, so the same count and seed give the same bytes on
// every run; expected texts such as "\\x1F" and "4 records skipped" rely on that.
std::string Bytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  // Keeps the low 8 bits of each 32-bit draw, one byte per character, zero bytes included.
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

void WriteText(const fs::path& file, const std::string& text) {
  // Binary mode avoids newline translation and trunc drops the old content, so the file ends up
  // holding exactly text.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Damage_(const fs::path& file, Damage damage) {
  // The healthy content is read before anything is damaged, because Truncated and Garbage take
  // their length from it.
  const std::string healthy = ReadText(file);
  switch (damage) {
    case Damage::Empty: WriteText(file, ""); break;
    // Keeps the first half, rounded down: the 4374-byte alpha.STA becomes 2187 bytes, the length
    // its import error names.
    case Damage::Truncated: WriteText(file, healthy.substr(0, healthy.size() / 2)); break;
    // Appends 300000 'Z' characters, so alpha.STA grows from 4374 to 304374 bytes, the number the
    // Oversized import row expects.
    case Damage::Oversized: WriteText(file, healthy + std::string(300000, 'Z')); break;
    // At least 64 bytes, so an empty healthy file still gets garbage. A 4374-byte alpha.STA stays
    // 4374 bytes, which is one whole record, so its import succeeds.
    case Damage::Garbage: WriteText(file, Bytes(std::max<std::size_t>(healthy.size(), 64), 16)); break;
    case Damage::Directory:
      // Removes the file and creates an empty folder of the same name, so readers meet a directory
      // where a file was.
      fs::remove(file);
      fs::create_directory(file);
      break;
  }
}

// The text with "{DIR}" replaced by the data directory.
std::string WithDirectory(std::string text, const fs::path& data) {
  // Replaces only the first "{DIR}"; 5 is the length of that marker.
  const std::size_t at = text.find("{DIR}");
  if (at != std::string::npos) text.replace(at, 5, data.string());
  return text;
}

class DamagedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every run needs the built program; BuildHealthyDirectory also runs the simulator binary to
    // write the card.
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    BuildHealthyDirectory();
  }

  // Built once under root_. Try copies it and never damages it directly.
  fs::path Healthy() const { return root_.path() / "healthy"; }

  // A station on COM5 to import, a card whose station becomes current (status word,
  // mean values, events), the settings files and a language file of the working directory.
  void BuildHealthyDirectory() {
    // The card folder comes first, then the settings files, and last the import and card read that
    // run against the result.
    const fs::path data = Healthy();
    fs::create_directories(data / "card");
    const fs::path state = root_.path() / "sim.state";
    // The state lists the logger's stored period, one status word and a rain count; kelmos-sim
    // turns it into card files under data/card.
    std::ofstream(state) << test::OneChannelLoggerState("2031-02-28 23:50", "2031-03-01 00:10", 10,
                                                        "mean.status.2031-03-01T00:00 = 0001\nrain.2031-03 = 2\n");
    const RunResult card =
        RunProgram({BinaryPath("sim/kelmos-sim"), "--write-card", (data / "card").string(), "--state", state.string()});
    ASSERT_EQ(card.exitCode, 0) << card.err;
    // A single record, so the healthy import file is 4374 bytes, the record size the import
    // message names.
    WriteRecords(data / "alpha.STA", std::vector<StationRecord>{StationOnCom5("ALPHA", 3, 40000.0)});
    // "ENGLISH" padded with blanks to 32 bytes. The rows show that only the Oversized file still
    // gives English text; the empty, truncated, garbage and folder versions fall back to German.
    WriteText(data / "KELMOS.LNG", "ENGLISH" + std::string(25, ' '));
    // COM5 points at a device that does not exist, so "clock get" ends with exit 3 even while the
    // ports file is healthy.
    WriteText(data / "KELMOS.PORTS", "COM5=/nonexistent/kelmos-tty\n");
    WriteText(data / "KELMOS.SRV", "# local files, no record server\n");
    // Only the owner may read and write this file.
    fs::permissions(data / "KELMOS.SRV", fs::perms::owner_read | fs::perms::owner_write);
    // The TEST language overrides one message. Its Oversized row shows that text; the other
    // damaged rows show a fallback instead.
    WriteText(data / "TEST.INI", "[MLREADCF]\nmsgText_2=No card in:_\n");
    std::string problem;
    // On failure, problem holds the reason, which is printed with the assertion.
    ASSERT_TRUE(SetMasterPassword(data, "geheim", problem)) << problem;
    // Import first, then the card read. The card read makes its station current and, through
    // --mean-out and --rain-out, writes CF.CSV and REW.CSV into the healthy directory for later
    // rows.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"station", "import", "alpha.STA"},
          std::vector<std::string>{"card", "read", "card", "--mean-out", "CF.CSV", "--rain-out", "REW.CSV", "--keep"}}) {
      // KelmosArgv puts the data directory in front of the arguments; any non-zero exit stops the
      // build.
      const RunResult r = RunProgram(KelmosArgv(data, args));
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
  }

  // Each row runs on its own copy of the healthy directory, so one row's writes never reach
  // another row.
  void Try(const Row& row) {
    SCOPED_TRACE(row.file + " " + DamageName(row.damage));
    ScratchDir scratch;
    const fs::path data = scratch.path() / "data";
    fs::copy(Healthy(), data, fs::copy_options::recursive);
    Damage_(data / row.file, row.damage);
    // Taken after the damage, so the damaged state is the baseline and does not count as a change.
    std::map<std::string, std::string> before = Snapshot(data);
    const RunResult r = RunProgram(KelmosArgv(data, row.args));
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err << r.out;
    const std::string errPart = WithDirectory(row.errPart, data);
    // The empty case demands exact emptiness, so any stray warning fails the row.
    if (errPart.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(errPart), std::string::npos) << r.err;
    }
    if (!row.outPart.empty()) {
      EXPECT_NE(r.out.find(row.outPart), std::string::npos) << r.out;
    }
    std::map<std::string, std::string> after = Snapshot(data);
    // The same filter runs over both maps. An entry the command created or deleted is therefore
    // compared only if it is neither the damaged file, nor something under it, nor listed as
    // written.
    for (auto* files : {&before, &after}) {
      for (auto it = files->begin(); it != files->end();) {
        // rfind at position 0 is a starts-with test; the added "/" keeps "CF.CSV" from also
        // covering a sibling such as "CF.CSV2".
        const bool own = it->first == row.file || it->first.rfind(row.file + "/", 0) == 0;
        const bool written = std::find(row.written.begin(), row.written.end(), it->first) != row.written.end();
        // erase returns the next iterator, so the loop advances whether or not it removed an
        // entry.
        it = own || written ? files->erase(it) : std::next(it);
      }
    }
    // Any difference that remains is a file outside the row's own and written paths that appeared,
    // vanished, or changed in size or hash.
    EXPECT_EQ(before, after) << "a file besides " << row.file << " changed";
  }

  // Holds the healthy directory and sim.state for the fixture's lifetime.
  ScratchDir root_;
};

using D = Damage;
// Try fills "{DIR}" in these texts with the copy's path; rows append the file name after the final
// "/".
const std::string kDamaged = "The file is damaged; the defaults apply: {DIR}/";
const std::string kUnreadable = "The file cannot be read: {DIR}/";
const std::string kGermanNoCard = "Es wurde keine gültige Compact Flash Karte im Laufwerk: /nonexistent-card gefunden!";
const std::string kNotOpened = "Dateien können nicht geöffnet werden!\r\n{DIR}/";
const std::string kNoPort = "The selected serial port cannot be opened.";
const std::string kNoServer = "The record server's connection string cannot be read.";
// The import message is built as kImportLength, the byte count, then kImportRest. Any length that
// is not a multiple of 4374 is refused, so 0, 2187 and 304374 all fail.
const std::string kImportLength = "Die Importdatei ist ";
const std::string kImportRest = " Bytes lang; das ist keine ganze Zahl von Datensätzen zu 4374 Bytes.";
// "card" is the folder BuildHealthyDirectory filled; every card row passes --keep.
const std::vector<std::string> kCardRead{"card", "read", "card", "--keep"};
// The files a card read may write beside the damaged one; listing them as written allows their
// changes.
const std::vector<std::string> kCardOutputs{"SC.DAT", "CF.CSV", "REW.CSV"};

// A data directory that takes no files (a process's folder under /proc) is refused at once,
// and csv-format says nothing was stored when its file is a folder.
TEST(DataDirectory, ThatTakesNoFilesIsRefused) {
  // This test has no fixture, so it checks for the built program itself.
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  // /proc/1 exists but cannot take new files, so kelmos stops before it runs "station list".
  const RunResult proc = RunProgram(KelmosArgv("/proc/1", {"station", "list"}));
  EXPECT_EQ(proc.exitCode, 1);
  EXPECT_NE(proc.err.find("kelmos: cannot write in data directory '/proc/1'"), std::string::npos) << proc.err;
  // Nothing reaches standard output.
  EXPECT_EQ(proc.out, "");
}

TEST_F(DamagedInput, EveryFileTheProgramReads) {
  // Each file is tried with all five damages. The expected exit code, error text and output text
  // are what the program gives for that file and damage, e.g. a truncated KELMOS.WRK still shows
  // the status line, while a garbage one exits 2.
  const std::vector<Row> rows = {
      {"KELMOS.WRK", D::Empty, {"status"}, 2, kDamaged + "KELMOS.WRK", "", {}},
      // Half of the file still holds the whole 590-byte record; the card directory is cut.
      {"KELMOS.WRK", D::Truncated, {"status"}, 0, "", "0007  01.03.2031   00:10", {}},
      {"KELMOS.WRK", D::Oversized, {"status"}, 0, "", "0007  01.03.2031   00:10", {}},
      {"KELMOS.WRK", D::Garbage, {"status"}, 2, "is not stored", "", {}},
      {"KELMOS.WRK", D::Directory, {"status"}, 2, kUnreadable + "KELMOS.WRK", "", {}},

      {"KELMOS_CSV.CFG", D::Empty, {"csv-format"}, 0, kDamaged + "KELMOS_CSV.CFG", "Decimal: point", {}},
      {"KELMOS_CSV.CFG", D::Truncated, {"csv-format"}, 0, kDamaged + "KELMOS_CSV.CFG", "Decimal: point", {}},
      {"KELMOS_CSV.CFG", D::Oversized, {"csv-format"}, 0, "", "Decimal: point", {}},
      {"KELMOS_CSV.CFG", D::Garbage, {"csv-format"}, 0, "", "Decimal: comma", {}},
      {"KELMOS_CSV.CFG", D::Directory, {"csv-format", "--decimal", "comma"}, 1, kUnreadable + "KELMOS_CSV.CFG", "", {}},

      {"KELMOS.LNG", D::Empty, {"card", "read", "/nonexistent-card"}, 1, kGermanNoCard, "", {}},
      {"KELMOS.LNG", D::Truncated, {"card", "read", "/nonexistent-card"}, 1, kGermanNoCard, "", {}},
      {"KELMOS.LNG", D::Oversized, {"card", "read", "/nonexistent-card"}, 1,
       "No valid CompactFlash card was found in: /nonexistent-card !", "", {}},
      {"KELMOS.LNG", D::Garbage, {"card", "read", "/nonexistent-card"}, 1, kGermanNoCard, "", {}},
      {"KELMOS.LNG", D::Directory, {"card", "read", "/nonexistent-card"}, 1, kGermanNoCard, "", {}},

      {"KELMOS.PORTS", D::Empty, {"--station", "ALPHA", "clock", "get"}, 3, kNoPort, "", {}},
      {"KELMOS.PORTS", D::Truncated, {"--station", "ALPHA", "clock", "get"}, 3, kNoPort, "", {}},
      {"KELMOS.PORTS", D::Oversized, {"--station", "ALPHA", "clock", "get"}, 3, kDamaged + "KELMOS.PORTS", "", {}},
      {"KELMOS.PORTS", D::Garbage, {"--station", "ALPHA", "clock", "get"}, 3, kDamaged + "KELMOS.PORTS", "", {}},
      {"KELMOS.PORTS", D::Directory, {"--station", "ALPHA", "clock", "get"}, 3, kUnreadable + "KELMOS.PORTS", "", {}},

      {"KELMOS.SRV", D::Empty, {"station", "list"}, 0, "", "ALPHA", {}},
      {"KELMOS.SRV", D::Truncated, {"station", "list"}, 0, "", "ALPHA", {}},
      {"KELMOS.SRV", D::Oversized, {"station", "list"}, 1, kNoServer, "", {}},
      {"KELMOS.SRV", D::Garbage, {"station", "list"}, 1, kNoServer, "", {}},
      {"KELMOS.SRV", D::Directory, {"station", "list"}, 0, "KELMOS.SRV is not a regular file", "ALPHA", {}},

      {"KELMOS.MST", D::Empty, {"--master", "station", "list"}, 2, "is not a master password setting", "", {}},
      {"KELMOS.MST", D::Truncated, {"--master", "station", "list"}, 2, "is not a master password setting", "", {}},
      {"KELMOS.MST", D::Oversized, {"--master", "station", "list"}, 2, "is not a master password setting", "", {}},
      {"KELMOS.MST", D::Garbage, {"--master", "station", "list"}, 2, "is not a master password setting", "", {}},
      {"KELMOS.MST", D::Directory, {"--master", "station", "list"}, 2, "is not a master password setting", "", {}},

      {"SC.DAT", D::Empty, {"status"}, 0, "", "", {}},
      {"SC.DAT", D::Truncated, {"status"}, 0, "", "", {}},
      {"SC.DAT", D::Oversized, {"status"}, 0, "", "0007  01.03.2031   00:10", {}},
      {"SC.DAT", D::Garbage, {"status"}, 0, "", "", {}},
      {"SC.DAT", D::Directory, {"status"}, 1, kUnreadable + "SC.DAT", "", {}},

      {"ML-STATION.TDF", D::Empty, {"station", "list"}, 1, kNotOpened + "ML-STATION.TDF", "", {}},
      {"ML-STATION.TDF", D::Truncated, {"station", "list"}, 1, kNotOpened + "ML-STATION.TDF", "", {}},
      {"ML-STATION.TDF", D::Oversized, {"station", "list"}, 0, "", "ALPHA", {}},
      {"ML-STATION.TDF", D::Garbage, {"station", "list"}, 1, kNotOpened + "ML-STATION.TDF", "", {}},
      {"ML-STATION.TDF", D::Directory, {"station", "list"}, 1, kNotOpened + "ML-STATION.TDF", "", {}},
      {"ML-SENSOR.TDF", D::Empty, {"sensor", "list"}, 1, kNotOpened + "ML-SENSOR.TDF", "", {}},
      {"ML-SENSOR.TDF", D::Truncated, {"sensor", "list"}, 1, kNotOpened + "ML-SENSOR.TDF", "", {}},
      {"ML-SENSOR.TDF", D::Oversized, {"sensor", "list"}, 0, "", "TEMP", {}},
      {"ML-SENSOR.TDF", D::Garbage, {"sensor", "list"}, 1, kNotOpened + "ML-SENSOR.TDF", "", {}},
      {"ML-SENSOR.TDF", D::Directory, {"sensor", "list"}, 1, kNotOpened + "ML-SENSOR.TDF", "", {}},
      {"ML-MODEM.TDF", D::Empty, {"modem", "list"}, 1, kNotOpened + "ML-MODEM.TDF", "", {}},
      {"ML-MODEM.TDF", D::Truncated, {"modem", "list"}, 1, kNotOpened + "ML-MODEM.TDF", "", {}},
      {"ML-MODEM.TDF", D::Oversized, {"modem", "list"}, 0, "", "", {}},
      {"ML-MODEM.TDF", D::Garbage, {"modem", "list"}, 1, kNotOpened + "ML-MODEM.TDF", "", {}},
      {"ML-MODEM.TDF", D::Directory, {"modem", "list"}, 1, kNotOpened + "ML-MODEM.TDF", "", {}},

      {"alpha.STA", D::Empty, {"station", "import", "alpha.STA"}, 1, kImportLength + "0" + kImportRest, "", {}},
      {"alpha.STA", D::Truncated, {"station", "import", "alpha.STA"}, 1, kImportLength + "2187" + kImportRest, "", {}},
      {"alpha.STA", D::Oversized, {"station", "import", "alpha.STA"}, 1, kImportLength + "304374" + kImportRest, "",
       {}},
      // A whole record of garbage is a record: imported under its name, shown escaped.
      {"alpha.STA", D::Garbage, {"station", "import", "alpha.STA"}, 0, "", "\\x1F", {"ML-STATION.TDF"}},
      {"alpha.STA", D::Directory, {"station", "import", "alpha.STA"}, 1, "The import file is not a plain file: alpha.STA",
       "", {}},

      {"TEST.INI", D::Empty, {"--lang", "TEST", "card", "read", "/nonexistent-card"}, 1, "§§§§§§/nonexistent-card !", "", {}},
      {"TEST.INI", D::Truncated, {"--lang", "TEST", "card", "read", "/nonexistent-card"}, 1, "§§§§§§/nonexistent-card !",
       "", {}},
      {"TEST.INI", D::Oversized, {"--lang", "TEST", "card", "read", "/nonexistent-card"}, 1,
       "No card in: /nonexistent-card !", "", {}},
      {"TEST.INI", D::Garbage, {"--lang", "TEST", "card", "read", "/nonexistent-card"}, 1, "§§§§§§/nonexistent-card !", "", {}},
      {"TEST.INI", D::Directory, {"--lang", "TEST", "card", "read", "/nonexistent-card"}, 2,
       "kelmos: --lang: no language 'TEST'", "", {}},

      {"card/KELMOS/KELMOS.CFG", D::Empty, kCardRead, 1, "The CompactFlash card holds invalid data!", "", {}},
      {"card/KELMOS/KELMOS.CFG", D::Truncated, kCardRead, 1, "The CompactFlash card holds invalid data!", "", {}},
      {"card/KELMOS/KELMOS.CFG", D::Oversized, kCardRead, 0, "Done!", "mean values: CF.CSV (3 records)", kCardOutputs},
      // Garbage whose configuration time is no date is no configuration: no station of garbage.
      {"card/KELMOS/KELMOS.CFG", D::Garbage, kCardRead, 1, "The CompactFlash card holds invalid data!", "", {}},
      {"card/KELMOS/KELMOS.CFG", D::Directory, kCardRead, 1, "No valid CompactFlash card", "", {}},

      {"card/KELMOS/203103.KMH", D::Empty, kCardRead, 0, "Done!", "mean values: CF.CSV (1 records)", kCardOutputs},
      {"card/KELMOS/203103.KMH", D::Truncated, kCardRead, 0, "Done!", "mean values: CF.CSV (2 records)", kCardOutputs},
      {"card/KELMOS/203103.KMH", D::Oversized, kCardRead, 1, "Checksum error!", "check byte errors: 23076 records skipped",
       kCardOutputs},
      {"card/KELMOS/203103.KMH", D::Garbage, kCardRead, 1, "Checksum error!", "check byte errors: 4 records skipped",
       kCardOutputs},
      // A folder of a card file's name is not a card file.
      {"card/KELMOS/203103.KMH", D::Directory, kCardRead, 0, "Done!", "mean values: CF.CSV (1 records)", kCardOutputs},

      {"CF.CSV", D::Empty, {"view", "CF.CSV"}, 0, "", "", {}},
      {"CF.CSV", D::Truncated, {"view", "CF.CSV"}, 0, "", "KARTE    0007", {}},
      {"CF.CSV", D::Oversized, {"view", "CF.CSV"}, 0, "", "KARTE    0007", {}},
      {"CF.CSV", D::Garbage, {"view", "CF.CSV"}, 0, "", "", {}},
      {"CF.CSV", D::Directory, {"view", "CF.CSV"}, 1, "kelmos: cannot read 'CF.CSV'", "", {}},
  };
  // Rows run one after another, each on its own copy and under its own trace, so one failing row
  // does not stop the others.
  for (const Row& row : rows) Try(row);
}

}  // namespace
}  // namespace kelmos::e2e
