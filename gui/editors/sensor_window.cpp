/*
 * Hosts the sensor editor in a modal dialog made of a name line with the sensor chooser and a
 * saving label, the SensorFields block, and a row of command buttons. Every button, chooser pick
 * and channel-type pick goes through Run. Run copies the fields and the typed new name into the
 * editor, makes one editor call, then redraws everything from the editor's state, including a
 * one-shot focus request. Copy and print open the kit's copy dialog and the sheet preview on top.
 */
#include "editors/sensor_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/sensor_fields.h"
#include "editors/sheet_preview.h"
#include "kit/copy_dialog.h"
#include "kit/name_chooser.h"
#include "model/editor_captions.h"
#include "model/editor_support.h"
#include "shell/app_state.h"
#include "shell/print_sheets.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

constexpr std::string_view kSection = "MLSENSOR";

}  // namespace

SensorEditorWindow::SensorEditorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
    : QDialog(parent), rt_(rt), app_(app) {
  // The editor is made first because SensorFields takes its option lists from editor_->lists.
  editor_ = std::make_unique<kelmos::SensorEditor>(
      kelmos::SensorEditorContext{rt, *app.store, app.language, app.vocabulary, app.MasterMode});
  setObjectName(QStringLiteral("MLSENSOR"));
  setWindowTitle(ToQString(kelmos::SensorWindowTitle(app.language, app.MasterMode)));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildNameLine());
  fields_ = new SensorFields(this, app.language, editor_->lists);
  layout->addWidget(fields_, 1);
  layout->addWidget(BuildButtons());
  Connect();
  InstallContextHelp(this, app_);
  app_.HelpContext = kSensorHelpContext;
  // The guard is held across Open and the first ShowForm, so any Run set off by control signals
  // meanwhile finds it taken and returns.
  const kelmos::BusyGuard running(running_);
  editor_->Open();
  ShowForm();
}

SensorEditorWindow::~SensorEditorWindow() {
  // Marks a command as running, so signals fired while child widgets are torn down run nothing.
  // Clearing the callback means the editor can no longer reach the label being destroyed.
  running_ = true;
  editor_->savingChanged = nullptr;
}

QWidget* SensorEditorWindow::BuildNameLine() {
  auto* line = new QWidget(this);
  chooser_ = new NameChooser(line, FormCaption(app_.language, kelmos::captions::kSensorName),
                             FormCaption(app_.language, kSection, "lblNeu", "Neu"),
                             static_cast<int>(kelmos::kSensorNameInput));
  saving_ = new QLabel(FormCaption(app_.language, kSection, "lblSave", "Speichern ...."), line);
  saving_->setObjectName(QStringLiteral("lblSave"));
  saving_->hide();
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chooser_, 1);
  layout->addWidget(saving_);
  return line;
}

QWidget* SensorEditorWindow::BuildButtons() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto button = [&](QPushButton*& target, const char* key, const char* german) {
    target = new QPushButton(ButtonCaption(app_.language, key, german), row);
    target->setObjectName(QString::fromLatin1(key));
    target->setAutoDefault(false);
    layout->addWidget(target);
  };
  button(buttons_.save, "cmdSave", "Speichern");
  button(buttons_.copy, "cmdCopy", "Kopieren");
  button(buttons_.create, "cmdNew", "Neu");
  button(buttons_.erase, "cmdErase", "Löschen");
  button(buttons_.close, "cmdClose", "Schließen");
  button(buttons_.print, "cmdPrint", "Drucken");
  return row;
}

