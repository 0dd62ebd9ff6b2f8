/*
 * Draws the numeric columns of a CSV table as a zoomable chart. SetTable takes one x value per row
 * (local milliseconds when the first two columns give a time for every row, else the row number),
 * rebuilds the axes, lists the numeric columns with the first checked, and shows the whole range.
 * Redraw rebuilds all series of the checked columns for the current x range, downsampled to about
 * one bucket per pixel, adding a min/max band where one exists, and fits the y axis. Zooms, pans,
 * list changes and resizes restart a short single-shot timer, so bursts redraw once.
 */
#include "viewer/csv_chart_view.h"

#include <QAreaSeries>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QScatterSeries>
#include <QTimeZone>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/ole_date.h"
#include "data/chart_series.h"
#include "kit/accessible.h"
#include "ui/form_text.h"

namespace kelmos::gui {

namespace {

constexpr const char* kSection = "MLSHOWCSV";
constexpr int kColumnRole = Qt::UserRole;  // the file's column of a list entry
constexpr double kOleUnixEpoch = 25569.0;  // 1 January 1970
constexpr double kMsPerDay = 86400000.0;
constexpr int kRedrawDelayMs = 40;
// Lower bound on the bucket count: a plot area narrower than 100 pixels still gets 100 buckets.
constexpr std::size_t kFewestBuckets = 100;
constexpr int kBandAlpha = 70;
constexpr std::size_t kMostLines = 500;  // line pieces of one column; more draw as dots
constexpr qreal kDotSize = 4;

QColor LineColor(std::size_t index) {
  static const QColor colors[] = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                                  QColor(148, 103, 189), QColor(255, 127, 14), QColor(23, 190, 207)};
  // Colours repeat after six: the seventh column drawn gets the first colour again.
  return colors[index % std::size(colors)];
}

// The logger's calendar time as milliseconds of this computer's clock, whose labels show the
// same calendar time. The offset from UTC is taken once per day (at noon), so a year of rows
// converts at once and a change of summer time moves the days after it.
std::vector<double> LocalMilliseconds(const std::vector<double>& oleDates) {
  std::vector<double> ms;
  ms.reserve(oleDates.size());
  double day = std::numeric_limits<double>::quiet_NaN();
  double offset = 0;
  for (double date : oleDates) {
    // Example: OLE date 25569.5 gives 43200000 ms, noon of 1 January 1970 read as UTC.
    const double asUtc = (date - kOleUnixEpoch) * kMsPerDay;
    if (std::floor(date) != day) {
      day = std::floor(date);
      const double noonAsUtc = (day + 0.5 - kOleUnixEpoch) * kMsPerDay;
      const QDateTime fields = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(noonAsUtc), QTimeZone::utc());
      // Noon's UTC fields are rebuilt as local time; in UTC+1 that local noon is 3600000 ms
      // earlier, so offset is 3600000 and each row's value moves back one hour, which the local
      // labels show as the logger's own time.
      offset = noonAsUtc - static_cast<double>(QDateTime(fields.date(), fields.time()).toMSecsSinceEpoch());
    }
    ms.push_back(asUtc - offset);
  }
  return ms;
}

template <typename Series>
Series* NamedSeries(Series* series, const QString& name) {
  series->setObjectName(name);
  series->setName(name);
  return series;
}

QList<QPointF> Points(const kelmos::ChartSegment& segment, double& low, double& high) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(segment.size()));
  for (const kelmos::ChartPoint& p : segment) {
    points.append(QPointF(p.x, p.y));
    // low and high are running extremes across every call of one Redraw, so the y axis covers all
    // drawn series.
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  return points;
}

}  // namespace

ChartPanel::ChartPanel(QWidget* parent) : QChartView(parent) {
  setRubberBand(QChartView::HorizontalRubberBand);
  setRenderHint(QPainter::Antialiasing);
}

void ChartPanel::wheelEvent(QWheelEvent* event) {
  const QRectF area = chart()->plotArea();
  // Wheel up narrows the visible width to 0.8 times, wheel down widens it by 1.25; a y delta of 0
  // counts as down.
  const double factor = event->angleDelta().y() > 0 ? 0.8 : 1.25;
  const double at = chart()->mapFromScene(mapToScene(event->position().toPoint())).x();
  // The cursor's x keeps its place: plot left 100, cursor 300 and factor 0.8 give left 140, and
  // (300-140)/0.8 equals 300-100.
  const double left = at - (at - area.left()) * factor;
  chart()->zoomIn(QRectF(left, area.top(), area.width() * factor, area.height()));
  event->accept();
}

