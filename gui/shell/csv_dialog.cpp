/*
 * Builds the modal dialog for the CSV settings. The constructor loads the current settings into
 * app_.csv by calling GetSetCSV with 0, then shows two groups of radio buttons that start from
 * CsvDateFormat and CsvSeparators. The default close button is wired to Store. Store turns the
 * checked option of each pair into 0 or 1, calls GetSetCSV with 1 to store them and accepts the
 * dialog. Closing the dialog any other way never reaches that second call.
 */
#include "shell/csv_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

// The language-file section for every caption of this dialog; it has the same text as the dialog's
// object name.
constexpr const char* kSection = "MLCSV";

// A group of two options; the first is checked for value 0, the second for any other.
QGroupBox* OptionGroup(QWidget* parent, const QString& title, QRadioButton* first, QRadioButton* second,
                       std::int32_t value) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(first);
  layout->addWidget(second);
  // The button group makes the two options exclusive within the box. Store still reads isChecked
  // directly and does not use the ids 0 and 1.
  auto* group = new QButtonGroup(box);
  group->addButton(first, 0);
  group->addButton(second, 1);
  (value == 0 ? first : second)->setChecked(true);
  return box;
}

QRadioButton* Option(QWidget* parent, const char* name, const QString& text) {
  auto* option = new QRadioButton(text, parent);
  option->setObjectName(QString::fromLatin1(name));
  return option;
}

}  // namespace

CsvDialog::CsvDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
    : QDialog(parent), rt_(rt), app_(app) {
  const kelmos::Language& language = app.language;
  setObjectName(QStringLiteral("MLCSV"));
  setWindowTitle(FormCaption(language, kSection, "Title", "Format  CSV Datei"));
  // This must run before the option groups below are built, because they read app_.csv to decide
  // which radio button starts checked.
  kelmos::GetSetCSV(rt_, app_.csv, 0, ".", &app_.language);

  // The date options show their masks in every language.
  date0_ = Option(this, "OptDate0", QStringLiteral("DD.MM.YYYY"));
  date1_ = Option(this, "OptDate1", QStringLiteral("MM/DD/YYYY"));
  format0_ = Option(this, "OptFormat0",
                    FormCaption(language, kSection, "OptFormat0", "Dezimalzeichen = Punkt  |  Feldtrenner = Komma"));
  format1_ = Option(this, "OptFormat1",
                    FormCaption(language, kSection, "OptFormat1",
                                "Dezimalzeichen = Komma  |  Feldtrenner = Semikolon"));
  auto* dates = OptionGroup(this, FormCaption(language, kSection, "Frame1", "Datum"), date0_, date1_,
                            app_.csv.CsvDateFormat);
  dates->setObjectName(QStringLiteral("Frame1"));
  auto* formats = OptionGroup(this, FormCaption(language, kSection, "Frame2", "Format"), format0_, format1_,
                              app_.csv.CsvSeparators);
  formats->setObjectName(QStringLiteral("Frame2"));

  auto* close = new QPushButton(ButtonCaption(language, "cmdClose", "Schließen"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &CsvDialog::Store);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dates);
  layout->addWidget(formats);
  layout->addWidget(close, 0, Qt::AlignHCenter);
  InstallContextHelp(this, app_);
}

void CsvDialog::Store() {
  // The group keeps exactly one of the pair checked, so format0_ checked gives 0 (point and comma)
  // and anything else gives 1.
  app_.csv.CsvSeparators = format0_->isChecked() ? 0 : 1;
  app_.csv.CsvDateFormat = date0_->isChecked() ? 0 : 1;
  // Only the close button reaches this point. The close box rejects the dialog, so GetSetCSV is
  // then never called with 1.
  kelmos::GetSetCSV(rt_, app_.csv, 1, ".", &app_.language);
  accept();
}

int RunCsvDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  CsvDialog dialog(parent, rt, app);
  // exec blocks until the dialog closes. Only Store calls accept, so 1 always means the settings
  // were stored.
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
