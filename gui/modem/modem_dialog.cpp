/*
 * Edits the modem definitions of the record store. In list mode the combo shows the stored names
 * and choosing one loads that record into the fields. In new mode a name field takes the combo's
 * grid cell and the fields show defaults. Two flags prevent re-entry. listFilling keeps the
 * combo's change signal from reloading while the code itself refills the list or shows a record.
 * saveBusy keeps New, Save and Erase from running inside one another. After a save or an erase the
 * list is refilled, and Config saves first and opens the initialisation dialog only when that save
 * stored a record.
 */
#include "modem/modem_dialog.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "kit/edits.h"
#include "modem/modem_init_dialog.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"

namespace kelmos::gui {
namespace {

// Form section for captions and texts.
constexpr std::string_view kSection = "MLMODEM";

// Sets a flag for the run of a handler and clears it on every way out.
class FlagScope {
 public:
  // The destructor writes false rather than the earlier value, so two scopes on the same flag must
  // not be nested.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// "sec." keeps its German text in every language.
QLabel* Seconds(QWidget* parent) { return new QLabel(QStringLiteral("sec."), parent); }

}  // namespace

ModemDialog::ModemDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app)
    : QDialog(parent), rt_(rt), app_(app) {
  // The help context is set before the controls are built and help is installed.
  app_.HelpContext = kelmos::kModemDialogHelpContext;
  setObjectName(QStringLiteral("MLMODEM"));
  setWindowTitle(FormCaption(app_.language, kSection, "Title", "Modemeinstellungen"));
  BuildControls();
  // Default opener; SetInitOpener can replace it.
  initOpener_ = [this](QWidget* owner) { RunModemInitDialog(owner, rt_, app_); };
  // FillList suppresses the change signal, so the chosen record is loaded explicitly right after.
  FillList(app_.workstation.record.CurrentModemName());
  SelectionStep();
  InstallContextHelp(this, app_);
}

void ModemDialog::BuildControls() {
  const kelmos::Language& language = app_.language;
  const PageTexts texts(language, kSection);
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);

  list_ = PageList(this, QStringLiteral("cboModem"));
  name_ = TextEdit(this, "txtName", kelmos::kModemTextLength);
  newLabel_ = new QLabel(texts.Text("Label6", "Neu"), this);
  newLabel_->setObjectName(QStringLiteral("Label6"));
  QFont bold = newLabel_->font();
  bold.setBold(true);
  newLabel_->setFont(bold);
  PageGrid rows(this, grid, texts);
  rows.Row("Label1", "Modem:", list_);
  // The name field shares cell (0, 1) with the list; only one of the two is shown at a time.
  grid->addWidget(name_, 0, 1);
  NameByLabel(rows.lastLabel(), name_);
  // The label's buddy is the list, while the name field takes the label's accessible name.
  rows.lastLabel()->setBuddy(list_);
  rows.Beside(newLabel_);
  // The dialog opens in list mode.
  name_->hide();
  name_->setEnabled(false);
  newLabel_->hide();

  std::vector<QWidget*> column;
  // Object names run txtInit1 to txtInit5, one per entry of inits_.
  for (std::size_t i = 0; i < inits_.size(); ++i) {
    const std::string objectName = "txtInit" + std::to_string(i + 1);
    inits_[i] = TextEdit(this, objectName.c_str(), kelmos::kModemTextLength);
    column.push_back(inits_[i]);
  }
  rows.Column("Label2", "Initialisierung:", column);
  dial_ = rows.Row("Label3", "Anwahlbefehl:", TextEdit(this, "txtDial", kelmos::kModemTextLength));
  commandPause_ = rows.Row("Label4", "Komandopause:", DigitsEdit(this, "txtCommandPause", kelmos::kModemPauseLength));
  rows.Beside(Seconds(this));
  dialPause_ = rows.Row("Label5", "Wahlpause:", DigitsEdit(this, "txtDialPause", kelmos::kModemPauseLength));
  rows.Beside(Seconds(this));

  auto* buttons = new QHBoxLayout;
  top->addLayout(buttons);
  // Close and Save have no member handler here: Close goes to reject and Save returns int, so both
  // are wired by hand below.
  const struct {
    const char* key;
    const char* german;
    void (ModemDialog::*handler)();
  } row[] = {{"cmdClose", "Schließen", nullptr},
             {"cmdSave", "Speichern", nullptr},
             {"cmdNew", "Neu", &ModemDialog::NewClicked},
             {"cmdErase", "Löschen", &ModemDialog::EraseClicked},
             {"cmdConfig", "Konfiguration", &ModemDialog::ConfigClicked}};
  for (const auto& b : row) {
    QPushButton* button = FormButton(this, language, b.key, b.german);
    button->setAutoDefault(false);  // Enter in a field neither saves nor closes
    buttons->addWidget(button);
    if (b.handler != nullptr) connect(button, &QPushButton::clicked, this, b.handler);
  }
  // Found again by the object names given to FormButton above.
  connect(findChild<QPushButton*>(QStringLiteral("cmdClose")), &QPushButton::clicked, this, &QDialog::reject);
  connect(findChild<QPushButton*>(QStringLiteral("cmdSave")), &QPushButton::clicked, this, [this] { SaveModem(); });
  // Reloads only on changes the user makes, never during the code's own list updates.
  connect(list_, &QComboBox::currentIndexChanged, this, [this] {
    if (!flags_.listFilling) SelectionStep();
  });
}

