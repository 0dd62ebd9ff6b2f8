// The identity dialog: the commissioning date check, the identity record, and sending
// and fetching the record on a link of the dialog's own.
#include <cctype>
#include <cstdint>
#include <exception>
#include <optional>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/ole_date.h"
#include "commands/clock_commands.h"
#include "commands/config_commands.h"
#include "base/message_box.h"
#include "data/critical_check.h"
#include "link/link.h"
#include "model/station_link.h"
#include "shell/maintenance.h"

namespace kelmos {

namespace {

// Day..Second have the values 0..5, which are the indices of IdentityForm::dateFields.
constexpr std::size_t FieldIndex(IdentityField field) { return static_cast<std::size_t>(field); }

// A field's number as a lenient conversion reads it: leading blanks skipped, the digits
// that follow; no digits read as 0. More than nine digits are not a date part anyway.
std::int64_t FieldNumber(std::string_view text) {
  // Examples: " 07x" gives 7, "abc" gives 0, and "1234567890" gives 123456789, because the loop
  // stops after nine digits.
  const std::string trimmed = TrimBlanks(text);
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (const char c : trimmed) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0 || digits == 9) break;
    value = value * 10 + (c - '0');
    ++digits;
  }
  return value;
}

// Two-digit years belong to the century a calendar's date entry puts them in.
std::int64_t FullYear(std::int64_t year) {
  // Examples: 29 gives 2029, 30 gives 1930, 99 gives 1999, and 100 or more stays as typed.
  if (year < 30) return 2000 + year;
  if (year < 100) return 1900 + year;
  return year;
}

}  // namespace

std::array<std::string, 6> IdentityDateFields(double date) {
  const CalendarTime t = CalendarFromOle(date);
  return {ZeroPadded(t.day, 2), ZeroPadded(t.month, 2), ZeroPadded(t.year, 4),
          ZeroPadded(t.hour, 2), ZeroPadded(t.minute, 2), ZeroPadded(t.second, 2)};
}

IdentityForm NewIdentityForm(double now) {
  IdentityForm form;
  form.dateFields = IdentityDateFields(now);
  return form;
}

// Builds the date by adding offsets to the first of a month, so overflowing fields carry, then
// reads the built date back and compares each typed field with it. For example, 31.04.2024 becomes
// 1 April + 30 days = 01.05.2024; the shown day 1 differs from 31, so Day is returned.
IdentityField CheckIdentityDate(const std::array<std::string, 6>& fields, double& date) {
  const auto number = [&fields](IdentityField f) { return FieldNumber(fields[FieldIndex(f)]); };
  const std::int64_t second = number(IdentityField::Second), minute = number(IdentityField::Minute),
                     hour = number(IdentityField::Hour), day = number(IdentityField::Day),
                     month = number(IdentityField::Month), year = number(IdentityField::Year);

  // Month 0 and 13 carry into the neighbouring year, day 0 and 31.04. into the
  // neighbouring month, 24 hours and 60 minutes or seconds into the next unit.
  const std::int64_t monthIndex = FullYear(year) * 12 + month - 1;
  // Month 13 of 2024 gives monthIndex 2024*12+12 = 24300, which is year 2025, month index 0
  // (January). Month 0 falls back to December of the year before.
  const std::int64_t builtYear = monthIndex / 12;
  // Years outside 100..9999 are refused here, before OleFromCalendar is called with them.
  if (builtYear < 100 || builtYear > 9999) return IdentityField::Year;
  const CalendarTime firstOfMonth{static_cast<int>(builtYear), static_cast<int>(monthIndex % 12) + 1, 1, 0, 0, 0};
  // Whole days of the time fields are added as days and the remainder as a day fraction, so hour
  // 24 adds exactly one day with fraction 0.
  const std::int64_t secondsOfDay = hour * 3600 + minute * 60 + second;
  const double built = OleFromCalendar(firstOfMonth) + static_cast<double>(day - 1) +
                       static_cast<double>(secondsOfDay / 86400) +
                       static_cast<double>(secondsOfDay % 86400) / kSecondsPerDay;

  const CalendarTime shown = CalendarFromOle(built);
  if (shown.second != second) return IdentityField::Second;
  if (shown.minute != minute) return IdentityField::Minute;
  if (shown.hour != hour) return IdentityField::Hour;
  if (shown.day != day) return IdentityField::Day;
  if (shown.month != month) return IdentityField::Month;
  if (shown.year != year) return IdentityField::Year;
  // The out-parameter is written only when every field matches.
  date = built;
  return IdentityField::None;
}

