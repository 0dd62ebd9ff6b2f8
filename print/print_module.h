#pragma once
// The document layer as a module the command line loads only for its print command, so
// every other command starts without Qt. The module exports one function under
// kWritePdfSymbol with the type WritePdfFunction.
#include <string>
#include <vector>

#include "shell/print_calls.h"

namespace kelmos::print {

inline constexpr const char* kPrintModuleFile = "libkelmos-print.so";
inline constexpr const char* kWritePdfSymbol = "kelmos_write_pdf";

// Draws the calls into the PDF file at path (UTF-8); true when it was written, otherwise
// error holds why.
using WritePdfFunction = bool (*)(const std::vector<kelmos::PrintCall>& calls, const std::string& path,
                                  std::string& error);

}  // namespace kelmos::print
