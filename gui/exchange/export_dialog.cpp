/*
 * Lists the station or sensor names of the open record store. Each entry's mark is kept in its
 * item data and mirrored by its check state. Clicking an entry, pressing Space on the current
 * entry, or pressing "Alle / Keine" inverts marks. "Export" asks for a file and passes the marked
 * names, in their stored Windows-1252 form, to the export. names_ and the list rows stay parallel,
 * so the mark in row r selects names_[r].
 */
#include "exchange/export_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/cp1252.h"
#include "base/message_box.h"
#include "base/runtime.h"
#include "kit/accessible.h"
#include "model/exchange_files.h"
#include "model/import_export.h"
#include "shell/app_state.h"
#include "store/definition_lists.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

constexpr const char* kSection = "MLEXPORT";
// The entries lack ItemIsUserCheckable, so only these helpers change the mark and its check box.
constexpr int kMarkRole = Qt::UserRole;  // the entry's mark, 0 or 1

bool IsMarked(const QListWidgetItem* item) { return item->data(kMarkRole).toInt() != 0; }

void SetMark(QListWidgetItem* item, bool marked) {
  item->setData(kMarkRole, marked ? 1 : 0);
  item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

void InvertMark(QListWidgetItem* item) {
  if (item != nullptr) SetMark(item, !IsMarked(item));
}

std::vector<std::string> StoredNames(kelmos::AppState& app, kelmos::DefinitionKind kind) {
  std::vector<std::string> names;
  // Without a store, or with the store closed, the list stays empty and Export does nothing.
  if (app.store == nullptr || !app.StoreOpen) return names;
  int count = 0;
  // The loader is chosen by kind and fills names.
  if (kind == kelmos::DefinitionKind::Station) kelmos::LoadStatArray(*app.store, names, count);
  else kelmos::LoadSenArray(*app.store, names, count);
  return names;
}

QPushButton* Button(QWidget* parent, const kelmos::Language& language, const char* name, const char* german) {
  auto* button = new QPushButton(ButtonCaption(language, name, german), parent);
  button->setObjectName(QString::fromLatin1(name));
  NameByCaption(button);
  return button;
}

}  // namespace

ExportDialog::ExportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                           kelmos::DefinitionKind kind, FileChooser chooseFile)
    : QDialog(parent), rt_(rt), app_(app), kind_(kind), chooseFile_(OrFrontEndChooser(std::move(chooseFile), rt)),
      names_(StoredNames(app, kind)), list_(new QListWidget(this)) {
  const kelmos::Language& language = app.language;
  const bool station = kind == kelmos::DefinitionKind::Station;
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(station ? FormCaption(language, kSection, "Title_STAT", "Export Station")
                         : FormCaption(language, kSection, "Title_SEN", "Export Sensor"));

  list_->setObjectName(QStringLiteral("lstNames"));
  NameControl(list_, windowTitle());
  for (const std::string& name : names_) {
    // The entry shows the name converted to UTF-8, while names_ keeps the stored bytes, so
    // MarkedNames returns each name exactly as stored.
    auto* item = new QListWidgetItem(ToQString(kelmos::Cp1252ToUtf8(std::string_view(name))), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    SetMark(item, false);
  }
  // A click anywhere on an entry inverts its mark.
  connect(list_, &QListWidget::itemClicked, this, [](QListWidgetItem* item) { InvertMark(item); });
  // The filter sees Space before the list handles it.
  list_->installEventFilter(this);

  auto* exportButton = Button(this, language, "cmdExport", "Export");
  auto* all = Button(this, language, "cmdAll", "Alle / Keine");
  auto* close = Button(this, language, "cmdClose", "Schließen");
  connect(exportButton, &QPushButton::clicked, this, &ExportDialog::Export);
  connect(all, &QPushButton::clicked, this, &ExportDialog::InvertAll);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(exportButton);
  buttons->addWidget(all);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  InstallContextHelp(this, app_);
}

bool ExportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    InvertMark(list_->currentItem());
    // Returning true consumes the key, so the list does not also act on it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

std::vector<std::string> ExportDialog::MarkedNames() const {
  std::vector<std::string> marked;
  for (int row = 0; row < list_->count(); ++row)
    if (IsMarked(list_->item(row))) marked.push_back(names_[static_cast<std::size_t>(row)]);
  return marked;
}

// "Alle / Keine" inverts each entry rather than setting all of them: with 2 of 5 marked, the other
// 3 end up marked. The current row ends on the last entry.
void ExportDialog::InvertAll() {
  for (int row = 0; row < list_->count(); ++row) {
    list_->setCurrentRow(row);
    InvertMark(list_->item(row));
  }
}

void ExportDialog::Export() {
  // An empty list or a missing store returns before any file is asked for; with entries but none
  // marked, the export still runs with an empty name list.
  if (list_->count() == 0 || app_.store == nullptr) return;
  const std::optional<std::string> file = chooseFile_(kelmos::ExportFileRequest(kind_));
  if (!file) return;
  // A negative result counts as failure, and the message names the file; otherwise "Done!" is
  // shown.
  if (kelmos::ExportDefinitions(*app_.store, kind_, MarkedNames(), *file) < 0) {
    kelmos::ShowExportFailure(rt_, app_.language, *file);
    return;
  }
  kelmos::ShowInformation(rt_.ui, "Done!");
}

// "Schließen" accepts, so this returns 1 when the dialog was closed that way; the close box or
// Escape rejects and gives 0.
int RunStationExportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  ExportDialog dialog(parent, rt, app, kelmos::DefinitionKind::Station);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int RunSensorExportDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  ExportDialog dialog(parent, rt, app, kelmos::DefinitionKind::Sensor);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
