/*
 * Reads the master password from standard input and checks or replaces the one stored for the
 * working directory. ReadSecretLine prompts only on a terminal and holds a HiddenInput for the
 * single getline, so echo is off only while the line is typed. EnterMasterMode throws UsageError
 * when the password is not accepted. RunMasterPasswordCommand reads the new password twice and
 * reports each failure as an exit code.
 */
#include "master.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include <termios.h>
#include <unistd.h>

#include "cli_runtime.h"
#include "exit_codes.h"
#include "shell/master_password.h"

namespace kelmos::cli {

namespace {

const char* const kInvalidPasswordText = "Ungültiges Passwort!\r\n";

// Echo off while it lives, when standard input is a terminal.
class HiddenInput {
 public:
  HiddenInput() {
    // When standard input is not a terminal, or its settings cannot be read, nothing changes and
    // active_ stays false, so the destructor restores nothing.
    if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed before echo went off. active_ is set only when the
    // change succeeded.
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~HiddenInput() {
    if (!active_) return;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    std::fputc('\n', stderr);  // the Enter that was not echoed
  }
  // Not copyable, so the saved settings are restored exactly once.
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// One line without its line end; the prompt only on a terminal.
std::string ReadSecretLine(const char* prompt) {
  if (::isatty(STDIN_FILENO) != 0) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
  }
  std::string line;
  {
    // The inner scope ends the HiddenInput right after getline, restoring echo before the caller
    // writes anything.
    const HiddenInput hidden;
    std::getline(std::cin, line);
  }
  // Drops the carriage return of a CRLF line end; at end of input the line stays empty.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

void EnterMasterMode() {
  const std::string typed = ReadSecretLine("Passwort: ");
  const MasterCheckResult check = CheckMasterPassword(std::filesystem::current_path(), typed);
  if (check.verdict == MasterCheck::Match) return;
  // A damaged setting adds its problem text before the usual refusal message.
  if (check.verdict == MasterCheck::Damaged) WriteMessage("kelmos: " + check.problem);
  WriteMessage(kInvalidPasswordText);
  throw UsageError("--master: the master password was not accepted");
}

int RunMasterPasswordCommand(const CliOptions& options) {
  const auto words = std::span<const std::string>(options.words);
  if (words.size() != 2 || words[1] != "set") throw UsageError("master-password: expected 'set'");
  if (!options.master) throw UsageError("master-password set needs --master");
  const std::string first = ReadSecretLine("Neues Passwort: ");
  const std::string second = ReadSecretLine("Neues Passwort (Wiederholung): ");
  // The two entries are compared before the password is judged, so a typing slip is reported as a
  // mismatch.
  if (first != second) {
    WriteMessage("kelmos: the two new passwords differ; nothing was changed");
    return kExitUsage;
  }
  std::string problem;
  if (!IsAcceptableMasterPassword(first)) {
    WriteMessage("kelmos: a master password needs at least one character, and only printable ASCII characters");
    return kExitUsage;
  }
  if (!SetMasterPassword(std::filesystem::current_path(), first, problem)) {
    WriteMessage("kelmos: " + problem);
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace kelmos::cli
