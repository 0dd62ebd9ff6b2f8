#pragma once
// Accessible names of the form controls: what a screen reader says for each control.
#include <QString>

class QLabel;
class QAbstractButton;
class QWidget;

namespace kelmos::gui {

// A caption as a screen reader should say it: mnemonic marks ('&') removed, a trailing
// colon removed, runs of blanks made one ("Host  (Port Server):" -> "Host (Port Server)").
QString SpokenText(const QString& caption);

// The label names the field: it becomes the field's buddy, and the field's accessible name
// is the label's caption as spoken.
void NameByLabel(QLabel* label, QWidget* field);

// A selection list named by either function says that name and its chosen entry as its
// value.

// A check box or button says its own caption as spoken (a trailing colon and doubled blanks
// of the caption are not read out).
void NameByCaption(QAbstractButton* button);

// A control without a caption of its own (a lock icon, ">>>", a Details button, a cell of a
// grid) gets the name of what it does.
void NameControl(QWidget* control, const QString& spokenName);

}  // namespace kelmos::gui
