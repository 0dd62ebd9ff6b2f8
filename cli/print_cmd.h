#pragma once
// print station|sensor NAME -o FILE.pdf: the printed sheet of a stored definition as a PDF file.
// The sheet is laid out by the core; the document layer that draws it is a module loaded
// here alone, so the other commands start without it.
#include "options.h"
#include "session.h"

namespace kelmos::cli {

// Runs the print command; the exit code. Throws UsageError for wrong operands.
int RunPrintCommand(CliSession& session, const CliOptions& options);

}  // namespace kelmos::cli
