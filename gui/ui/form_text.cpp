#include "ui/form_text.h"

#include <QByteArray>

#include "base/language.h"

namespace kelmos::gui {

QString ToQString(std::string_view utf8) {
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

QString ButtonCaption(const kelmos::Language& language, std::string_view key, std::string_view german) {
  return FormCaption(language, "BUTTONS", key, german);
}

}  // namespace kelmos::gui
