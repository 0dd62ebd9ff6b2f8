/*
 * Opens the maintenance command dialog for SetClock with a date edit and a time edit, both preset
 * from the runtime clock. When the command runs, a reader set on the dialog turns the two edits
 * into OLE date values and passes them through ClockDialogValue. The dialog's result is 1 or 0, as
 * RunCommandDialog gives it.
 */
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QTimeEdit>

#include "base/ole_date.h"
#include "base/runtime.h"
#include "kit/accessible.h"
#include "maintenance/command_dialog.h"
#include "maintenance/maintenance_dialogs.h"
#include "shell/app_state.h"
#include "ui/form_text.h"

namespace kelmos::gui {

namespace {

constexpr const char* kSection = "MLCLOCK";

// CalendarFromOle splits the OLE value into calendar fields; the QDateTime is built from them,
// second by second, without any time zone conversion.
QDateTime DateTimeOf(double date) {
  const kelmos::CalendarTime t = kelmos::CalendarFromOle(date);
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// This is the reverse of DateTimeOf: the Qt date and time fields go back into one OLE value.
double OleOf(const QDate& date, const QTime& time) {
  return kelmos::OleFromCalendar({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
}

QLabel* Caption(QWidget* parent, const kelmos::Language& language, const char* key, const char* german) {
  auto* label = new QLabel(FormCaption(language, kSection, key, german), parent);
  label->setObjectName(QString::fromLatin1(key));
  return label;
}

}  // namespace

int RunClockDialog(QWidget* parent, const kelmos::Runtime& rt, kelmos::AppState& app) {
  static const CommandDialogLook kLook{"MLCLOCK",
                                       kSection,
                                       "Uhrzeit und Datum einstellen",
                                       "cmdSet_Clock",
                                       "Uhr stellen",
                                       "cmdClose",
                                       "Schließen",
                                       kClockHelpContext,
                                       QColor(),
                                       kelmos::MaintenanceCommand::SetClock};
  CommandDialog dialog(parent, rt, app, kLook);
  // The edits start from the runtime's clock value, not from Qt's own current time.
  const QDateTime now = DateTimeOf(rt.clock.Now());
  auto* date = new QDateEdit(now.date(), &dialog);
  date->setObjectName(QStringLiteral("DTPicker1"));
  date->setCalendarPopup(true);
  date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  auto* time = new QTimeEdit(now.time(), &dialog);
  time->setObjectName(QStringLiteral("DTPicker2"));
  time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  auto* dateLabel = Caption(&dialog, app.language, "Label1", "Datum:");
  auto* timeLabel = Caption(&dialog, app.language, "Label2", "Zeit:");
  NameByLabel(dateLabel, date);
  NameByLabel(timeLabel, time);
  auto* fields = new QFormLayout;
  fields->addRow(dateLabel, date);
  fields->addRow(timeLabel, time);
  dialog.Body()->addLayout(fields);
  // The reader is called only when the command runs, so it takes the values as last edited.
  dialog.SetClockValue([date, time] {
    // The date is passed as midnight of the chosen day. The time is placed on the day whose OLE
    // value is 0, so it becomes the day fraction alone; for example, 12:00:00 gives 0.5.
    return kelmos::ClockDialogValue(OleOf(date->date(), QTime(0, 0)), OleOf(QDate(1899, 12, 30), time->time()));
  });
  return RunCommandDialog(dialog);
}

}  // namespace kelmos::gui
