/*
 * Builds the instant-values window: two grid blocks of channel rows, each with sensor, unit and
 * value cells, plus a clock cell, an activity indicator and "Schließen". The constructor creates
 * the cells through Block, then fills sensors, units and colours from a view prepared from the
 * current station's configuration. Shortly after the window opens, RunLoop connects to the station
 * and hands each refreshed view to Show, which writes the values, colours, clock and indicator.
 * When the loop returns, the window closes itself.
 */
#include "measure/instant_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/runtime.h"
#include "data/mean_download.h"
#include "kit/accessible.h"
#include "measure/download_window.h"
#include "model/station_link.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "ui/qt_front_end.h"

namespace kelmos::gui {

namespace {

// The language section for every caption, and also the form's object name.
constexpr const char* kSection = "MLMOMENTAN";
// Gives exec time to put the window on screen; RunLoop checks visibility before it starts.
constexpr int kStartDelayMs = 500;

QLabel* Heading(QWidget* parent, const kelmos::Language& language, const char* key, const char* german) {
  auto* label = new QLabel(FormCaption(language, kSection, key, german), parent);
  label->setObjectName(QString::fromLatin1(key));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Vertical centring is always added to the horizontal alignment passed in.
QLabel* Cell(QWidget* parent, const QString& name, int minimumWidth, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* cell = new QLabel(parent);
  cell->setObjectName(name);
  cell->setFrameShape(QFrame::Panel);
  cell->setFrameShadow(QFrame::Sunken);
  cell->setMinimumWidth(minimumWidth);
  cell->setAlignment(alignment | Qt::AlignVCenter);
  return cell;
}

}  // namespace

InstantWindow::InstantWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, bool startLoop)
    : StoppableDialog(parent, rt.flags), rt_(rt), app_(app) {
  const kelmos::Language& language = app.language;
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(FormCaption(language, kSection, "Title", "Momentanwerte"));
  rt_.flags.LinkBusy = false;
  rt_.flags.CancelRequested = false;

  auto* blocks = new QHBoxLayout;
  // Rows 0 to 17 make up the left block and rows 18 to 34 the right one.
  blocks->addWidget(Block(0, kInstantSecondBlock));
  blocks->addWidget(Block(kInstantSecondBlock, kInstantGridRows));

  auto* clockLabel = new QLabel(FormCaption(language, kSection, "Label14", "Datum / Zeit :"), this);
  clockLabel->setObjectName(QStringLiteral("Label14"));
  dateTime_ = Cell(this, QStringLiteral("lblDateTime"), 180, Qt::AlignHCenter);
  NameByLabel(clockLabel, dateTime_);
  indicator_ = Cell(this, QStringLiteral("lblActive"), 16);
  // A fixed 16-pixel cell that shows activity only through its colours.
  indicator_->setFixedWidth(16);
  NameControl(indicator_, QStringLiteral("Aktivität"));
  auto* close = new QPushButton(ButtonCaption(language, "cmdClose", "Schließen"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  NameByCaption(close);
  connect(close, &QPushButton::clicked, this, &InstantWindow::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(clockLabel);
  bottom->addWidget(dateTime_);
  bottom->addWidget(indicator_);
  bottom->addStretch(1);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(blocks);
  layout->addLayout(bottom);

  // Needs app_.store set. Block must already have created every cell, because the loop below
  // indexes cells_ by each row's gridRow, which must lie in 0 to 34.
  view_ = kelmos::PrepareInstantView(*app_.store, app_.current.station);
  const QColor labelForeground = ToQColor(kelmos::kInstantLabelForeground);
  const QColor labelBackground = ToQColor(kelmos::kInstantLabelBackground);
  for (const kelmos::InstantRow& row : view_.rows) {
    const RowCells& cells = cells_[static_cast<std::size_t>(row.gridRow)];
    cells.sensor->setText(ToQString(row.sensor));
    cells.unit->setText(ToQString(row.unit));
    PaintLabel(cells.sensor, labelForeground, labelBackground);
    PaintLabel(cells.unit, labelForeground, labelBackground);
    PaintLabel(cells.value, ToQColor(row.valueForeground), ToQColor(row.valueBackground));
    // A keyboard and screen-reader user steps through the values of the configured channels.
    cells.value->setFocusPolicy(Qt::TabFocus);
  }
  // The clock cell joins the tab order as well.
  dateTime_->setFocusPolicy(Qt::TabFocus);
  app_.HelpContext = kInstantValuesHelpContext;
  InstallContextHelp(this, app_);
  // The timer is tied to this window, so it never fires after the window is destroyed.
  if (startLoop) QTimer::singleShot(kStartDelayMs, this, &InstantWindow::RunLoop);
}

// The rows firstRow..endRow-1 under the headings "Modul", "Kanal", "Sensor:", "Einheit:"
// and "Messwert:". A module's name stands at its first row in the block.
QWidget* InstantWindow::Block(int firstRow, int endRow) {
  const kelmos::Language& language = app_.language;
  auto* block = new QWidget(this);
  auto* grid = new QGridLayout(block);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  grid->addWidget(Heading(block, language, "Label3", "Modul"), 0, 0);
  grid->addWidget(Heading(block, language, "Label1", "Kanal"), 0, 1);
  QLabel* sensorHeading = Heading(block, language, "Label4", "Sensor:");
  QLabel* unitHeading = Heading(block, language, "Label6", "Einheit:");
  QLabel* valueHeading = Heading(block, language, "Label5", "Messwert:");
  grid->addWidget(sensorHeading, 0, 2);
  grid->addWidget(unitHeading, 0, 3);
  grid->addWidget(valueHeading, 0, 4);
  // Each cell is spoken as its column's heading and its channel ("Messwert II A 3").
  const QString sensorName = SpokenText(sensorHeading->text()) + QLatin1Char(' ');
  const QString unitName = SpokenText(unitHeading->text()) + QLatin1Char(' ');
  const QString valueName = SpokenText(valueHeading->text()) + QLatin1Char(' ');
  // Starts as "-", so a block's first row shows its module name unless that name is "-" itself;
  // later rows show it only when it changes from the row above.
  std::string module = "-";
  for (int row = firstRow; row < endRow; ++row) {
    const int line = row - firstRow + 1;
    const std::string rowModule = kelmos::InstantModuleText(row);
    if (rowModule != module) grid->addWidget(new QLabel(ToQString(rowModule), block), line, 0);
    module = rowModule;
    grid->addWidget(new QLabel(ToQString(kelmos::InstantChannelText(row)), block), line, 1);
    RowCells& cells = cells_[static_cast<std::size_t>(row)];
    const QString suffix = QString::number(row);
    cells.sensor = Cell(block, QStringLiteral("lblSensor") + suffix, 150);
    cells.unit = Cell(block, QStringLiteral("lblUnit") + suffix, 60);
    cells.value = Cell(block, QStringLiteral("lblValue") + suffix, 90, Qt::AlignRight);
    // trimmed drops blanks at either end of the joined module and channel text.
    const QString channel = ToQString(kelmos::InstantModuleText(row) + " " + kelmos::InstantChannelText(row));
    NameControl(cells.sensor, sensorName + channel.trimmed());
    NameControl(cells.unit, unitName + channel.trimmed());
    NameControl(cells.value, valueName + channel.trimmed());
    grid->addWidget(cells.sensor, line, 2);
    grid->addWidget(cells.unit, line, 3);
    grid->addWidget(cells.value, line, 4);
  }
  grid->setRowStretch(kInstantSecondBlock + 1, 1);
  return block;
}

void InstantWindow::Show(const kelmos::InstantView& view) {
  for (const kelmos::InstantRow& row : view.rows) {
    // Only rows in the view are touched; cells of unconfigured rows keep their empty text.
    QLabel* value = cells_[static_cast<std::size_t>(row.gridRow)].value;
    value->setText(ToQString(row.value));
    // The cell's name says which channel it is; a screen reader reads the value from here.
    value->setAccessibleDescription(value->text());
    PaintLabel(value, ToQColor(row.valueForeground), ToQColor(row.valueBackground));
  }
  dateTime_->setText(ToQString(view.dateTime));
  // As with the values, the clock's text becomes its description for a screen reader.
  dateTime_->setAccessibleDescription(dateTime_->text());
  PaintLabel(indicator_, ToQColor(view.indicatorForeground), ToQColor(view.indicatorBackground));
}

void InstantWindow::RunLoop() {
  // The window may already be closed when the start delay runs out; then nothing runs.
  if (!isVisible()) return;
  {
    // Marks the window as running for the whole exchange and clears the mark when the scope ends.
    const RunningScope running(*this);
    // Show runs for each view that Do_MomentanWert hands back, while view_ is the view the refresh
    // works on.
    kelmos::Do_Get_Station(rt_, app_.language, app_.current.station, app_.current.modem,
                           [this](kelmos::StationLink& link) {
                             kelmos::Do_MomentanWert(rt_, link, view_,
                                                     [this](const kelmos::InstantView& view) { Show(view); });
                           });
  }
  // Closes the window once the exchange has returned, however it ended.
  done(QDialog::Rejected);
}

// Always 1, whatever the loop did.
int RunInstantWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  InstantWindow window(parent, rt, app);
  window.exec();
  return 1;
}

}  // namespace kelmos::gui
