/*
 * A dialog that shows one CSV file both as a table and as a chart, with both views holding the
 * same immutable column table. The constructor builds the labels, tabs and buttons, then a
 * single-shot timer opens the file chooser a moment after the dialog starts. Browse empties both
 * views, then Load reads the file under a wait cursor and passes the shared table to the model and
 * the chart. reject sets the runtime's cancel flag and closed_, which the timer and Load check so
 * nothing is opened or charted after closing.
 */
#include "viewer/csv_viewer_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "base/runtime.h"
#include "data/csv_columns.h"
#include "kit/accessible.h"
#include "shell/app_state.h"
#include "ui/form_text.h"
#include "ui/help_window.h"
#include "viewer/csv_chart_view.h"
#include "viewer/csv_table_model.h"

namespace kelmos::gui {

namespace {

constexpr const char* kSection = "MLSHOWCSV";
constexpr int kColumnWidth = 80;

// The caption comes from the language with the German text as fallback, while the object name
// stays the untranslated name whatever language is shown.
QPushButton* Button(QWidget* parent, const kelmos::Language& language, const char* name, const char* german) {
  auto* button = new QPushButton(ButtonCaption(language, name, german), parent);
  button->setObjectName(QString::fromLatin1(name));
  NameByCaption(button);
  return button;
}

// Plain text format keeps characters in a file name or station line from being read as markup.
QLabel* ValueLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The wait cursor while a file loads.
class WaitCursor {
 public:
  // Set on construction and restored on destruction, so the cursor comes back even when loading
  // throws; copying is deleted so each set has exactly one restore.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

kelmos::FileRequest ChartPictureRequest() {
  kelmos::FileRequest request;
  request.title = "Save chart";
  request.filter = "PNG pictures (*.png)|*.png";
  request.defaultExtension = "png";
  return request;
}

}  // namespace

CsvViewerWindow::CsvViewerWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app,
                                 FileChooser chooseFile)
    : QDialog(parent),
      rt_(rt),
      app_(app),
      chooseFile_(OrFrontEndChooser(std::move(chooseFile), rt)),
      station_(ValueLabel(this, "lblStation")),
      fileName_(ValueLabel(this, "lblFile")),
      model_(new CsvTableModel(this)),
      table_(new QTableView(this)),
      chart_(new CsvChartView(this, app.language)),
      tabs_(new QTabWidget(this)),
      browse_(Button(this, app.language, "cmdBrowse", "Browse")) {
  const kelmos::Language& language = app.language;
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(FormCaption(language, kSection, "Title", "Messdaten anzeigen"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  app_.HelpContext = kCsvViewerHelpContext;

  auto* stationLabel = new QLabel(FormCaption(language, kSection, "Label1", "Station:"), this);
  auto* fileLabel = new QLabel(FormCaption(language, kSection, "Label2", "Datei:"), this);
  stationLabel->setObjectName(QStringLiteral("Label1"));
  fileLabel->setObjectName(QStringLiteral("Label2"));
  NameByLabel(stationLabel, station_);
  NameByLabel(fileLabel, fileName_);

  table_->setObjectName(QStringLiteral("lvwData"));
  table_->setModel(model_);
  table_->verticalHeader()->hide();
  // Rows are the font height plus 6 pixels tall.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(false);
  tabs_->setObjectName(QStringLiteral("tabView"));
  tabs_->addTab(table_, FormCaption(language, kSection, "Tab_0", "Tabelle"));
  tabs_->addTab(chart_, FormCaption(language, kSection, "Tab_1", "Diagramm"));
  NameControl(table_, tabs_->tabText(0));
  NameControl(chart_, tabs_->tabText(1));

  auto* savePicture = Button(this, language, "cmdSavePng", "Bild speichern");
  auto* close = Button(this, language, "cmdClose", "Schließen");
  connect(browse_, &QPushButton::clicked, this, &CsvViewerWindow::Browse);
  connect(savePicture, &QPushButton::clicked, this, &CsvViewerWindow::SaveChart);
  connect(close, &QPushButton::clicked, this, &CsvViewerWindow::reject);
  // The picture can be saved only from the chart tab; it starts disabled because the table tab is
  // current first.
  connect(tabs_, &QTabWidget::currentChanged, savePicture,
          [this, savePicture] { savePicture->setEnabled(tabs_->currentWidget() == chart_); });
  savePicture->setEnabled(false);

  auto* labels = new QGridLayout;
  labels->addWidget(stationLabel, 0, 0);
  labels->addWidget(station_, 0, 1);
  labels->addWidget(fileLabel, 1, 0);
  labels->addWidget(fileName_, 1, 1);
  labels->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(browse_);
  buttons->addWidget(savePicture);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(labels);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  resize(900, 560);
  InstallContextHelp(this, app_);
  // The timer is parented to the dialog, and closed_ skips the chooser when the dialog was closed
  // before the delay ran out.
  QTimer::singleShot(kCsvViewerStartDelayMs, this, [this] {
    if (!closed_) Browse();
  });
}

CsvViewerWindow::~CsvViewerWindow() = default;

void CsvViewerWindow::Browse() {
  // Disabled while choosing and loading so a second Browse cannot start; it is enabled again even
  // when the chooser returns nothing.
  browse_->setEnabled(false);
  // The table keeps its old columns but loses its rows; the chart is cleared completely.
  model_->ClearRows();
  chart_->SetTable(nullptr);
  if (const std::optional<std::string> file = chooseFile_(kelmos::CsvViewerFileRequest())) Load(*file);
  browse_->setEnabled(true);
}

void CsvViewerWindow::Load(const std::string& file) {
  fileName_->setText(ToQString(file));
  station_->clear();
  std::shared_ptr<const kelmos::CsvColumns> loaded;
  {
    const WaitCursor wait;
    loaded = std::make_shared<const kelmos::CsvColumns>(kelmos::LoadCsvColumns(rt_, file));
  }
  file_ = std::move(loaded);
  station_->setText(ToQString(file_->stationLine));
  model_->SetTable(file_);
  // After a close during loading, the table still gets the data but the chart is left empty.
  if (!closed_) chart_->SetTable(file_);
}

bool CsvViewerWindow::SaveChart() {
  const std::optional<std::string> file = chooseFile_(ChartPictureRequest());
  // False both when the chooser is cancelled and when SavePng fails.
  return file && chart_->SavePng(ToQString(*file));
}

void CsvViewerWindow::reject() {
  // The flag is set before the dialog closes, so a load still running stops after its current
  // line.
  rt_.flags.CancelRequested = true;
  closed_ = true;
  QDialog::reject();
}

int RunCsvViewerWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  // exec blocks until the dialog closes; the result is 1 however it was closed.
  CsvViewerWindow window(parent, rt, app);
  window.exec();
  return 1;
}

}  // namespace kelmos::gui
