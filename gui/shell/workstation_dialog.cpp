/*
 * The dialog lets the user pick the current station and modem from names loaded out of the store,
 * and a card directory from the mounted card points, each in its own combo box. The constructor
 * builds the labelled rows, adds a trace check box only when a LinkTraceControl is given, wires
 * Browse to ChooseDirectory and Close to Store, and then fills the lists. Store works in a fixed
 * order: card directory, trace switch, then both names into the workstation record, which is
 * passed to GetSetArbeitsplatz before the dialog is accepted. If either of the first two steps
 * fails, Store returns early and the dialog stays open. The folder chooser is a replaceable
 * function that defaults to the platform folder dialog.
 */
#include "shell/workstation_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "base/message_box.h"
#include "kit/accessible.h"
#include "shell/app_state.h"
#include "shell/card_directories.h"
#include "store/definition_lists.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

// Section key under which this form's captions and messages are looked up in the language texts.
constexpr const char* kSection = "MLARBEITSPLATZ";

QComboBox* List(QWidget* parent, const char* name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  // The width comes from 32 characters rather than from the items, so all three boxes keep one
  // width whether a list is empty or holds long names.
  list->setMinimumContentsLength(32);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return list;
}

// Names from the store come as stored (Windows-1252).
void AddStoredNames(QComboBox* list, const std::vector<std::string>& names, int count) {
  // Both limits apply: with count 5 and three names only three items are added, and with count 2
  // and three names only two.
  for (int i = 0; i < count && i < static_cast<int>(names.size()); ++i) {
    list->addItem(ToQString(kelmos::Cp1252ToUtf8(std::string_view(names[static_cast<std::size_t>(i)]))));
  }
}

// Selects the entry whose whole text equals text, letter case ignored; none -> no selection.
void SelectMatching(QComboBox* list, const QString& text, Qt::CaseSensitivity caseSensitivity) {
  // Clearing first means an unmatched text leaves index -1, so SelectedText yields an empty string
  // and Store writes an empty name instead of the first entry.
  list->setCurrentIndex(-1);
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i).compare(text, caseSensitivity) == 0) {
      list->setCurrentIndex(i);
      return;
    }
  }
}

QString SelectedText(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

QString DefaultChooser(QWidget* parent, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, QString(), start);
}

}  // namespace

