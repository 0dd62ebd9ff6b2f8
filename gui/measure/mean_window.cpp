/*
 * Builds the mean-value download window: a start and an end date/time pair, a vertical progress
 * bar and the workstation's CSV file name, all placed in the body and info side of DownloadWindow.
 * If the workstation has no CSV name, the constructor stores the default name and writes the
 * workstation record back before showing it. Request turns both picker pairs into OLE times and
 * estimates the record count from the station's mean interval. It then runs the start routine
 * through RunDownload, whose progress callback drives the busy frame. The progress bar starts only
 * inside the file-choice callback, after the user has answered the save dialog.
 */
#include "measure/mean_window.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <algorithm>
#include <filesystem>

#include "base/bytes.h"
#include "base/ole_date.h"
#include "data/mean_download.h"
#include "kit/accessible.h"
#include "kit/busy_frame.h"
#include "shell/app_state.h"
#include "ui/form_text.h"

namespace kelmos::gui {

namespace {

// Form section for every caption of this window; it is also handed to DownloadWindow.
constexpr const char* kSection = "MLMITTELWERT";
constexpr const char* kDefaultCsvFile = "CF.CSV";

double OleOf(const QDate& date, const QTime& time) {
  return kelmos::OleFromCalendar({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
}

// A time of the period: the date picker's day and the time picker's time of day.
double PeriodTime(const QDateEdit* date, const QTimeEdit* time) {
  // The date goes in at midnight and the time goes in on 30.12.1899, the OLE zero day, so each
  // value carries only its own part before MeanPeriodTime combines them.
  return kelmos::MeanPeriodTime(OleOf(date->date(), QTime(0, 0)), OleOf(QDate(1899, 12, 30), time->time()));
}

QDateEdit* DatePicker(QWidget* parent, const char* name, const QDate& date) {
  auto* picker = new QDateEdit(date, parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  return picker;
}

QTimeEdit* TimePicker(QWidget* parent, const char* name, const QTime& time) {
  auto* picker = new QTimeEdit(time, parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  return picker;
}

// A group of a date and a time picker with their captions.
QGroupBox* PeriodGroup(QWidget* parent, const kelmos::Language& language, const char* frameKey, const char* german,
                       QDateEdit* date, QTimeEdit* time) {
  auto* group = new QGroupBox(FormCaption(language, kSection, frameKey, german), parent);
  group->setObjectName(QString::fromLatin1(frameKey));
  auto* dateLabel = new QLabel(FormCaption(language, kSection, "Label1", "Datum:"), group);
  auto* timeLabel = new QLabel(FormCaption(language, kSection, "Label2", "Zeit:"), group);
  // Both pickers are created with the window as parent, so they are moved into the group here and
  // Qt ownership passes to it.
  date->setParent(group);
  time->setParent(group);
  NameByLabel(dateLabel, date);
  NameByLabel(timeLabel, time);
  auto* fields = new QFormLayout(group);
  fields->addRow(dateLabel, date);
  fields->addRow(timeLabel, time);
  return group;
}

kelmos::FileRequest MeanFileRequest(const std::string& proposed) {
  kelmos::FileRequest request;
  request.title = "KELMOS  CSV";
  request.filter = "KELMOS files (*.CSV)|*.CSV";
  request.defaultExtension = "CSV";
  request.proposedName = proposed;
  return request;
}

}  // namespace

MeanWindow::MeanWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app, FileChooser chooseFile)
    : DownloadWindow(parent, rt, app, {kSection, "Mittelwerte", kMeanValuesHelpContext}, std::move(chooseFile)) {
  const kelmos::Language& language = app.language;
  // Today comes from the runtime clock rather than the system date, so the initial day follows
  // rt.clock.
  const kelmos::CalendarTime now = kelmos::CalendarFromOle(rt.clock.Now());
  const QDate today(now.year, now.month, now.day);
  startDate_ = DatePicker(this, "DTPicker1", today);
  startTime_ = TimePicker(this, "DTPicker2", QTime(0, 0, 0));
  endDate_ = DatePicker(this, "DTPicker3", today);
  endTime_ = TimePicker(this, "DTPicker4", QTime(23, 59, 59));
  // The end time is fixed at 23:59:59 and the user cannot change it, so a period always runs to
  // the end of its end day.
  endTime_->setEnabled(false);
  auto* periods = new QHBoxLayout;
  periods->addWidget(PeriodGroup(this, language, "Frame1", "Startdatum / Startzeit", startDate_, startTime_));
  periods->addWidget(PeriodGroup(this, language, "Frame2", "Enddatum / Endzeit", endDate_, endTime_));
  Body()->addLayout(periods);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("prgRecords"));
  progress_->setOrientation(Qt::Vertical);
  progress_->setTextVisible(false);
  progress_->hide();
  NameControl(progress_, QStringLiteral("Records"));
  InfoSide()->addWidget(progress_);

  // A name that is blank after trimming counts as not set.
  std::string file = kelmos::TrimBlanks(app.workstation.record.CsvFileName());
  if (file.empty()) {
    // Works on a copy so app.workstation changes only when StoreWorkstationFileName reports
    // success.
    kelmos::WorkstationSettings settings = app.workstation;
    if (kelmos::StoreWorkstationFileName(rt.ui, settings, kelmos::WorkstationFile::MeanValues, kDefaultCsvFile)) {
      app.workstation = settings;
      // The record is written back only when a store is open; without one the new name lives only
      // in memory.
      if (app.store) kelmos::GetSetArbeitsplatz(rt, *app.store, language, app.workstation, app.current, 1);
    }
    // Read again so the shown name is the one now held in the workstation record, not the default
    // constant.
    file = kelmos::TrimBlanks(app.workstation.record.CsvFileName());
  }
  ShowFileName(file);
}

void MeanWindow::Request() {
  kelmos::AppState& state = app();
  const double start = PeriodTime(startDate_, startTime_);
  const double end = PeriodTime(endDate_, endTime_);
  // The estimate sizes the progress bar before any record arrives.
  const long expected = static_cast<long>(kelmos::EstimatedMeanRecords(
      start, end, kelmos::MeanIntervalMinutes(state.current.station.MeanInterval())));
  BusyFrame busy(progress_, {requestButton()});
  // Starts as Refused, so a run that never reaches the start routine is treated as refused.
  kelmos::MeanStartOutcome outcome = kelmos::MeanStartOutcome::Refused;
  RunDownload(
      [&](const kelmos::Runtime& rt) {
        kelmos::MeanDownloadContext context{rt,
                                            state.language,
                                            *state.store,
                                            state.current.station,
                                            state.current.modem,
                                            state.csv,
                                            kelmos::TrimBlanks(state.workstation.record.CsvFileName()),
                                            std::filesystem::current_path(),
                                            start,
                                            end};
        // The start routine calls this chooser itself. The bar starts only after a file was
        // chosen, capped at 65535; for example, 100000 expected records give a maximum of 65535.
        outcome = kelmos::MLMITTELWERT_CMDSTART_BN_CLICKED(context, [&]() -> std::optional<std::string> {
          const std::optional<std::string> chosen =
              ChooseDownloadFile(MeanFileRequest(kelmos::TrimBlanks(state.workstation.record.CsvFileName())),
                                 kelmos::WorkstationFile::MeanValues);
          busy.Start(static_cast<int>(std::min<long>(expected, 65535)));
          return chosen;
        });
      },
      [&](long done, long total) {
        // The reported total replaces the estimate whenever they differ, again capped at 65535,
        // and done is capped at total.
        if (progress_->maximum() != total) progress_->setMaximum(static_cast<int>(std::min<long>(total, 65535)));
        busy.Progress(static_cast<int>(std::min(done, total)));
      });
  // Runs after RunDownload has returned, whatever the outcome.
  busy.End();
  // A refusal with the start later than the end sends the user back to the start date.
  if (outcome == kelmos::MeanStartOutcome::Refused && start > end) startDate_->setFocus();
  // A failed port closes the whole window as rejected.
  if (outcome == kelmos::MeanStartOutcome::PortFailed) done(QDialog::Rejected);
}

// Returns 1 whatever the dialog result.
int RunMeanWindow(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  MeanWindow window(parent, rt, app);
  window.exec();
  return 1;
}

}  // namespace kelmos::gui
