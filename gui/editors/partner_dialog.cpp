/*
 * Shows the modal dialog for picking a sensor's vector partner. The state comes from the editor's
 * OpenPartner when the dialog is built, and the partner list is filled from that state beside the
 * read-only sensor name. OK writes the picked position into the state and hands it to PartnerOk
 * through commands_.Run. The dialog closes only when PartnerOk returns true; Cancel rejects
 * without telling the editor.
 */
#include "editors/partner_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "model/station_editor.h"
#include "ui/form_text.h"

namespace kelmos::gui {
namespace {

constexpr int kPartnerHelpContext = 1110;
constexpr const char* kSection = "MLVPDEF";

}  // namespace

PartnerDialog::PartnerDialog(StationCommands& commands, QWidget* parent)
    : QDialog(parent),
      commands_(commands),
      state_(commands.editor().OpenPartner()),
      partners_(PageList(this, QStringLiteral("cboPartner"))) {
  const kelmos::Language& language = commands.language();
  setObjectName(QStringLiteral("MLVPDEF"));
  commands.BindHelp(this, kPartnerHelpContext);
  setWindowTitle(FormCaption(language, kSection, "Title", "Auswahl Partnersensor (vektorieller Mittelwert)"));

  auto* sensorLabel = new QLabel(FormCaption(language, kSection, "Label1", "Sensor:"), this);
  auto* sensor = new QLineEdit(ToQString(state_.sensor), this);
  sensor->setObjectName(QStringLiteral("txtSensor"));
  sensor->setReadOnly(true);
  NameByLabel(sensorLabel, sensor);
  auto* partnerLabel = new QLabel(FormCaption(language, kSection, "Label2", "Vektorpartner:"), this);
  NameByLabel(partnerLabel, partners_);
  ShowEntries(partners_, state_.partners);
  // The entries are set before the position, because ShowPosition checks the position against the
  // current count.
  ShowPosition(partners_, state_.position);

  QPushButton* ok = FormButton(this, language, "cmdOK", "OK");
  ok->setDefault(true);
  QPushButton* cancel = FormButton(this, language, "cmdCancel", "Abbruch");
  auto* grid = new QGridLayout(this);
  grid->addWidget(sensorLabel, 0, 0);
  grid->addWidget(sensor, 0, 1, 1, 2);
  grid->addWidget(partnerLabel, 1, 0);
  grid->addWidget(partners_, 1, 1, 1, 2);
  grid->addWidget(ok, 2, 1);
  grid->addWidget(cancel, 2, 2);
  connect(ok, &QPushButton::clicked, this, &PartnerDialog::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PartnerDialog::Ok() {
  state_.position = ReadPosition(partners_);
  bool closes = false;
  // closes is captured by reference and stays false unless the lambda runs and PartnerOk returns
  // true, so a refused OK leaves the dialog open.
  commands_.Run([&] { closes = commands_.editor().PartnerOk(state_); });
  if (closes) accept();
}

int RunPartnerDialog(StationCommands& commands, QWidget* parent) {
  PartnerDialog dialog(commands, parent);
  // Returns 1 when the dialog was accepted through PartnerOk and 0 for Cancel or when the window
  // is closed.
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
