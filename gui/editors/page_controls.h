#pragma once
// Controls of the station window's pages and dialogs: selection lists, whose entries and
// chosen position come from the editor's form state and go back into it, and buttons.
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

namespace kelmos {
class Language;
}

namespace kelmos::gui {

// A drop-down list (no typing) named for its control.
QComboBox* PageList(QWidget* parent, const QString& objectName);
// Gives the list these entries, unless it holds them already (so its view stays as it is).
void SetEntries(QComboBox* list, const std::vector<std::string>& entries);
// The chosen entry; kNoEntry (or a position outside the list) chooses none.
void SetPosition(QComboBox* list, int position);
// The chosen entry's position, kNoEntry when none.
int Position(const QComboBox* list);

// A button captioned from section BUTTONS and named by its key ("cmdOK").
QPushButton* FormButton(QWidget* parent, const kelmos::Language& language, const char* key, const char* german);

}  // namespace kelmos::gui
