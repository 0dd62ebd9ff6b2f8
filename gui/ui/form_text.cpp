/*
 * Converts between the core's UTF-8 std::string and Qt's QString, and fetches form captions
 * through the Language object as QString; ButtonCaption is FormCaption fixed to the BUTTONS
 * section.
 */
#include "ui/form_text.h"

#include <QByteArray>

#include "base/language.h"
#include "model/editor_captions.h"

namespace kelmos::gui {

QString ToQString(std::string_view utf8) {
  // The explicit length lets a string_view with no terminating NUL, or with embedded NULs, convert
  // exactly as given.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FormCaption(const kelmos::Language& language, std::string_view section, std::string_view key,
                    std::string_view german) {
  return ToQString(language.Caption(section, key, german));
}

QString FormCaption(const kelmos::Language& language, const kelmos::CaptionKey& caption) {
  return ToQString(kelmos::CaptionText(language, caption));
}

QString ButtonCaption(const kelmos::Language& language, std::string_view key, std::string_view german) {
  return FormCaption(language, "BUTTONS", key, german);
}

}  // namespace kelmos::gui
