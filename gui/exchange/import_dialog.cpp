/*
 * Imports station or sensor definitions. RunImport first asks for the file and shows the dialog,
 * with the path in it, only when a file was chosen. "Import" disables itself, clears the record
 * pane, and passes the file and the state of the "ohne Überprüfung" check box to the import. The
 * import calls back with each record's name field, and the pane, hidden until the first name
 * arrives, collects the names one per line.
 */
#include "exchange/import_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/cp1252.h"
#include "base/runtime.h"
#include "kit/accessible.h"
#include "model/exchange_files.h"
#include "model/import_export.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

constexpr const char* kSection = "MLIMPORT";

QPushButton* Button(QWidget* parent, const kelmos::Language& language, const char* name, const char* german) {
  auto* button = new QPushButton(ButtonCaption(language, name, german), parent);
  button->setObjectName(QString::fromLatin1(name));
  NameByCaption(button);
  return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

ImportDialog::ImportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                           kelmos::DefinitionKind kind, FileChooser chooseFile)
    : QDialog(parent), rt_(rt), app_(app), kind_(kind), chooseFile_(OrFrontEndChooser(std::move(chooseFile), rt)) {
  const kelmos::Language& language = app.language;
  const bool station = kind == kelmos::DefinitionKind::Station;
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(station ? FormCaption(language, kSection, "Title_STAT", "Import Station")
                         : FormCaption(language, kSection, "Title_SEN", "Import Sensor"));

  withoutCheck_ = new QCheckBox(
      FormCaption(language, kSection, "chkSicherheit",
                  "Import auf lokale HD ohne Überprüfung auf vorhandene Definitionen"),
      this);
  withoutCheck_->setObjectName(QStringLiteral("chkSicherheit"));
  NameByCaption(withoutCheck_);
  // Unlike the title and the check box, these two captions are not looked up in the language
  // table.
  auto* fileLabel = Label(this, "Label1", QStringLiteral("Import Datei:"));
  fileName_ = Label(this, "lblFile", QString());
  NameByLabel(fileLabel, fileName_);
  recordsLabel_ = Label(this, "Label2", QStringLiteral("Datensätze:"));
  records_ = new QPlainTextEdit(this);
  records_->setObjectName(QStringLiteral("txtRecords"));
  records_->setReadOnly(true);
  NameByLabel(recordsLabel_, records_);
  // The label and the pane stay hidden until ShowRecordName receives its first name.
  recordsLabel_->hide();
  records_->hide();

  import_ = Button(this, language, "cmdImport", "Import");
  auto* close = Button(this, language, "cmdClose", "Schließen");
  connect(import_, &QPushButton::clicked, this, &ImportDialog::Import);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* fields = new QGridLayout;
  fields->addWidget(fileLabel, 0, 0);
  fields->addWidget(fileName_, 0, 1);
  fields->addWidget(recordsLabel_, 1, 0, Qt::AlignTop);
  fields->addWidget(records_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(import_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(withoutCheck_);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  InstallContextHelp(this, app_);
}

// A cancelled choice returns false and leaves file_ and the label unchanged.
bool ImportDialog::ChooseFile() {
  const std::optional<std::string> chosen = chooseFile_(kelmos::ImportFileRequest(kind_));
  if (!chosen) return false;
  file_ = *chosen;
  fileName_->setText(ToQString(file_));
  import_->setFocus();
  return true;
}

void ImportDialog::ShowRecordName(const std::string& nameField) {
  // The first name shows the label and the pane together.
  if (records_->isHidden()) {
    recordsLabel_->show();
    records_->show();
  }
  // The cursor is moved to the end first, so each name is appended even if the user clicked
  // somewhere else in the pane.
  records_->moveCursor(QTextCursor::End);
  // The stored name is converted from Windows-1252 before it is shown.
  records_->insertPlainText(ToQString(kelmos::Cp1252ToUtf8(std::string_view(nameField))) + QLatin1Char('\n'));
}

void ImportDialog::Import() {
  // The button is disabled before anything else and is not enabled again here, so each dialog
  // imports at most once, even after an early return.
  import_->setEnabled(false);
  const bool withoutCheck = withoutCheck_->isChecked();
  records_->clear();
  // With no store or no file, the method returns after disabling the button and clearing the pane.
  if (app_.store == nullptr || file_.empty()) return;
  kelmos::ImportDefinitions(*app_.store, app_.language, kind_, file_, withoutCheck,
                            [this](const std::string& nameField) { ShowRecordName(nameField); });
}

namespace {

int RunImport(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, kelmos::DefinitionKind kind) {
  ImportDialog dialog(parent, rt, app, kind);
  // A cancelled file choice returns 0 without ever showing the dialog.
  if (!dialog.ChooseFile()) return 0;
  // "Schließen" accepts and gives 1; the close box or Escape gives 0.
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace

int RunStationImportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  return RunImport(parent, rt, app, kelmos::DefinitionKind::Station);
}

int RunSensorImportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  return RunImport(parent, rt, app, kelmos::DefinitionKind::Sensor);
}

}  // namespace kelmos::gui
