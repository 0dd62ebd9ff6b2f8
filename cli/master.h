#pragma once
// Master mode on the command line: --master asks the master password (without echo on a
// terminal, else one line of standard input); `master-password set` stores a new one.
#include <span>
#include <string>

#include "options.h"

namespace kelmos::cli {

// Asks the password and compares it with the setting of the working directory. On a
// mismatch (or a damaged setting) writes "Ungültiges Passwort!" and throws UsageError.
void EnterMasterMode();

// `master-password set`: needs master mode; reads the new password twice.
int RunMasterPasswordCommand(const CliOptions& options);

}  // namespace kelmos::cli
