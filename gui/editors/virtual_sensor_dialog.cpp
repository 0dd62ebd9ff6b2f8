/*
 * Builds the dialog for one virtual channel around a VirtualDialog state that it owns: seven
 * labelled fields on top, then a "Formel-Daten" group with five operand lists, five constants and
 * a free formula. ShowState copies state_ into the controls, including the list entries and which
 * formula parts are visible, and ReadState copies the values back. Each action (picking a formula,
 * OK, Löschen) first reads the controls, then lets the editor change state_ inside commands_.Run.
 * Picking a formula and Löschen then show the state again, so the editor decides what is visible;
 * OK closes the dialog instead.
 */
#include "editors/virtual_sensor_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/page_controls.h"
#include "kit/accessible.h"
#include "kit/edits.h"
#include "model/station_editor.h"
#include "ui/form_text.h"

namespace kelmos::gui {
namespace {

constexpr int kVirtualSensorHelpContext = 1120;
constexpr const char* kSection = "MLVSDEF";
constexpr int kDesignationInput = 32;
constexpr int kShortNameInput = 16;
constexpr int kUnitInput = 6;
// 13 characters: the pattern "#####0.00000" has 12, and the sign adds one.
constexpr int kConstantInput = 13;  // "#####0.00000" and a sign
constexpr const char* kRestrictedNote = "Achtung!  Eingeschränkter Zeichensatz!";

struct Caption {
  const char* key;
  const char* german;
};
// The constants are numbered 5 to 9, which matches the field names txtConstant_5 to txtConstant_9
// built from i + 5.
constexpr std::array<Caption, 5> kConstantCaptions{{{"Label13", "Konstante  #5 :"},
                                                    {"Label14", "Konstante  #6 :"},
                                                    {"Label15", "Konstante  #7 :"},
                                                    {"Label16", "Konstante  #8 :"},
                                                    {"Label17", "Konstante  #9 :"}}};

QLabel* FormLabel(QWidget* parent, const kelmos::Language& language, const Caption& caption) {
  auto* label = new QLabel(FormCaption(language, kSection, caption.key, caption.german), parent);
  label->setObjectName(QString::fromLatin1(caption.key));
  return label;
}

// A control is shown and enabled together, or hidden and disabled together.
void ShowControl(QWidget* control, bool shown) {
  control->setVisible(shown);
  control->setEnabled(shown);
}

}  // namespace

VirtualSensorDialog::VirtualSensorDialog(StationCommands& commands, kelmos::VirtualDialog state, QWidget* parent)
    : QDialog(parent), commands_(commands), state_(std::move(state)) {
  const kelmos::Language& language = commands.language();
  setObjectName(QStringLiteral("MLVSDEF"));
  commands.BindHelp(this, kVirtualSensorHelpContext);
  setWindowTitle(FormCaption(language, kSection, "Title", "Definition virtueller Sensor"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  BuildFields(fields);
  layout->addLayout(fields);
  layout->addWidget(BuildFormulaData());

  QPushButton* ok = FormButton(this, language, "cmdOK", "OK");
  // Enter in any field triggers OK.
  ok->setDefault(true);
  QPushButton* erase = FormButton(this, language, "cmdErase", "Löschen");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(erase);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &VirtualSensorDialog::Ok);
  connect(erase, &QPushButton::clicked, this, &VirtualSensorDialog::Erase);
  // activated is emitted only when the user picks an entry, not when ShowState sets a position, so
  // refreshing the list does not start PickFormula again.
  connect(formula_, &QComboBox::activated, this, &VirtualSensorDialog::PickFormula);
  // Fills the controls from the starting state before the dialog is shown.
  ShowState();
}

void VirtualSensorDialog::BuildFields(QGridLayout* grid) {
  const kelmos::Language& language = commands_.language();
  designation_ = TextEdit(this, "txtDesignation", kDesignationInput);
  // The short name and the unit accept only keys of the restricted character set, which the note
  // in column 2 warns about.
  shortName_ = RuleEdit(this, "txtShortName", kShortNameInput, &kelmos::AcceptRestrictedTextKey);
  unit_ = RuleEdit(this, "txtUnit", kUnitInput, &kelmos::AcceptRestrictedTextKey);
  decimals_ = PageList(this, QStringLiteral("cboDecimals"));
  pcType_ = PageList(this, QStringLiteral("cboSensorType"));
  processing_ = PageList(this, QStringLiteral("cboProcessing"));
  formula_ = PageList(this, QStringLiteral("cboFormula"));
  const struct {
    Caption caption;
    QWidget* field;
  } rows[] = {{{"Label1", "Bezeichnung:"}, designation_},     {{"Label2", "Kurzbezeichnung:"}, shortName_},
              {{"Label3", "Einheit:"}, unit_},                {{"Label4", "Dezimalstellen:"}, decimals_},
              {{"Label5", "Sensortyp:"}, pcType_},            {{"Label6", "Messwertverarbeitung:"}, processing_},
              {{"Label7", "Formel:"}, formula_}};
  // The rows go into grid rows 0 to 6 in this order, and each label is tied to its field for
  // screen readers.
  int row = 0;
  for (const auto& r : rows) {
    QLabel* label = FormLabel(this, language, r.caption);
    NameByLabel(label, r.field);
    grid->addWidget(label, row, 0);
    grid->addWidget(r.field, row, 1);
    ++row;
  }
  // The note stands beside the two fields of the restricted character set.
  grid->addWidget(FormLabel(this, language, {"Label19", kRestrictedNote}), 1, 2, 2, 1);
}

QGroupBox* VirtualSensorDialog::BuildFormulaData() {
  const kelmos::Language& language = commands_.language();
  auto* frame = new QGroupBox(FormCaption(language, kSection, "Frame1", "Formel-Daten"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  // Operand i fills row i: its label and list in columns 0 and 1, and constant #(i + 5) in columns
  // 2 and 3.
  for (std::size_t i = 0; i < operands_.size(); ++i) {
    const int row = static_cast<int>(i);
    Operand& operand = operands_[i];
    operand.label = new QLabel(frame);
    operand.list = PageList(frame, QStringLiteral("cboOperand_%1").arg(i));
    operand.list->setMinimumContentsLength(20);
    operand.label->setBuddy(operand.list);
    grid->addWidget(operand.label, row, 0);
    grid->addWidget(operand.list, row, 1);
    Constant& constant = constants_[i];
    constant.label = FormLabel(frame, language, kConstantCaptions[i]);
    // The name is kept in a local QByteArray so the pointer from constData stays valid during the
    // call.
    const QByteArray name = QStringLiteral("txtConstant_%1").arg(i + 5).toLatin1();
    constant.field = DecimalEdit(frame, name.constData(), kConstantInput);
    NameByLabel(constant.label, constant.field);
    grid->addWidget(constant.label, row, 2);
    grid->addWidget(constant.field, row, 3);
  }
  freeFormulaLabel_ = FormLabel(frame, language, {"Label18", "Freie Formel:"});
  freeFormula_ = RuleEdit(frame, "txtFreeFormula", static_cast<int>(kelmos::kFreeFormulaInputLength),
                          &kelmos::AcceptFormulaKey);
  NameByLabel(freeFormulaLabel_, freeFormula_);
  // The free formula takes the row below the last operand (row 5 with five operands) and spans
  // columns 1 to 3.
  const int last = static_cast<int>(operands_.size());
  grid->addWidget(freeFormulaLabel_, last, 0);
  grid->addWidget(freeFormula_, last, 1, 1, 3);
  return frame;
}

void VirtualSensorDialog::ShowState() {
  // The decimals, processing and formula lists come from the editor and are the same for every
  // channel, while the sensor types and operand entries come from state_.
  const kelmos::StationPageLists& lists = commands_.editor().lists;
  designation_->setText(ToQString(state_.designation));
  shortName_->setText(ToQString(state_.shortName));
  unit_->setText(ToQString(state_.unit));
  const struct {
    QComboBox* list;
    const std::vector<std::string>& entries;
    int position;
  } choices[] = {{decimals_, lists.decimals, state_.decimals},
                 {pcType_, state_.pcTypes, state_.pcType},
                 {processing_, lists.processings, state_.processing},
                 {formula_, lists.formulas, state_.formula}};
  for (const auto& choice : choices) {
    // Each list is refilled before its position is set, because the position indexes the new
    // entries.
    ShowEntries(choice.list, choice.entries);
    ShowPosition(choice.list, choice.position);
  }
  // The operand labels come from the state and change with the formula, so each list's spoken name
  // is set again from its new label text.
  for (std::size_t i = 0; i < operands_.size(); ++i) {
    const kelmos::OperandControl& state = state_.operands[i];
    Operand& operand = operands_[i];
    operand.label->setText(ToQString(state.label));
    NameControl(operand.list, SpokenText(operand.label->text()));
    ShowEntries(operand.list, state_.operandEntries);
    ShowPosition(operand.list, state.position);
    ShowControl(operand.label, state.shown);
    ShowControl(operand.list, state.shown);
    constants_[i].field->setText(ToQString(state_.constants[i]));
    ShowControl(constants_[i].label, state_.constantsShown);
    ShowControl(constants_[i].field, state_.constantsShown);
  }
  freeFormula_->setText(ToQString(state_.freeFormula));
  ShowControl(freeFormulaLabel_, state_.freeFormulaShown);
  ShowControl(freeFormula_, state_.freeFormulaShown);
}

// Only values and positions are read back; labels, entry lists and visibility flags stay as the
// editor last set them, and hidden controls are read as well.
void VirtualSensorDialog::ReadState() {
  state_.designation = ToUtf8(designation_->text());
  state_.shortName = ToUtf8(shortName_->text());
  state_.unit = ToUtf8(unit_->text());
  state_.decimals = ReadPosition(decimals_);
  state_.pcType = ReadPosition(pcType_);
  state_.processing = ReadPosition(processing_);
  state_.formula = ReadPosition(formula_);
  for (std::size_t i = 0; i < operands_.size(); ++i) {
    state_.operands[i].position = ReadPosition(operands_[i].list);
    state_.constants[i] = ToUtf8(constants_[i].field->text());
  }
  state_.freeFormula = ToUtf8(freeFormula_->text());
}

void VirtualSensorDialog::PickFormula(int position) {
  // Reading first matters: the editor sees what the user typed, and ShowState would otherwise
  // overwrite those edits with the old state.
  ReadState();
  commands_.Run([&] { commands_.editor().PickFormula(state_, position); });
  ShowState();
}

void VirtualSensorDialog::Ok() {
  ReadState();
  commands_.Run([&] { commands_.editor().VirtualOk(state_); });
  accept();
}

void VirtualSensorDialog::Erase() {
  ReadState();
  // The editor resets the channel in state_, and ShowState shows the emptied form while the dialog
  // stays open.
  commands_.Run([&] { commands_.editor().VirtualErase(state_); });
  ShowState();
}

// The state is moved into the dialog. The result is 1 only when OK called accept; the close box or
// Escape gives 0.
int RunVirtualSensorDialog(StationCommands& commands, kelmos::VirtualDialog state, QWidget* parent) {
  VirtualSensorDialog dialog(commands, std::move(state), parent);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace kelmos::gui