void ModemDialog::FillList(const std::string& select) {
  // Held so clear, addItem and setCurrentIndex do not fire SelectionStep; callers load the record
  // themselves.
  FlagScope filling(flags_.listFilling);
  list_->clear();
  std::vector<std::string> names;
  // Without a store the list stays empty.
  if (app_.store != nullptr) names = kelmos::ModemNames(*app_.store);
  for (const std::string& name : names) list_->addItem(ToQString(name));
  list_->setCurrentIndex(kelmos::ModemNamePosition(names, select));
}

void ModemDialog::SelectionStep() {
  FlagScope filling(flags_.listFilling);
  // With nothing selected (index -1) the key is empty.
  const std::string key = list_->currentIndex() < 0 ? std::string() : ToUtf8(list_->currentText());
  kelmos::ModemRecord modem;
  if (app_.store != nullptr) {
    modem = kelmos::LoadModemOrDefaults(*app_.store, key);
  } else {
    // Without a store the fields show the defaults.
    kelmos::Init_Modem(modem);
  }
  ShowRecord(modem);
}

void ModemDialog::ShowRecord(const kelmos::ModemRecord& modem) {
  const kelmos::ModemForm form = kelmos::ShowModemForm(modem);
  for (std::size_t i = 0; i < inits_.size(); ++i) inits_[i]->setText(ToQString(form.initStrings[i]));
  dial_->setText(ToQString(form.dialPrefix));
  commandPause_->setText(ToQString(form.commandPause));
  dialPause_->setText(ToQString(form.dialPause));
  const std::string name = modem.Name();
  // An empty name clears the name field. Otherwise, outside list filling, the matching entry is
  // selected (without regard to case), which fires the signal and reloads that record.
  if (name.empty()) {
    name_->setText(QString());
  } else if (!flags_.listFilling) {
    list_->setCurrentIndex(list_->findText(ToQString(name), Qt::MatchFixedString));
  }
}

// Reads the same fields ShowRecord fills, in the same order.
kelmos::ModemForm ModemDialog::ReadForm() const {
  kelmos::ModemForm form;
  for (std::size_t i = 0; i < inits_.size(); ++i) form.initStrings[i] = ToUtf8(inits_[i]->text());
  form.dialPrefix = ToUtf8(dial_->text());
  form.commandPause = ToUtf8(commandPause_->text());
  form.dialPause = ToUtf8(dialPause_->text());
  return form;
}

void ModemDialog::ShowListMode() {
  flags_.newMode = false;
  newLabel_->hide();
  name_->hide();
  name_->setEnabled(false);
  list_->show();
  list_->setEnabled(true);
  list_->setFocus();
}

void ModemDialog::NewClicked() {
  // Clicking Neu again while in new mode goes back to the list.
  if (flags_.saveBusy) return;
  FlagScope busy(flags_.saveBusy);
  if (flags_.newMode) {
    ShowListMode();
    return;
  }
  flags_.newMode = true;
  list_->hide();
  list_->setEnabled(false);
  name_->show();
  name_->setEnabled(true);
  newLabel_->show();
  // A new definition starts from the defaults.
  kelmos::ModemRecord defaults;
  kelmos::Init_Modem(defaults);
  ShowRecord(defaults);
  name_->setFocus();
}

int ModemDialog::SaveModem() {
  // Gives 0 while another handler runs, when no store is open, or when the save fails.
  if (flags_.saveBusy || app_.store == nullptr) return 0;
  FlagScope busy(flags_.saveBusy);
  const bool newMode = flags_.newMode;
  // In new mode the name comes from the field; in list mode it comes from the combo, and is empty
  // when nothing is selected.
  const QString name = newMode ? name_->text() : (list_->currentIndex() < 0 ? QString() : list_->currentText());
  const kelmos::ModemSaveOutcome out =
      kelmos::SaveModem(rt_, app_.language, *app_.store, app_.current.modem, newMode, ToUtf8(name), ReadForm());
  // The name field gets focus on request even when the save failed.
  if (out.focusName) name_->setFocus();
  if (out.result == 0) return 0;
  // New mode ends before the refill so the saved name shows in the list.
  if (newMode) ShowListMode();
  // Refills the list and selects the saved name; the fields already hold what was saved.
  FillList(ToUtf8(name));
  return 1;
}

void ModemDialog::EraseClicked() {
  if (flags_.saveBusy || app_.store == nullptr) return;
  FlagScope busy(flags_.saveBusy);
  // In new mode Löschen only drops the unsaved entry; otherwise the named record is deleted, and
  // nothing changes if DeleteModem returns false.
  if (flags_.newMode) {
    ShowListMode();
  } else {
    const QString name = list_->currentIndex() < 0 ? QString() : list_->currentText();
    if (!kelmos::DeleteModem(rt_, app_.language, *app_.store, ToUtf8(name))) return;
  }
  // The list is refilled with no name to select, and the fields show defaults rather than the
  // record the list now points at.
  FillList(std::string());
  kelmos::ModemRecord defaults;
  kelmos::Init_Modem(defaults);
  ShowRecord(defaults);
  list_->setFocus();
}

void ModemDialog::ConfigClicked() {
  // The initialisation opens only after a save returned 1.
  if (SaveModem() == 1) initOpener_(this);
}

// Returns 0 whatever the dialog result.
int RunModemDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  ModemDialog dialog(parent, rt, app);
  dialog.exec();
  return 0;
}

}  // namespace kelmos::gui
