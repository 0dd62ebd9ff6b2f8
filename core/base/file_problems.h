#pragma once
// The messages about a file of the working directory that is damaged or cannot be read,
// each naming the file, for every reader of such a file.
#include <filesystem>
#include <string>

#include "base/language.h"
#include "base/runtime.h"

namespace kelmos {

enum class FileProblem {
  Damaged,     // read, but its content is not what the program writes: the defaults apply
  Unreadable,  // not a file that can be read (a directory, no permission, an I/O error)
  Unwritable,  // could not be written
};

// "Die Datei ist beschädigt, es gelten die Voreinstellungen: FILE" and the like; German
// without a language.
std::string FileProblemText(const Language* language, FileProblem problem, const std::filesystem::path& file);
// The same as a stop box.
void ShowFileProblem(const Runtime& rt, const Language* language, FileProblem problem,
                     const std::filesystem::path& file);

}  // namespace kelmos
