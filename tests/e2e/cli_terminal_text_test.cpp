// Control characters in names and files reach the terminal as \xNN on every output path of
// kelmos: result lines, messages, the store's trace and the file viewer. A station name
// that retitles the window (ESC ] 0 ; ... BEL) or clears the screen must only be shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_env.h"

namespace kelmos::e2e {
namespace {

const std::string kRetitle = "\x1B]0;pwn\x07X";          // as stored in the record
const std::string kRetitleShown = "\\x1B]0;pwn\\x07X";  // as the terminal must receive it

struct Case {
  std::vector<std::string> args;
  std::string outPart;  // on standard output, or "" for standard error
  std::string errPart;
};

TEST(TerminalText, ControlCharactersOfRecordsAndFilesAreEscapedOnEveryPath) {
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  ScratchDir dir;
  WriteRecords(dir.path() / "evil.STA", std::vector<StationRecord>{StationOnCom5(kRetitle, 9, 40000.0)});
  ASSERT_EQ(RunProgram(KelmosArgv(dir.path(), {"station", "import", "evil.STA"})).exitCode, 0);
  std::ofstream(dir.path() / "evil.csv", std::ios::binary)
      << "\x1B[2JSTATION    0009\r\n\"Datum\",\"Zeit\",\"T\x1B[31m\"\r\n\"01.03.2024\",\"00:10:00\",1.5\r\n";

  const Case cases[] = {
      {{"station", "list"}, kRetitleShown, ""},
      {{"station", "show", kRetitle}, kRetitleShown, ""},
      {{"station", "show", "\x1B[2Jnope"}, "", "kelmos: station '\\x1B[2Jnope' is not stored"},
      {{"--debug", "station", "show", kRetitle}, kRetitleShown, "To TTDS: KeyBuf: " + kRetitleShown},
      {{"view", "evil.csv"}, "\\x1B[2JSTATION    0009", ""},
      {{"view", "evil.csv"}, "T\\x1B[31m", ""},
      {{"use", "\x07nope"}, "", "'\\x07nope' is not stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const RunResult r = RunProgram(KelmosArgv(dir.path(), c.args));
    if (!c.outPart.empty()) {
      EXPECT_NE(r.out.find(c.outPart), std::string::npos) << r.out;
    }
    if (!c.errPart.empty()) {
      EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
    for (const char control : {'\x1B', '\x07'}) {
      EXPECT_EQ(r.out.find(control), std::string::npos) << r.out;
      EXPECT_EQ(r.err.find(control), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace kelmos::e2e
