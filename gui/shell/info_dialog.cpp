/*
 * Builds the modal information dialog as a two-column grid with one row per version constant.
 * Localised captions go on the left and the constant text on the right, with a close button
 * spanning both columns underneath. RunInfoDialog ignores the runtime and reports whether the
 * close button was used.
 */
#include "shell/info_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

constexpr const char* kSection = "MLINFO";

}  // namespace

InfoDialog::InfoDialog(QWidget* parent, kelmos::AppState& app) : QDialog(parent) {
  const kelmos::Language& language = app.language;
  setObjectName(QStringLiteral("MLINFO"));
  setWindowTitle(FormCaption(language, kSection, "Title", "Information"));

  struct Row {
    const char* key;
    const char* german;
    const char* value;
  };
  // Captions are looked up by key in section MLINFO, with the German text passed as the default.
  // The values in the second column are never translated.
  const Row rows[] = {{"Label1", "Programm:", kProductName},
                      {"Label2", "Version:", kProductVersion},
                      {"Label3", "Build:", kFileBuild},
                      {"Label4", "Copyright:", kLegalNotice}};
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const Row& r : rows) {
    auto* caption = new QLabel(FormCaption(language, kSection, r.key, r.german), this);
    caption->setObjectName(QString::fromLatin1(r.key));
    auto* value = new QLabel(QString::fromUtf8(r.value), this);
    // Value labels are named lblValue1 to lblValue4, one per row; row starts at 0, hence the +1.
    value->setObjectName(QStringLiteral("lblValue%1").arg(row + 1));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  }
  auto* close = new QPushButton(ButtonCaption(language, "cmdClose", "Schließen"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  close->setDefault(true);
  // After the loop row is 4, so the button goes in the fifth grid row and spans both columns.
  grid->addWidget(close, row, 0, 1, 2, Qt::AlignHCenter);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  InstallContextHelp(this, app);
}

int RunInfoDialog(QWidget* parent, const kelmos::Runtime& /*rt*/, kelmos::AppState& app) {
  InfoDialog dialog(parent, app);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