// Windows-1252 uses one byte per character, so the encoded size counts characters. A "ä" that
// takes two UTF-8 bytes counts as one.
IdentityTextFault CheckIdentityText(std::string_view utf8, std::size_t most) {
  const std::optional<Bytes> encoded = Utf8ToCp1252Exactly(TrimBlanks(utf8));
  if (!encoded) return IdentityTextFault::NoWindows1252Form;
  return encoded->size() > most ? IdentityTextFault::TooLong : IdentityTextFault::None;
}

// A direct serial link without modem or GSM. Station address 0 is replaced by AddressTheLogger
// once the logger answers.
CommSettings IdentityCommSettings(int comPort, int baud) {
  CommSettings cs;
  cs.Port = comPort;
  cs.Baud = baud;
  cs.DataBits = 8;
  cs.FrameA = 1;
  cs.FrameB = 1;
  cs.Handshake = 0;
  cs.TimeoutSeconds = 10;
  cs.IsModem = 0;
  cs.IsGsm = 0;
  cs.MaxErrors = 3;
  cs.WakeUp = 1;
  cs.StationAddress = 0;
  return cs;
}

CfgIdentity BuildIdentityRecord(const IdentityForm& form, double commissioned) {
  CfgIdentity record;
  // Any index outside the three article numbers, such as the -1 that a fetch leaves, writes an
  // empty type identifier.
  const bool chosen = form.article >= 0 && form.article < static_cast<int>(kIdentityArticleNumbers.size());
  record.SetTypeIdentifier(chosen ? kIdentityArticleNumbers[static_cast<std::size_t>(form.article)] : "");
  record.SetSerialNumber(TrimBlanks(form.serialNumber));
  record.SetFirmwareDate(commissioned);
  // The comment goes at byte offset 38 of the record, in a field 90 bytes wide.
  WriteZeroText(record.bytes, kIdentityComment, kIdentityCommentWidth, TrimBlanks(form.comment));
  return record;
}

namespace {

// The dialog's link starts at address 0; the logger's own number is learnt from it.
void AddressTheLogger(const Runtime& rt, CommSettings& cs) {
  std::uint16_t number = 0;
  // When the number cannot be read, the commands that follow still go to address 0.
  if (ML_Get_StationsNummer(rt, cs, number) == 1) cs.StationAddress = number;
}

// The article stays unchanged when the record's type identifier matches none of the three, so
// after a fetch it remains -1.
void FillFormFromRecord(IdentityForm& form, const CfgIdentity& record) {
  form.dateFields = IdentityDateFields(record.FirmwareDate());
  const std::string article = TrimBlanks(record.TypeIdentifier());
  for (std::size_t i = 0; i < kIdentityArticleNumbers.size(); ++i) {
    if (article == kIdentityArticleNumbers[i]) form.article = static_cast<int>(i);
  }
  form.serialNumber = record.SerialNumber();
  // The serial number is taken as the record gives it, without trimming.
  form.comment = ReadZeroText(record.bytes, kIdentityComment, kIdentityCommentWidth);
}

// The first of serial number and comment that the record cannot hold as it stands, told in
// a stop box with the dialog's label and the text; None when both fit.
IdentityField RefuseIdentityText(const Runtime& rt, const Language& language, const IdentityForm& form) {
  // The serial number is checked before the comment. Only the first refused text is shown and its
  // field returned, so a form with both faults reports only the serial number.
  struct Text {
    IdentityField field;
    const char* label;
    // Binds to the form's strings, which outlive the loop.
    const std::string& utf8;
    std::size_t most;
  };
  const Text texts[] = {{IdentityField::Serial, "Seriennummer:", form.serialNumber, kIdentitySerialLength},
                        {IdentityField::Comment, "Kommentar:", form.comment, kIdentityCommentLength}};
  for (const Text& text : texts) {
    const IdentityTextFault fault = CheckIdentityText(text.utf8, text.most);
    if (fault == IdentityTextFault::None) continue;
    const std::string why =
        fault == IdentityTextFault::NoWindows1252Form
            ? language.LangText("MLIDENTITAET", "msgNoWindows1252Form",
                                "Der Text enthält ein Zeichen ohne Windows-1252-Form und wird nicht gesendet:")
            : language.LangText("MLIDENTITAET", "msgTextTooLong",
                                "Der Text ist länger als sein Feld und wird nicht gesendet:");
    ShowStop(rt.ui, why + "\r\n" + text.label + " " + TrimBlanks(text.utf8) + "\r\n");
    return text.field;
  }
  return IdentityField::None;
}

}  // namespace

