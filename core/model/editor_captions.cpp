/*
 * Resolves a caption through Language::Caption by its section, key and German text; the sensor
 * title gets the untranslated master-mode suffix appended.
 */
#include "model/editor_captions.h"

#include "base/language.h"

namespace kelmos {

std::string CaptionText(const Language& language, const CaptionKey& caption) {
  return language.Caption(caption.section, caption.key, caption.german);
}

std::string SensorWindowTitle(const Language& language, bool masterMode) {
  std::string title = CaptionText(language, captions::kSensorTitle);
  if (masterMode) title += captions::kSensorMasterSuffix;
  return title;
}

}  // namespace kelmos