void ChartPanel::mousePressEvent(QMouseEvent* event) {
  // Other buttons keep QChartView's handling, so the left button still draws the horizontal rubber
  // band.
  if (event->button() != Qt::RightButton) return QChartView::mousePressEvent(event);
  panning_ = true;
  panFrom_ = event->position();
  event->accept();
}

void ChartPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!panning_) return QChartView::mouseMoveEvent(event);
  chart()->scroll(panFrom_.x() - event->position().x(), 0);
  panFrom_ = event->position();
  event->accept();
}

void ChartPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return QChartView::mouseReleaseEvent(event);
  panning_ = false;
  event->accept();
}

void ChartPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  emit ResetRequested();
  event->accept();
}

CsvChartView::CsvChartView(QWidget* parent, const kelmos::Language& language)
    : QWidget(parent), list_(new QListWidget(this)), panel_(new ChartPanel(this)), redrawTimer_(new QTimer(this)) {
  auto* label = new QLabel(FormCaption(language, kSection, "Label3", "Spalten:"), this);
  label->setObjectName(QStringLiteral("Label3"));
  list_->setObjectName(QStringLiteral("lstColumns"));
  list_->setMaximumWidth(220);
  NameByLabel(label, list_);
  panel_->setObjectName(QStringLiteral("chartView"));
  NameControl(panel_, FormCaption(language, kSection, "Tab_1", "Diagramm"));
  NameControl(panel_->viewport(), panel_->accessibleName());  // the drawing area inside the view
  panel_->chart()->legend()->setAlignment(Qt::AlignBottom);
  redrawTimer_->setSingleShot(true);
  redrawTimer_->setInterval(kRedrawDelayMs);
  connect(redrawTimer_, &QTimer::timeout, this, &CsvChartView::Redraw);
  connect(list_, &QListWidget::itemChanged, redrawTimer_, qOverload<>(&QTimer::start));
  connect(panel_, &ChartPanel::ResetRequested, this, &CsvChartView::ShowAll);

  auto* columns = new QVBoxLayout;
  columns->addWidget(label);
  columns->addWidget(list_);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(panel_, 1);
}

QChart* CsvChartView::Chart() const { return panel_->chart(); }

void CsvChartView::SetTable(std::shared_ptr<const kelmos::CsvColumns> table) {
  table_ = std::move(table);
  // Order matters: ResetAxes picks the axis type from timeAxis_ set by ReadTimes, and Redraw reads
  // the checks FillColumnList sets; ShowAll's range change only restarts the timer, so Redraw is
  // also called directly.
  ReadTimes();
  ResetAxes();
  FillColumnList();
  ShowAll();
  Redraw();
}

void CsvChartView::ReadTimes() {
  x_.clear();
  timeAxis_ = false;
  if (!table_) return;
  const auto& columns = table_->columns;
  std::vector<double> dates;
  if (columns.size() >= 2 && table_->rows > 0) {
    dates.reserve(table_->rows);
    for (std::size_t row = 0; row < table_->rows; ++row) {
      const double date = kelmos::CsvRowTime(columns[0].Text(row), columns[1].Text(row));
      // The first row without a time stops reading; the time axis then stays off and every row
      // gets its row number, starting at 1.
      if (std::isnan(date)) break;
      dates.push_back(date);
    }
  }
  timeAxis_ = !dates.empty() && dates.size() == table_->rows;
  if (timeAxis_) {
    x_ = LocalMilliseconds(dates);
    return;
  }
  for (std::size_t row = 0; row < table_->rows; ++row) x_.push_back(static_cast<double>(row + 1));
}