// The date is checked, then the texts, then the record is built, all before any link opens, so a
// refused form never touches the port. A focus other than None comes only from these two checks;
// after them it stays None.
IdentityOutcome MLIDENTITAET_SendIdentity(const Runtime& rt, const Language& language, const IdentityForm& form) {
  IdentityOutcome outcome;
  try {
    double commissioned = 0.0;
    outcome.focus = CheckIdentityDate(form.dateFields, commissioned);
    if (outcome.focus != IdentityField::None) return outcome;
    outcome.focus = RefuseIdentityText(rt, language, form);
    if (outcome.focus != IdentityField::None) return outcome;
    const CfgIdentity record = BuildIdentityRecord(form, commissioned);
    // A link the caller prepared in form.link takes precedence over the form's COM port and baud
    // rate.
    StationLink link(rt, form.link ? *form.link : IdentityCommSettings(form.comPort, form.baud));
    if (link.OpenOrReport(language) != LinkOpenResult::Open || link.Cancelled()) return outcome;
    CommSettings& cs = link.cs();
    // The logger is addressed only after the ready check, and the record is sent to the number it
    // reports.
    if (!LoggerReady(rt, language, cs)) return outcome;
    AddressTheLogger(rt, cs);
    if (ML_Set_Identitat(rt, cs, record.bytes) == 1) {
      outcome.result = 1;
      ShowInformation(rt.ui, "Die ID Daten des KELMOS wurde erfolgreich eingestellt!\r\n");
    } else {
      ShowStop(rt.ui, "Die ID Daten des KELMOS konnte nicht eingestellt werden!\r\n");
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "MLIDENTITAET_CMDID_BN_CLICKED");
  }
  return outcome;
}

// Returns result 1 only when the logger gave the record; focus always stays None.
IdentityOutcome MLIDENTITAET_FetchIdentity(const Runtime& rt, const Language& language, IdentityForm& form) {
  IdentityOutcome outcome;
  try {
    // The form is cleared before the link opens, so any failure leaves empty fields and no article
    // selected instead of stale values.
    form.dateFields = {};
    form.serialNumber.clear();
    form.comment.clear();
    form.article = -1;
    StationLink link(rt, form.link ? *form.link : IdentityCommSettings(form.comPort, form.baud));
    if (link.OpenOrReport(language) != LinkOpenResult::Open || link.Cancelled()) return outcome;
    CommSettings& cs = link.cs();
    if (!LoggerReady(rt, language, cs)) return outcome;
    AddressTheLogger(rt, cs);
    CfgIdentity record;
    if (ML_Get_Identitat(rt, cs, record.bytes) == 1) {
      FillFormFromRecord(form, record);
      outcome.result = 1;
      ShowInformation(rt.ui, "Die ID Daten des KELMOS wurde erfolgreich abgerufen!\r\n");
    } else {
      ShowStop(rt.ui, "Die ID Daten des KELMOS konnte nicht abgerufen werden!\r\n");
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "MLIDENTITAET_CMDREQUEST_BN_CLICKED");
  }
  return outcome;
}

}  // namespace kelmos
