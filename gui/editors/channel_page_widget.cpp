/*
 * Builds the measuring-channel page as one scrolling grid with a row per physical channel, and
 * moves values between the row controls and the editor's form.channels record. The constructor
 * lays out the header captions, the module labels, one row per ChannelRowTable entry, the
 * single-values box and a colour legend. Each row's caption takes the legend colour of its input
 * kind. ShowForm refills every row's lists, positions and enabled state from the record, and
 * ReadForm writes the positions and display names back. Choosing a sensor or pressing a row's
 * Details button runs an editor command through commands_, and Details then opens either the
 * sensitivity or the partner dialog.
 */
#include "editors/channel_page_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <optional>

#include "editors/page_controls.h"
#include "editors/partner_dialog.h"
#include "editors/sensitivity_dialog.h"
#include "kit/accessible.h"
#include "kit/edits.h"
#include "model/channel_page.h"
#include "model/editor_captions.h"
#include "model/station_editor.h"
#include "ui/form_text.h"

namespace kelmos::gui {
namespace {

// Section for the Text keys of this file, used by Caption and by the legend labels.
constexpr const char* kSection = "TMMESSEN";

// Grid columns; row 0 is the header, channel i is grid row i + 1.
enum Column { kModuleColumn, kCaptionColumn, kSensorColumn, kNameColumn, kIntervalColumn, kExtraColumn,
              kWarmUpColumn, kDetailsColumn };
constexpr int kFirstRow = 1;
// With N channels, rows 1 to N hold the channels, row N+1 stays empty and the legend sits on row
// N+2.
constexpr int kLegendRow = kFirstRow + kelmos::kPhysicalChannels + 1;

struct Text {
  const char* key;
  const char* german;
};
struct Header {
  Column column;
  kelmos::CaptionKey text;
};
// kModuleColumn has no header. BuildHeader gives each header label its caption key as object name.
constexpr Header kHeaders[] = {
    {kCaptionColumn, kelmos::captions::kChannelColumn},   {kSensorColumn, kelmos::captions::kSensorColumn},
    {kNameColumn, kelmos::captions::kLcdNameColumn},      {kIntervalColumn, kelmos::captions::kIntervalColumn},
    {kExtraColumn, kelmos::captions::kExtraChannelColumn}, {kWarmUpColumn, kelmos::captions::kWarmUpColumn},
    {kDetailsColumn, kelmos::captions::kDetailsColumn},
};
// What a screen reader says after the row's name for each control of a row.
constexpr Text kSpokenSensor{"spkSensor", "Sensor"};
constexpr Text kSpokenName{"spkName", "Anzeigename"};
constexpr Text kSpokenInterval{"spkInterval", "Messintervall"};
constexpr Text kSpokenExtra{"spkExtra", "E-Kanal"};
constexpr Text kSpokenWarmUp{"spkWarmUp", "Vorlauf"};
// BuildRow fills %1 with the row's spoken name.
constexpr Text kSpokenDetails{"spkDetails", "Details zu %1 öffnen"};
constexpr Text kModuleOne{"Label17", "I"};
constexpr Text kModuleTwo{"Label18", "II"};

struct Legend {
  kelmos::InputKind kind;
  const char* key;
  QRgb colour;
};
// The legend ties each input caption to its input kind by colour.
constexpr Legend kLegend[] = {
    {kelmos::InputKind::AnalogResistance, "Label11", 0xffd8e8ff}, {kelmos::InputKind::Analog, "Label12", 0xffd8f5d8},
    {kelmos::InputKind::AnalogMilliVolt, "Label13", 0xfffff0c0},  {kelmos::InputKind::Digital, "Label14", 0xffffd8d8},
    {kelmos::InputKind::Status, "Label15", 0xffe8d8ff},           {kelmos::InputKind::Reed, "Label16", 0xffd0f0f0},
};

const Legend& LegendOf(kelmos::InputKind kind) {
  for (const Legend& legend : kLegend) {
    if (legend.kind == kind) return legend;
  }
  // A kind missing from kLegend falls back to the first entry's colour, so every caption still
  // gets a background.
  return kLegend[0];
}

QString Caption(const kelmos::Language& language, const Text& text) {
  return FormCaption(language, kSection, text.key, text.german);
}

QLabel* ColouredLabel(QWidget* parent, const QString& text, QRgb colour) {
  auto* label = new QLabel(text, parent);
  // Without auto-fill a QLabel paints no background, so the Window colour set below would not
  // show.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(colour));
  label->setPalette(palette);
  label->setMargin(2);
  return label;
}

// Example: Numbered("cboSensor", 3) gives "cboSensor_3".
QString Numbered(const char* name, int channel) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(channel); }

}  // namespace