void CsvChartView::ResetAxes() {
  QChart* chart = Chart();
  chart->removeAllSeries();
  // The old axes are deleted before the new pair is added, so XRange and Redraw, which take the
  // first axis of each orientation, see only the new ones.
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  QAbstractAxis* xAxis = nullptr;
  if (timeAxis_) {
    auto* axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("dd.MM. hh:mm"));
    // Zooming, panning or a range set outside Redraw schedules a redraw for the new range.
    connect(axis, &QDateTimeAxis::rangeChanged, this, [this] {
      if (!redrawing_) redrawTimer_->start();
    });
    xAxis = axis;
  } else {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));
    connect(axis, &QValueAxis::rangeChanged, this, [this] {
      if (!redrawing_) redrawTimer_->start();
    });
    xAxis = axis;
  }
  xAxis->setObjectName(QStringLiteral("axisX"));
  chart->addAxis(xAxis, Qt::AlignBottom);
  auto* yAxis = new QValueAxis;
  yAxis->setObjectName(QStringLiteral("axisY"));
  chart->addAxis(yAxis, Qt::AlignLeft);
}

void CsvChartView::FillColumnList() {
  // Blocks itemChanged while items are built, so filling the list schedules no redraw.
  const QSignalBlocker blocker(list_);
  list_->clear();
  if (!table_) return;
  bool first = true;
  for (std::size_t k = 0; k < table_->columns.size(); ++k) {
    const kelmos::CsvColumn& column = table_->columns[k];
    // Only numeric columns are listed; kColumnRole keeps the index in the file, so a list row and
    // its column number can differ.
    if (!column.Numeric()) continue;
    auto* item = new QListWidgetItem(ToQString(column.Title()), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(kColumnRole, static_cast<qulonglong>(k));
    item->setCheckState(first ? Qt::Checked : Qt::Unchecked);
    first = false;
  }
}

void CsvChartView::ShowColumns(const std::vector<std::size_t>& columns) {
  {
    const QSignalBlocker blocker(list_);
    for (int i = 0; i < list_->count(); ++i) {
      QListWidgetItem* item = list_->item(i);
      const auto column = static_cast<std::size_t>(item->data(kColumnRole).toULongLong());
      const bool shown = std::find(columns.begin(), columns.end(), column) != columns.end();
      item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
  }
  Redraw();
}

std::vector<std::size_t> CsvChartView::CheckedColumns() const {
  std::vector<std::size_t> columns;
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    if (item->checkState() == Qt::Checked)
      columns.push_back(static_cast<std::size_t>(item->data(kColumnRole).toULongLong()));
  }
  return columns;
}

std::vector<double> CsvChartView::Values(std::size_t column) const {
  std::vector<double> values(table_->rows);
  const kelmos::CsvColumn& source = table_->columns[column];
  for (std::size_t row = 0; row < values.size(); ++row) values[row] = source.Value(row);
  return values;
}

void CsvChartView::SetXRange(double from, double to) {
  const QList<QAbstractAxis*> axes = Chart()->axes(Qt::Horizontal);
  if (axes.isEmpty()) return;
  if (auto* time = qobject_cast<QDateTimeAxis*>(axes.front()))
    time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(from)),
                   QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::ceil(to))));
  else if (auto* value = qobject_cast<QValueAxis*>(axes.front())) value->setRange(from, to);
}

std::pair<double, double> CsvChartView::XRange() const {
  const QList<QAbstractAxis*> axes = Chart()->axes(Qt::Horizontal);
  if (axes.isEmpty()) return {0, 0};
  if (auto* time = qobject_cast<QDateTimeAxis*>(axes.front()))
    return {static_cast<double>(time->min().toMSecsSinceEpoch()), static_cast<double>(time->max().toMSecsSinceEpoch())};
  auto* value = qobject_cast<QValueAxis*>(axes.front());
  return {value->min(), value->max()};
}

void CsvChartView::ShowAll() {
  if (x_.empty()) return;
  const auto [low, high] = std::minmax_element(x_.begin(), x_.end());
  // A single x value, or all equal, gives a range one unit wide: x 5 alone shows 5 to 6.
  SetXRange(*low, *high > *low ? *high : *low + 1);
}

