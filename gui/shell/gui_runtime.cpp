#include "shell/gui_runtime.h"

#include <QMetaObject>

#include "base/message_box.h"

namespace kelmos::gui {

void GuiRuntime::ReportPortMapProblem(FileProblem problem, const std::filesystem::path& file) {
  // Called directly on the window thread, queued to it from any other.
  QMetaObject::invokeMethod(&windowThread_, [this, problem, file] {
    if (!toldMapProblems_.emplace(problem, file.string()).second) return;
    ShowStop(ui_, FileProblemText(language_, problem, file) + "\r\n");
  });
}

}  // namespace kelmos::gui
