#pragma once
// The file choice of the export and import dialogs: a function the dialog takes, so a test
// answers it without a file dialog. Left empty, the dialog asks through the front end,
// which shows a file dialog.
#include <functional>
#include <optional>
#include <string>

#include "base/front_end.h"
#include "base/runtime.h"

namespace kelmos::gui {

// The chosen file's path, or nothing when the choice was cancelled.
using FileChooser = std::function<std::optional<std::string>(const kelmos::FileRequest& request)>;

inline FileChooser OrFrontEndChooser(FileChooser chooser, const kelmos::Runtime& rt) {
  if (chooser) return chooser;
  return [&rt](const kelmos::FileRequest& request) { return rt.ui.ChooseFile(request); };
}

}  // namespace kelmos::gui
