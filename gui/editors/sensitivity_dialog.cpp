/*
 * Edits the sensitivity of the station editor in a small modal form. The constructor fills the
 * number field from the editor's OpenSensitivity text, and "OK" passes the typed text to
 * SensitivityOk inside a window command before it closes. "Abbruch" only rejects, so the editor is
 * never called.
 */
#include "editors/sensitivity_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "kit/edits.h"
#include "model/station_editor.h"
#include "ui/form_text.h"

namespace kelmos::gui {
namespace {

constexpr const char* kSection = "MLEMKDEF";
constexpr int kValueInput = 12;

}  // namespace

SensitivityDialog::SensitivityDialog(StationCommands& commands, QWidget* parent)
    : QDialog(parent), commands_(commands), value_(DecimalEdit(this, "txtEMK", kValueInput)) {
  const kelmos::Language& language = commands.language();
  setObjectName(QStringLiteral("MLEMKDEF"));
  setWindowTitle(FormCaption(language, kSection, "Title", "Einstellung Sensor EMK"));
  auto* label = new QLabel(FormCaption(language, kSection, "Label1", "EMK:"), this);
  auto* unit = new QLabel(FormCaption(language, kSection, "Label2", "mv / 1000W"), this);
  NameByLabel(label, value_);
  // The field starts with the editor's current text, so OK with no typing hands the same text
  // back.
  value_->setText(ToQString(commands_.editor().OpenSensitivity()));

  QPushButton* ok = FormButton(this, language, "cmdOK", "OK");
  ok->setDefault(true);
  QPushButton* cancel = FormButton(this, language, "cmdCancel", "Abbruch");
  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(value_, 0, 1);
  grid->addWidget(unit, 0, 2);
  grid->addWidget(ok, 1, 1);
  grid->addWidget(cancel, 1, 2);
  connect(ok, &QPushButton::clicked, this, &SensitivityDialog::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SensitivityDialog::Ok() {
  const std::string text = ToUtf8(value_->text());
  // Going through Run instead of calling the editor directly also redraws the station pages that
  // sit behind the dialog with the result.
  commands_.Run([&] { commands_.editor().SensitivityOk(text); });
  // accept runs whatever SensitivityOk did, so a click on OK closes the dialog and
  // RunSensitivityDialog returns 1.
  accept();
}

int RunSensitivityDialog(StationCommands& commands, QWidget* parent) {
  SensitivityDialog dialog(commands, parent);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
