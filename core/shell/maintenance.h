#pragma once
// The maintenance dialogs: set the logger clock (MLCLOCK), reboot (MLRESTART), factory
// reset (MLRESET), erase the card (MLCLEARCF), and write or read the identity record
// (MLIDENTITAET). Each button handler is one procedure here; the window only turns its
// controls into the arguments and its answer back into controls. Every question and
// message goes through rt.ui.ShowMessage.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime.h"
#include "link/comm_settings.h"
#include "model/cfg_records.h"
#include "base/language.h"
#include "model/workstation.h"

namespace kelmos {

// ---------------------------------------------------------------------------------------
// Clock, reboot, factory reset and card erase: one common run on the current station.

enum class MaintenanceCommand { SetClock, Restart, FactoryReset, ClearCard };

struct MaintenanceOutcome {
  int result = 0;            // 1 when the dialog's command was acknowledged, else 0
  bool closeDialog = false;  // false only when a confirmation was answered No
};

// Pause between the factory reset and the restart that follows it.
inline constexpr std::uint32_t kFactoryResetRestartPauseMs = 1500;

// The action button of the four dialogs. Asks the confirmation (factory reset and card
// erase), opens the link of the current station and modem, checks the logger (the
// factory reset only wakes it), runs the command and reports it. clockDate is the value
// to set (SetClock only).
MaintenanceOutcome RunMaintenanceCommand(const Runtime& rt, const Language& language,
                                         const CurrentDefinitions& current, MaintenanceCommand command,
                                         double clockDate = 0.0);

// The clock dialog's value: the date part of the date picker and the time of day of the
// time picker.
double ClockDialogValue(double datePicker, double timePicker);

// ---------------------------------------------------------------------------------------
// Identity record (master mode, German only).

inline constexpr std::array<std::string_view, 3> kIdentityArticleNumbers = {
    "00.48213.100000", "00.48213.500000", "00.48213.600000"};
inline constexpr std::array<int, 3> kIdentityBaudRates = {9600, 19200, 38400};
inline constexpr int kIdentityComPorts = 32;  // "COM1:" .. "COM32:"

// The comment field of the identity record (the commissioning date is its FirmwareDate).
inline constexpr std::size_t kIdentityComment = 38, kIdentityCommentWidth = 90;

// The characters the record keeps of the serial number and of the comment (each field
// ends with a NUL).
inline constexpr std::size_t kIdentitySerialLength = CfgIdentity::kSerialNumberWidth - 1;  // 12
inline constexpr std::size_t kIdentityCommentLength = kIdentityCommentWidth - 1;           // 89

// The six commissioning fields, in the order the dialog shows them, then the two texts.
enum class IdentityField : int { Day, Month, Year, Hour, Minute, Second, Serial, Comment, None };

struct IdentityForm {
  int article = 0;  // index into kIdentityArticleNumbers; -1 nothing selected
  std::string serialNumber;
  std::array<std::string, 6> dateFields;  // indexed by IdentityField
  std::string comment;
  int comPort = 1;
  int baud = 19200;
  // A link prepared by the caller (the command line's link options or station); when empty,
  // the dialog's own link on comPort and baud (IdentityCommSettings).
  std::optional<CommSettings> link;
};

// The fields of a date as the dialog shows them: day, month, hour, minute and second
// with two digits, the year with four.
std::array<std::string, 6> IdentityDateFields(double date);
// The form as it opens: first article, the PC's date and time, COM1, 19200 baud.
IdentityForm NewIdentityForm(double now);

// Builds the date from the six fields, with the carries of a calendar (31.04. is 01.05.,
// 61 seconds are a minute and a second). Returns the first field, in the order second,
// minute, hour, day, month, year, whose value the built date does not show, or None with
// the date in `date`.
IdentityField CheckIdentityDate(const std::array<std::string, 6>& fields, double& date);

enum class IdentityTextFault { None, NoWindows1252Form, TooLong };
// Whether a text of the form, trimmed, goes into a record field of `most` characters as it
// stands: every character has a Windows-1252 form, and characters, not UTF-8 bytes, count.
IdentityTextFault CheckIdentityText(std::string_view utf8, std::size_t most);

// The link of the identity dialog: the chosen port and rate, 10 s, 3 repetitions, woken
// logger, any station address.
CommSettings IdentityCommSettings(int comPort, int baud);
// The identity record from the form and its commissioning date.
CfgIdentity BuildIdentityRecord(const IdentityForm& form, double commissioned);

struct IdentityOutcome {
  int result = 0;                           // 1 when the logger took or gave the record
  IdentityField focus = IdentityField::None;  // the field to focus (send only)
};

// "ID senden": checks the date, then the serial number and the comment (a text the record
// cannot hold as it stands is refused with a message), then writes the identity record to
// the logger.
IdentityOutcome MLIDENTITAET_SendIdentity(const Runtime& rt, const Language& language, const IdentityForm& form);
// "ID abrufen": empties the form's record fields, then fills them from the logger.
IdentityOutcome MLIDENTITAET_FetchIdentity(const Runtime& rt, const Language& language, IdentityForm& form);

}  // namespace kelmos