ChannelPageWidget::ChannelPageWidget(StationCommands& commands, QWidget* parent)
    : StationPage(parent), commands_(commands) {
  setObjectName(QStringLiteral("TMMESSEN"));
  auto* area = new QScrollArea(this);
  // The area is resizable so the inner grid widget stretches with it instead of keeping its size
  // hint.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  // The area takes the focus (the arrow keys scroll it): a screen reader names it by the page.
  area->setObjectName(QStringLiteral("scrChannels"));
  area->setAccessibleName(SpokenText(FormCaption(commands_.language(), "MLSTATION", "Tab_2", "Messkanäle")));
  auto* inner = new QWidget(area);
  auto* grid = new QGridLayout(inner);
  BuildHeader(grid);
  BuildModuleLabels(grid);
  for (const kelmos::ChannelRowInfo& info : kelmos::ChannelRowTable()) {
    // Each table entry fills rows_ at its own channel number, so every channel in the table must
    // lie below the size of rows_.
    rows_[static_cast<std::size_t>(info.channel)] = BuildRow(grid, info);
  }
  singleValues_ = new QCheckBox(FormCaption(commands_.language(), kelmos::captions::kSingleValues), inner);
  singleValues_->setObjectName(QStringLiteral("chkRegen"));
  NameByCaption(singleValues_);
  // Channel 0's row has no interval, E-Kanal or warm-up controls, so the box fills those three
  // empty cells of grid row 1.
  grid->addWidget(singleValues_, kFirstRow, kIntervalColumn, 1, 3);
  BuildLegend(grid);
  area->setWidget(inner);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
}

void ChannelPageWidget::BuildHeader(QGridLayout* grid) {
  for (const Header& header : kHeaders) {
    auto* label = new QLabel(FormCaption(commands_.language(), header.text), grid->parentWidget());
    label->setObjectName(QString::fromLatin1(header.text.key.data(), static_cast<qsizetype>(header.text.key.size())));
    grid->addWidget(label, 0, header.column);
  }
}

void ChannelPageWidget::BuildModuleLabels(QGridLayout* grid) {
  const int perModule = (kelmos::kPhysicalChannels - 1) / 2;
  const Text modules[] = {kModuleOne, kModuleTwo};
  for (int m = 0; m < 2; ++m) {
    auto* label = new QLabel(Caption(commands_.language(), modules[m]), grid->parentWidget());
    label->setObjectName(QString::fromLatin1(modules[m].key));
    grid->addWidget(label, kFirstRow + 1 + m * perModule, kModuleColumn, perModule, 1, Qt::AlignCenter);
  }
}

QString ChannelPageWidget::SpokenRow(const kelmos::ChannelRowInfo& info) const {
  const QString caption = ToQString(info.caption);
  if (info.module.empty()) return caption;
  // Any module other than "I" is spoken as module II.
  const Text& module = info.module == "I" ? kModuleOne : kModuleTwo;
  return Caption(commands_.language(), module) + QLatin1Char(' ') + caption;
}

ChannelPageWidget::Row ChannelPageWidget::BuildRow(QGridLayout* grid, const kelmos::ChannelRowInfo& info) {
  QWidget* parent = grid->parentWidget();
  const kelmos::Language& language = commands_.language();
  const int channel = info.channel;
  const int gridRow = kFirstRow + channel;
  const QString spoken = SpokenRow(info);
  // Accessible names read the row first and the column second. Example: a row spoken as "II
  // <caption>" names its sensor list "II <caption> Sensor".
  const auto name = [&](QWidget* control, const Text& column) {
    NameControl(control, spoken + QLatin1Char(' ') + Caption(language, column));
  };
  grid->addWidget(ColouredLabel(parent, ToQString(info.caption), LegendOf(info.input).colour), gridRow, kCaptionColumn);

  Row row;
  row.sensor = PageList(parent, Numbered("cboSensor", channel));
  row.sensor->setMinimumContentsLength(20);
  name(row.sensor, kSpokenSensor);
  grid->addWidget(row.sensor, gridRow, kSensorColumn);
  // activated fires only when the user picks an entry, not when ShowRow sets the position, so
  // filling the form never calls PickSensor. The channel is captured by value.
  connect(row.sensor, &QComboBox::activated, this, [this, channel](int position) { PickSensor(channel, position); });

  // The QByteArray is held in a local so the pointer returned by constData stays valid during the
  // RuleEdit call.
  const QByteArray nameObject = Numbered("txtName", channel).toLatin1();
  row.name = RuleEdit(parent, nameObject.constData(), static_cast<int>(kelmos::kDisplayNameMaxLength),
                      &kelmos::AcceptDisplayNameKey);
  name(row.name, kSpokenName);
  grid->addWidget(row.name, gridRow, kNameColumn);
  if (channel == 0) return row;  // the reed contact has no interval, E-Kanal, warm-up or Details

  // Each entry points at a Row member, so the loop below creates and assigns interval,
  // extraChannel and warmUp in one pass.
  const struct {
    QComboBox** list;
    const char* object;
    Column column;
    const Text& spokenText;
  } lists[] = {{&row.interval, "cboInterval", kIntervalColumn, kSpokenInterval},
               {&row.extraChannel, "cboExtra", kExtraColumn, kSpokenExtra},
               {&row.warmUp, "cboWarmUp", kWarmUpColumn, kSpokenWarmUp}};
  for (const auto& list : lists) {
    *list.list = PageList(parent, Numbered(list.object, channel));
    name(*list.list, list.spokenText);
    grid->addWidget(*list.list, gridRow, list.column);
  }
  row.details = new QPushButton(QStringLiteral(">>>"), parent);
  row.details->setObjectName(Numbered("cmdDetails", channel));
  NameControl(row.details, Caption(language, kSpokenDetails).arg(spoken));
  // The button stays hidden until ShowRow finds state.detailsShown set.
  row.details->hide();
  grid->addWidget(row.details, gridRow, kDetailsColumn);
  connect(row.details, &QPushButton::clicked, this, [this, channel] { OpenDetails(channel); });
  return row;
}