WorkstationDialog::WorkstationDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                                     const LinkTraceControl* trace)
    : QDialog(parent),
      rt_(rt),
      app_(app),
      stations_(List(this, "cboStation")),
      modems_(List(this, "cboModem")),
      directories_(List(this, "cboCard")),
      trace_(trace),
      chooser_(DefaultChooser) {
  app_.HelpContext = kWorkstationHelpContext;
  const kelmos::Language& language = app.language;
  setObjectName(QStringLiteral("MLARBEITSPLATZ"));
  setWindowTitle(FormCaption(language, kSection, "Title", "Auswahl aktuelle Station"));

  auto* browse = new QPushButton(ButtonCaption(language, "cmdBrowse", "Durchsuchen"), this);
  browse->setObjectName(QStringLiteral("cmdBrowse"));
  auto* close = new QPushButton(ButtonCaption(language, "cmdClose", "Schließen"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  close->setDefault(true);

  auto* grid = new QGridLayout(this);
  const struct {
    const char* key;
    const char* german;
    QComboBox* list;
  } rows[] = {{"Label1", "Messanlage:", stations_}, {"Label2", "Modem", modems_}, {"Label3", "CF Laufwerk:", directories_}};
  int row = 0;
  for (const auto& r : rows) {
    auto* label = new QLabel(FormCaption(language, kSection, r.key, r.german), this);
    label->setObjectName(QString::fromLatin1(r.key));
    label->setBuddy(r.list);
    grid->addWidget(label, row, 0);
    grid->addWidget(r.list, row, 1);
    ++row;
  }
  grid->addWidget(browse, 2, 2);
  // With the trace box present it takes row 3 and Close moves to row 4; without it, Close sits on
  // row 3 spanning all three columns.
  if (trace_ != nullptr) {
    traceBox_ = new QCheckBox(FormCaption(language, kSection, "chkLinkTrace", "Verbindungsprotokoll"), this);
    traceBox_->setObjectName(QStringLiteral("chkLinkTrace"));
    traceBox_->setChecked(trace_->isOn());
    NameByCaption(traceBox_);
    grid->addWidget(traceBox_, row++, 1);
  }
  grid->addWidget(close, row, 0, 1, 3, Qt::AlignHCenter);

  connect(browse, &QPushButton::clicked, this, &WorkstationDialog::ChooseDirectory);
  connect(close, &QPushButton::clicked, this, &WorkstationDialog::Store);
  FillLists();
  InstallContextHelp(this, app_);
}

void WorkstationDialog::FillLists() {
  const kelmos::WorkstationRecord& record = app_.workstation.record;
  if (app_.store != nullptr) {
    std::vector<std::string> names;
    int count = 0;
    kelmos::LoadModemArray(*app_.store, names, count);
    AddStoredNames(modems_, names, count);
    SelectMatching(modems_, ToQString(record.CurrentModemName()), Qt::CaseInsensitive);
    names.clear();
    count = 0;
    kelmos::LoadStatArray(*app_.store, names, count);
    AddStoredNames(stations_, names, count);
    SelectMatching(stations_, ToQString(record.CurrentStationName()), Qt::CaseInsensitive);
  }
  // Directories are names of the file system, where letter case matters. The stored one is
  // offered even when its card is not mounted now, so closing the dialog keeps it.
  for (const std::string& point : kelmos::CardMountPoints()) directories_->addItem(ToQString(point));
  const QString stored = ToQString(app_.workstation.cardDirectory);
  // Example: a stored "/media/x" that is not among the current mount points is inserted at index 0
  // and then selected, so Store writes it back unchanged.
  if (!stored.isEmpty() && directories_->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    directories_->insertItem(0, stored);
  }
  SelectMatching(directories_, stored, Qt::CaseSensitive);
}

void WorkstationDialog::ChooseDirectory() {
  const QString start = SelectedText(directories_);
  const QString chosen = chooser_(this, start);
  if (chosen.isEmpty()) return;
  // An exact, case-sensitive check keeps a folder that is already listed from appearing twice; it
  // is then selected either way.
  if (directories_->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) directories_->addItem(chosen);
  SelectMatching(directories_, chosen, Qt::CaseSensitive);
}

void WorkstationDialog::Store() {
  kelmos::WorkstationSettings& settings = app_.workstation;
  // A directory the field cannot hold is refused with a message; the dialog stays open.
  if (!kelmos::StoreCardDirectory(rt_.ui, settings, ToUtf8(SelectedText(directories_)))) return;
  if (!ApplyTrace()) return;
  // Names from the lists are keys of the store and always fit their fields.
  settings.record.SetCurrentModemName(ToUtf8(SelectedText(modems_)));
  settings.record.SetCurrentStationName(ToUtf8(SelectedText(stations_)));
  if (app_.store != nullptr) {
    kelmos::GetSetArbeitsplatz(rt_, *app_.store, app_.language, settings, app_.current, 1);
  }
  accept();
}

bool WorkstationDialog::ApplyTrace() {
  // traceBox_ exists only when trace_ was given, so trace_ is non-null whenever it is dereferenced
  // here. Without the box there is nothing to apply.
  if (traceBox_ == nullptr || trace_->set(traceBox_->isChecked())) return true;
  // After a failed switch the box is unchecked, so it no longer shows the trace as on.
  traceBox_->setChecked(false);
  kelmos::ShowBox(rt_.ui,
                  app_.language.Message(kSection, "msgText_1",
                                        "Das Verbindungsprotokoll kann nicht geschrieben werden!"),
                  kelmos::MsgIcon::Exclamation);
  return false;
}

int RunWorkstationDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                         const LinkTraceControl& trace) {
  WorkstationDialog dialog(parent, rt, app, &trace);
  // Close leads to accept() and yields 1; the close box rejects and yields 0.
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int RunWorkstationDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  WorkstationDialog dialog(parent, rt, app);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
