#pragma once
// Texts of the forms: the core speaks UTF-8 std::string, the widgets QString; captions come
// from the form's section of the language file unless the language is German.
#include <QString>
#include <string>
#include <string_view>

namespace kelmos {
class Language;
struct CaptionKey;
}

namespace kelmos::gui {

QString ToQString(std::string_view utf8);
std::string ToUtf8(const QString& text);

// A caption of a form: the German text, or the value of section/key in the language file.
QString FormCaption(const kelmos::Language& language, std::string_view section, std::string_view key,
                    std::string_view german);
// A caption of the editors' table (model/editor_captions.h).
QString FormCaption(const kelmos::Language& language, const kelmos::CaptionKey& caption);
// A button caption: section BUTTONS under the button's name.
QString ButtonCaption(const kelmos::Language& language, std::string_view key, std::string_view german);

}  // namespace kelmos::gui