void ChannelPageWidget::BuildLegend(QGridLayout* grid) {
  auto* legend = new QHBoxLayout;
  for (const Legend& entry : kLegend) {
    const QString text = FormCaption(commands_.language(), kSection, entry.key, kelmos::InputKindLegend(entry.kind));
    QLabel* label = ColouredLabel(grid->parentWidget(), text, entry.colour);
    label->setObjectName(QString::fromLatin1(entry.key));
    legend->addWidget(label);
  }
  legend->addStretch();
  // The legend row spans every column from 0 through kDetailsColumn. The stretch keeps the
  // coloured labels at its left end.
  grid->addLayout(legend, kLegendRow, 0, 1, kDetailsColumn + 1);
}

void ChannelPageWidget::ShowForm() {
  for (int channel = 0; channel < kelmos::kPhysicalChannels; ++channel) ShowRow(channel);
  singleValues_->setChecked(commands_.editor().form.channels.singleValues);
}

void ChannelPageWidget::ShowRow(int channel) {
  const kelmos::StationEditor& editor = commands_.editor();
  const kelmos::ChannelRow& state = editor.form.channels.rows[static_cast<std::size_t>(channel)];
  const Row& row = rows_[static_cast<std::size_t>(channel)];
  // The entries are replaced before the position is set, so the position refers to the refreshed
  // list.
  ShowEntries(row.sensor, state.sensors);
  ShowPosition(row.sensor, state.sensor);
  row.sensor->setEnabled(state.enabled);
  row.name->setText(ToQString(state.lcdName));
  row.name->setEnabled(state.enabled);
  // A null details button marks channel 0, whose row ends after the name edit; its interval,
  // E-Kanal and warm-up pointers are null as well.
  if (row.details == nullptr) return;
  const struct {
    QComboBox* list;
    const std::vector<std::string>& entries;
    int position;
  } lists[] = {{row.interval, editor.lists.channelIntervals, state.interval},
               {row.extraChannel, editor.lists.extraChannels, state.extraChannel},
               {row.warmUp, editor.lists.warmUps, state.warmUp}};
  for (const auto& list : lists) {
    ShowEntries(list.list, list.entries);
    ShowPosition(list.list, list.position);
    list.list->setEnabled(state.enabled);
  }
  // The button is shown and enabled together from detailsShown, whatever state.enabled says.
  row.details->setVisible(state.detailsShown);
  row.details->setEnabled(state.detailsShown);
}

void ChannelPageWidget::ReadForm() {
  kelmos::ChannelPage& page = commands_.editor().form.channels;
  for (int channel = 0; channel < kelmos::kPhysicalChannels; ++channel) {
    kelmos::ChannelRow& state = page.rows[static_cast<std::size_t>(channel)];
    const Row& row = rows_[static_cast<std::size_t>(channel)];
    // Only list positions and the display name are read back. The sensors list, the enabled state
    // and detailsShown are not written.
    state.sensor = ReadPosition(row.sensor);
    state.lcdName = ToUtf8(row.name->text());
    if (row.details == nullptr) continue;
    state.interval = ReadPosition(row.interval);
    state.extraChannel = ReadPosition(row.extraChannel);
    state.warmUp = ReadPosition(row.warmUp);
  }
  page.singleValues = singleValues_->isChecked();
}

void ChannelPageWidget::PickSensor(int channel, int position) {
  commands_.Run([&] { commands_.editor().PickSensor(channel, position); });
}

void ChannelPageWidget::OpenDetails(int channel) {
  std::optional<kelmos::DetailsDialog> dialog;
  // dialog stays empty unless the lambda assigns it, and then nothing opens. Sensitivity opens the
  // sensitivity dialog; any other kind opens the partner dialog.
  commands_.Run([&] { dialog = commands_.editor().OpenDetails(channel); });
  if (!dialog) return;
  if (*dialog == kelmos::DetailsDialog::Sensitivity) {
    RunSensitivityDialog(commands_, this);
  } else {
    RunPartnerDialog(commands_, this);
  }
}

}  // namespace kelmos::gui