void CsvChartView::Redraw() {
  QChart* chart = Chart();
  // Set before any axis change, so the rangeChanged handlers do not restart the timer for this
  // redraw's own range calls.
  redrawing_ = true;
  // The x window is saved first and set again at the end, so it survives the rebuild of every
  // series.
  const auto [x0, x1] = XRange();
  chart->removeAllSeries();
  const QList<QAbstractAxis*> xAxes = chart->axes(Qt::Horizontal);
  const QList<QAbstractAxis*> yAxes = chart->axes(Qt::Vertical);
  if (!table_ || xAxes.isEmpty() || yAxes.isEmpty()) {
    redrawing_ = false;
    return;
  }
  // About one bucket per pixel of plot width: 800 pixels give 800 buckets, 60 pixels give 100.
  const auto buckets = std::max(kFewestBuckets, static_cast<std::size_t>(chart->plotArea().width()));
  double low = std::numeric_limits<double>::infinity();
  // If nothing is drawn, low and high stay crossed and the y range is left as it was.
  double high = -low;
  const auto add = [&](QAbstractSeries* series, bool inLegend) {
    chart->addSeries(series);
    series->attachAxis(xAxes.front());
    series->attachAxis(yAxes.front());
    // Hidden markers keep each column to one legend entry even when it is split into many series.
    if (!inLegend)
      for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
  };
  std::vector<std::string> titles;
  for (const kelmos::CsvColumn& column : table_->columns) titles.push_back(column.Title());
  std::size_t drawn = 0;
  for (std::size_t column : CheckedColumns()) {
    const QColor color = LineColor(drawn++);
    const QString title = ToQString(titles[column]);
    if (const auto band = kelmos::MinMaxColumns(titles, column)) {
      std::vector<double> lows = Values(band->first);
      std::vector<double> highs = Values(band->second);
      for (std::size_t row = 0; row < lows.size(); ++row)
        if (std::isnan(lows[row]) || std::isnan(highs[row])) lows[row] = highs[row] = std::nan("");
      const auto lower = kelmos::DownsampleMinMax(x_, lows, x0, x1, buckets);
      const auto upper = kelmos::DownsampleMinMax(x_, highs, x0, x1, buckets);
      // Pieces are paired by index up to the shorter list, and only the first band piece enters
      // the legend.
      for (std::size_t i = 0; i < std::min(lower.size(), upper.size()); ++i) {
        auto* area = new QAreaSeries;
        auto* upperLine = new QLineSeries(area);
        auto* lowerLine = new QLineSeries(area);
        upperLine->replace(Points(upper[i], low, high));
        lowerLine->replace(Points(lower[i], low, high));
        area->setUpperSeries(upperLine);
        area->setLowerSeries(lowerLine);
        area->setObjectName(title + QStringLiteral(" Min./Max."));
        area->setName(area->objectName());
        QColor fill = color;
        fill.setAlpha(kBandAlpha);
        area->setColor(fill);
        area->setBorderColor(fill);
        add(area, i == 0);
      }
    }
    // A lone value between gaps cannot draw as a line: it is a dot. So is every value of a
    // column broken into more pieces than the chart can draw as lines.
    const auto segments = kelmos::DownsampleMinMax(x_, Values(column), x0, x1, buckets);
    const bool dotsOnly = segments.size() > kMostLines;
    QList<QPointF> dots;
    bool named = false;
    for (const kelmos::ChartSegment& segment : segments) {
      if (dotsOnly || segment.size() == 1) {
        dots.append(Points(segment, low, high));
        continue;
      }
      auto* line = new QLineSeries;
      line->replace(Points(segment, low, high));
      line->setColor(color);
      // std::exchange returns the old flag, so only the first series of a column, line or dots,
      // shows in the legend.
      add(NamedSeries(line, title), !std::exchange(named, true));
    }
    if (!dots.isEmpty()) {
      auto* scatter = new QScatterSeries;
      scatter->replace(dots);
      scatter->setColor(color);
      scatter->setBorderColor(color);
      scatter->setMarkerSize(kDotSize);
      add(NamedSeries(scatter, title), !std::exchange(named, true));
    }
  }
  auto* yAxis = qobject_cast<QValueAxis*>(yAxes.front());
  if (low <= high) {
    // A 5% margin on each side, or 1 for a flat column: values 10 to 30 give an axis of 9 to 31.
    const double margin = high > low ? (high - low) * 0.05 : 1.0;
    yAxis->setRange(low - margin, high + margin);
  }
  SetXRange(x0, x1);
  redrawing_ = false;
}

void CsvChartView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize changes the plot width and thus the bucket count, so a redraw is scheduled.
  redrawTimer_->start();
}

bool CsvChartView::SavePng(const QString& file) const { return panel_->grab().save(file, "PNG"); }

}  // namespace kelmos::gui
