/*
 * Builds the sensor editor's detail fields as six group boxes on one grid and moves values between
 * them and a SensorForm. ReadForm copies each control's text or list position into the form
 * without parsing it. ShowForm writes the form back, refills the range list, and enables or locks
 * the editable controls as one set. The window reads the fields before each editor command and
 * shows them afterwards. The only signal that leaves this widget is channelTypePicked.
 */
#include "editors/sensor_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "editors/page_controls.h"
#include "model/editor_captions.h"
#include "kit/accessible.h"
#include "kit/edits.h"
#include "model/sensor_editor.h"

namespace kelmos::gui {
namespace caption = kelmos::captions;
namespace {

constexpr std::string_view kSection = "MLSENSOR";
constexpr int kNumberInput = 16;
// Shown as trailing text after the short name and unit fields, whose edits accept only the keys
// their rule functions allow.
constexpr const char* kRestricted = "Achtung!  Eingeschränkter Zeichensatz!";

// Turns the model's size_t input lengths into the int that the edit helpers take.
int Input(std::size_t length) { return static_cast<int>(length); }

}  // namespace

SensorFields::SensorFields(QWidget* parent, const kelmos::Language& language, const kelmos::SensorLists& lists)
    : QWidget(parent) {
  const PageTexts texts(language, kSection);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Informationen spans rows 0 and 1 of column 0. Messbereich and the special group stack beside
  // it, Skalierung and Grenzwerte share row 2, and Verarbeitung fills row 3 across both columns.
  layout->addWidget(BuildInformation(texts, lists), 0, 0, 2, 1);
  layout->addWidget(BuildRange(texts, lists), 0, 1);
  layout->addWidget(BuildSpecial(texts, lists), 1, 1);
  layout->addWidget(BuildScaling(texts, lists), 2, 0);
  layout->addWidget(BuildLimits(texts, lists), 2, 1);
  layout->addWidget(BuildProcessing(texts, lists), 3, 0, 1, 2);
  // Filled only after every Build call, because the pointers are null before that. It lists every
  // field except factory_, so the factory checkbox stays outside the lock that ShowForm applies.
  editing_ = {designation_, shortName_, unit_,     decimals_, document_,  channelType_, range_,
              interval_,    scaling_,   signalMin_, signalMax_, valueMin_, valueMax_,    limitMin_,
              limitMax_,    below_,     above_,     special_,  processing_, mmPerImpulse_, sensorType_};
  // activated fires only on a user pick, not when ShowForm sets the position, so showing the form
  // never runs PickChannelType. The callback may be unset, hence the check.
  connect(channelType_, &QComboBox::activated, this, [this](int position) {
    if (channelTypePicked) channelTypePicked(position);
  });
}

QGroupBox* SensorFields::BuildInformation(const PageTexts& texts, const kelmos::SensorLists& lists) {
  auto* group = Group(this, texts, "Frame1", "Informationen", "Frame1");
  PageGrid grid(group, texts);
  designation_ = grid.Row(caption::kDesignation, TextEdit(group, "txtDesignation", Input(kelmos::kSensorDesignationInput)));
  shortName_ = grid.Row(caption::kShortName,
                        RuleEdit(group, "txtShortName", Input(kelmos::kSensorShortNameInput), kelmos::AcceptRestrictedTextKey));
  grid.Trailing("Label24", kRestricted);
  unit_ = grid.Row(caption::kUnit,
                   RuleEdit(group, "txtUnit", Input(kelmos::kSensorUnitInput), kelmos::AcceptPrintableKey));
  grid.Trailing("Label25", kRestricted);
  decimals_ = grid.List(caption::kDecimals, "cbDecimals", lists.decimals);
  document_ = grid.Row(caption::kDocument, TextEdit(group, "txtDocument", Input(kelmos::kSensorDocumentInput)));
  sensorType_ = grid.List(caption::kSensorType, "cbSensorType", lists.sensorTypes);
  factory_ = grid.Check("chkWLMaster", "Werksdefinition", "chkWLMaster");
  return group;
}

QGroupBox* SensorFields::BuildRange(const PageTexts& texts, const kelmos::SensorLists& lists) {
  auto* group = Group(this, texts, "Frame2", "Messbereich", "Frame2");
  PageGrid grid(group, texts);
  channelType_ = grid.List(caption::kChannelType, "cbChannelType", lists.channelTypes);
  // Starts empty; ShowForm fills it from form.ranges on every redraw.
  range_ = grid.List(caption::kRange, "cbRange", {});
  interval_ = grid.List("Label9", "Messintervall:", "cbInterval", {});
  // The interval list and its label stay hidden but are still read and shown, so form.interval
  // passes through unchanged.
  interval_->hide();
  grid.lastLabel()->hide();
  return group;
}

QGroupBox* SensorFields::BuildScaling(const PageTexts& texts, const kelmos::SensorLists& lists) {
  auto* group = Group(this, texts, "Frame3", "Skalierung", "Frame3");
  PageGrid grid(group, texts);
  scaling_ = grid.List(caption::kScaling, "cbScaling", lists.scalingTypes);
  signalMin_ = grid.Row(caption::kSignalMin, DecimalEdit(group, "txtSignalMin", kNumberInput));
  signalMax_ = grid.Row(caption::kSignalMax, DecimalEdit(group, "txtSignalMax", kNumberInput));
  valueMin_ = grid.Row(caption::kValueMin, DecimalEdit(group, "txtValueMin", kNumberInput));
  valueMax_ = grid.Row(caption::kValueMax, DecimalEdit(group, "txtValueMax", kNumberInput));
  return group;
}

QGroupBox* SensorFields::BuildLimits(const PageTexts& texts, const kelmos::SensorLists& lists) {
  auto* group = Group(this, texts, "Frame4", "Grenzwerte", "Frame4");
  PageGrid grid(group, texts);
  limitMin_ = grid.Row(caption::kLimitMin, DecimalEdit(group, "txtLimitMin", kNumberInput));
  limitMax_ = grid.Row(caption::kLimitMax, DecimalEdit(group, "txtLimitMax", kNumberInput));
  below_ = grid.List(caption::kBelow, "cbBelow", lists.belowActions);
  above_ = grid.List(caption::kAbove, "cbAbove", lists.aboveActions);
  return group;
}

QGroupBox* SensorFields::BuildSpecial(const PageTexts& texts, const kelmos::SensorLists& lists) {
  auto* group = Group(this, texts, caption::kSpecialGroup, "Frame5");
  PageGrid grid(group, texts);
  // This group has no label row, so the combo box takes the group title as its spoken name. Its
  // entries are set once from the fixed lists.
  special_ = grid.Bare(new QComboBox(group));
  special_->setObjectName(QStringLiteral("cbSpecial"));
  ShowEntries(special_, lists.specialFunctions);
  NameControl(special_, SpokenText(group->title()));
  return group;
}

QGroupBox* SensorFields::BuildProcessing(const PageTexts& texts, const kelmos::SensorLists& lists) {
  auto* group = Group(this, texts, "Frame6", "Verarbeitung", "Frame6");
  PageGrid grid(group, texts);
  processing_ = grid.List(caption::kProcessing, "cbProcessing", lists.processings);
  mmPerImpulse_ = grid.Row(caption::kMmPerImpulse, DecimalEdit(group, "txtMmPerImpulse", kNumberInput));
  grid.Trailing("Label26", "(Nur für Niederschlagssensoren)");
  return group;
}

// Values go over as raw text and list positions; parsing and checking happen in the editor.
void SensorFields::ReadForm(kelmos::SensorForm& form) const {
  form.designation = ReadText(designation_);
  form.shortName = ReadText(shortName_);
  form.unit = ReadText(unit_);
  form.decimals = ReadPosition(decimals_);
  form.documentFile = ReadText(document_);
  form.channelType = ReadPosition(channelType_);
  form.range = ReadPosition(range_);
  form.interval = ReadPosition(interval_);
  form.scalingType = ReadPosition(scaling_);
  form.signalMin = ReadText(signalMin_);
  form.signalMax = ReadText(signalMax_);
  form.valueMin = ReadText(valueMin_);
  form.valueMax = ReadText(valueMax_);
  form.limitMin = ReadText(limitMin_);
  form.limitMax = ReadText(limitMax_);
  form.belowAction = ReadPosition(below_);
  form.aboveAction = ReadPosition(above_);
  form.specialFunction = ReadPosition(special_);
  form.processing = ReadPosition(processing_);
  form.mmPerImpulse = ReadText(mmPerImpulse_);
  form.sensorType = ReadPosition(sensorType_);
  form.factoryDefinition = factory_->isChecked();
}

void SensorFields::ShowForm(const kelmos::SensorForm& form) {
  ShowText(designation_, form.designation);
  ShowText(shortName_, form.shortName);
  ShowText(unit_, form.unit);
  ShowPosition(decimals_, form.decimals);
  ShowText(document_, form.documentFile);
  ShowPosition(channelType_, form.channelType);
  // The range entries are replaced before the position is set, so the position indexes the new
  // list rather than the old one.
  ShowEntries(range_, form.ranges);
  ShowPosition(range_, form.range);
  ShowPosition(interval_, form.interval);
  ShowPosition(scaling_, form.scalingType);
  ShowText(signalMin_, form.signalMin);
  ShowText(signalMax_, form.signalMax);
  ShowText(valueMin_, form.valueMin);
  ShowText(valueMax_, form.valueMax);
  ShowText(limitMin_, form.limitMin);
  ShowText(limitMax_, form.limitMax);
  ShowPosition(below_, form.belowAction);
  ShowPosition(above_, form.aboveAction);
  ShowPosition(special_, form.specialFunction);
  ShowPosition(processing_, form.processing);
  ShowText(mmPerImpulse_, form.mmPerImpulse);
  ShowPosition(sensorType_, form.sensorType);
  // The factory checkbox shows the definition flag, and its enabled state comes from
  // factoryEnabled rather than fieldsEnabled.
  ShowCheck(factory_, {form.factoryDefinition, form.factoryEnabled, true});
  // One flag enables or disables all twenty-one controls in editing_ together.
  for (QWidget* control : editing_) control->setEnabled(form.fieldsEnabled);
}

}  // namespace kelmos::gui
