/*
 * Builds the translated text for a file problem, picking its language section, key and German
 * fallback by kind, and shows it as a stop box.
 */
#include "base/file_problems.h"

#include "base/message_box.h"

namespace kelmos {

// Unreadable is the starting choice and stays when neither branch below matches.
std::string FileProblemText(const Language* language, FileProblem problem, const std::filesystem::path& file) {
  const char* section = "MLMAIN";
  const char* key = "msgFileUnreadable";
  const char* german = "Die Datei kann nicht gelesen werden:";
  if (problem == FileProblem::Damaged) {
    key = "msgFileDamaged";
    german = "Die Datei ist beschädigt, es gelten die Voreinstellungen:";
  } else if (problem == FileProblem::Unwritable) {
    section = "MLMITTELWERT";  // the downloads' text for a file they could not write
    key = "msgText_15";
    german = "Die Datei konnte nicht geschrieben werden:";
  }
  const std::string text = language != nullptr ? language->LangText(section, key, german) : german;
  return text + " " + file.string();
}

void ShowFileProblem(const Runtime& rt, const Language* language, FileProblem problem,
                     const std::filesystem::path& file) {
  // The CR LF ends the box text the way the program's other texts end.
  ShowStop(rt.ui, FileProblemText(language, problem, file) + "\r\n");
}

}  // namespace kelmos
