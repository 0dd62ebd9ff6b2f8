/*
 * Turns command words into LoggerCommand values that need only a link: each one pairs a procedure
 * name with a lambda and a failure text. The lambda calls the logger procedure with the runtime
 * and comm settings and prints the value got or set; it returns false whenever the procedure does
 * not return 1. FindClockCommand accepts "station-number", "clock get" and "clock set" with an
 * optional date, returns nothing for other first words and throws UsageError for wrong operands.
 */
#include "clock_cmd.h"

#include <cstdint>
#include <cstdio>

#include "commands/clock_commands.h"
#include "date_text.h"
#include "options.h"

namespace kelmos::cli {

namespace {

// The failure text for clock set, ending in CR LF, used in place of kNoAnswerText.
const char* const kClockNotSetText = "Die Echtzeituhr des KELMOS konnte nicht eingestellt werden!\r\n";

LoggerCommand ClockGet() {
  return {"ML_GetClock",
          [](const Runtime& rt, CommSettings& cs) {
            double date = 0;
            if (ML_GetClock(rt, cs, date) != 1) return false;
            PrintLine(FormatDateTime(date));
            return true;
          },
          kNoAnswerText};
}

// Without a date the clock is set to the PC's time at the moment of sending.
LoggerCommand ClockSet(std::optional<double> requested) {
  return {"ML_SetClock",
          [requested](const Runtime& rt, CommSettings& cs) {
            // The PC time is read when the lambda runs, that is, at sending, not when the words
            // were parsed; the printed date is the one that was sent.
            const double date = requested.value_or(rt.clock.Now());
            if (ML_SetClock(rt, cs, date) != 1) return false;
            PrintLine(FormatDateTime(date));
            return true;
          },
          kClockNotSetText};
}

LoggerCommand StationNumber() {
  return {"ML_Get_StationsNummer",
          [](const Runtime& rt, CommSettings& cs) {
            std::uint16_t number = 0;
            if (ML_Get_StationsNummer(rt, cs, number) != 1) return false;
            PrintLine(std::to_string(number));
            return true;
          },
          kNoAnswerText};
}

// "clock set" takes the date as one operand or as date and time apart.
std::optional<double> RequestedDate(std::span<const std::string> operands) {
  // No operands gives nothing, which ClockSet turns into the PC's time.
  if (operands.empty()) return std::nullopt;
  std::string text = operands[0];
  // A date operand and a time operand are joined with one blank into "YYYY-MM-DD HH:MM:SS" before
  // parsing.
  if (operands.size() == 2) text += " " + operands[1];
  // Three or more operands are refused before any parsing is tried.
  if (operands.size() > 2) throw UsageError("clock set: too many operands");
  const auto date = ParseDateTime(text);
  if (!date) throw UsageError("clock set: expected 'YYYY-MM-DD HH:MM:SS', got '" + text + "'");
  return date;
}

}  // namespace

std::optional<LoggerCommand> FindClockCommand(std::span<const std::string> words) {
  if (words.empty()) return std::nullopt;
  if (words[0] == "station-number") {
    if (words.size() != 1) throw UsageError("station-number takes no operands");
    return StationNumber();
  }
  if (words[0] != "clock") return std::nullopt;
  if (words.size() < 2) throw UsageError("clock: expected 'get' or 'set'");
  if (words[1] == "get") {
    if (words.size() != 2) throw UsageError("clock get takes no operands");
    return ClockGet();
  }
  // The operands are the words after "clock set"; RequestedDate may throw before a command is
  // built.
  if (words[1] == "set") return ClockSet(RequestedDate(words.subspan(2)));
  throw UsageError("clock: expected 'get' or 'set', got '" + words[1] + "'");
}

}  // namespace kelmos::cli