void SensorEditorWindow::Connect() {
  kelmos::SensorEditor& e = *editor_;
  const auto command = [this](QPushButton* control, std::function<void()> action) {
    connect(control, &QPushButton::clicked, this, [this, action] { Run(action); });
  };
  command(buttons_.save, [&e] { e.Save(); });
  command(buttons_.erase, [&e] { e.Erase(); });
  command(buttons_.create, [&e] { e.New(); });
  command(buttons_.copy, [this] { CopySensor(); });
  command(buttons_.print, [this] { PrintSensor(); });
  connect(buttons_.close, &QPushButton::clicked, this, &QDialog::reject);
  // The list position is captured before Run, as it stands at the moment of the pick.
  chooser_->picked = [this] {
    const int position = chooser_->list()->currentIndex();
    Run([this, position] { editor_->PickSensor(position); });
  };
  fields_->channelTypePicked = [this](int position) { Run([this, position] { editor_->PickChannelType(position); }); };
  // Lets the editor toggle the saving label itself whenever it reports a change, apart from the
  // redraw after each command.
  e.savingChanged = [this] { saving_->setVisible(editor_->form.savingShown); };
}

void SensorEditorWindow::PrintSensor() {
  const kelmos::SensorRecord sensor = editor_->SheetSensor();
  const std::string title = ToUtf8(windowTitle());
  const kelmos::SheetContext context{app_.language, app_.vocabulary, rt_.debug, rt_.clock.Now()};
  // The writer holds references to locals; the preview is modal, so they outlive every repaint.
  ShowSheetPreview(this, [&](kelmos::PrintDocument& doc) { kelmos::Do_SEN_Print(doc, sensor, title, context); });
}

void SensorEditorWindow::Run(const std::function<void()>& command) {
  const kelmos::BusyGuard running(running_);
  if (!running.Taken()) return;
  // The command then works on edits not yet saved, and ShowForm afterwards shows whatever it
  // changed.
  fields_->ReadForm(editor_->form);
  editor_->newName = ToUtf8(chooser_->newName()->text());
  command();
  ShowForm();
}

void SensorEditorWindow::ShowForm() {
  ShowNameLine();
  fields_->ShowForm(editor_->form);
  saving_->setVisible(editor_->form.savingShown);
  switch (editor_->focus) {
    case kelmos::SensorFocus::NameEdit: chooser_->newName()->setFocus(); break;
    case kelmos::SensorFocus::SensorList: chooser_->list()->setFocus(); break;
    case kelmos::SensorFocus::Unchanged: break;
  }
  // The focus request is one-shot: it is cleared after use so later redraws leave focus alone.
  editor_->focus = kelmos::SensorFocus::Unchanged;
}

void SensorEditorWindow::ShowNameLine() {
  const kelmos::SensorEditor& e = *editor_;
  chooser_->ShowState(e.sensorNames, e.sensorPosition, e.newMode);
  // The name edit is rewritten only in new mode and only when its text differs from the editor's,
  // so a matching name is left untouched.
  if (e.newMode && chooser_->newName()->text() != ToQString(e.newName)) chooser_->newName()->setText(ToQString(e.newName));
}

void SensorEditorWindow::CopySensor() {
  kelmos::SensorEditor& e = *editor_;
  e.Copy();
  // When Copy sets no copyDialog, no dialog opens.
  if (!e.copyDialog) return;
  CopyRequest request{"MLSENSORCOPY", ToQString(e.copyDialog->source), ToQString(e.copyDialog->target),
                      static_cast<int>(kelmos::kSensorNameInput), [this, &e](const QString& target) {
                        if (e.copyDialog) e.copyDialog->target = ToUtf8(target);
                        const bool done = e.CopyOk();
                        if (done) ShowForm();
                        return done;
                      }};
  CopyDialog dialog(this, app_.language, std::move(request));
  // Any close other than acceptance cancels the pending copy in the editor.
  if (dialog.exec() != QDialog::Accepted) e.CopyCancel();
}

int RunSensorWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  if (app.store == nullptr) return 0;
  SensorEditorWindow window(parent, rt, app);
  // Returns 1 however the window was closed; 0 means only that no store was open.
  window.exec();
  return 1;
}

}  // namespace kelmos::gui
