#include "model/editor_captions.h"

#include "base/language.h"

namespace kelmos {

std::string CaptionText(const Language& language, const CaptionKey& caption) {
  return language.Caption(caption.section, caption.key, caption.german);
}

}  // namespace kelmos
