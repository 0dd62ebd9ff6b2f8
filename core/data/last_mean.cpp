/*
 * Fetches the newest mean-value record over a station link and renders it as fixed-width text.
 * QueryLastMean builds the column table, opens the link and, only on an open and uncancelled link,
 * calls FetchOnOpenLink. That runs the critical check, the fetch and the empty-record test before
 * LastMeanText formats the record line by line through LastMeanLine. Any exception ends in an
 * empty text.
 */
#include "data/last_mean.h"

#include <cstdio>
#include <exception>
#include <string_view>

#include "base/message_box.h"
#include "base/ole_date.h"
#include "commands/clock_commands.h"
#include "commands/measure_commands.h"
#include "data/critical_check.h"
#include "data/date_mask.h"
#include "data/mean_columns.h"
#include "data/status_codes.h"
#include "link/link.h"
#include "model/station_link.h"
#include "model/modem_record.h"
#include "model/record_bytes.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "base/language.h"

namespace kelmos {

namespace {

constexpr std::string_view kProcedure = "MLGETLASTMW";
constexpr std::string_view kSection = "MLGETLASTMW";
constexpr std::uint16_t kNoMeanValueYet = 0xFFFF;
constexpr std::string_view kStatusLabel = "KELMOS Status :";
constexpr std::string_view kNoStatusBits = "0000000000000000";

// Texts are UTF-8; widths count characters, so a cut never splits one.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }

// Counts only the bytes that start a character, so "Zeit: " gives 6 and a two-byte letter adds
// just 1.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) if (StartsCharacter(c)) ++count;
  return count;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Cuts before the start byte of character number count: FirstCharacters("abc", 2) stops at
    // index 2 and gives "ab"; a text of at most count characters comes back whole.
    if (StartsCharacter(text[i]) && seen++ == count) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

std::string LeftAligned(std::string_view text, std::size_t width) {
  std::string cut = FirstCharacters(text, width);
  // The cut holds at most width characters, so the padding never goes below zero; "Zeit: " at
  // width 22 gains 16 blanks.
  cut.append(width - CharacterCount(cut), ' ');
  return cut;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  const std::string cut = FirstCharacters(text, width);
  return std::string(width - CharacterCount(cut), ' ') + cut;
}

// The date and time of an interval end, midnight written as 24:00:00 of the day before.
struct EndOfInterval {
  std::string date;  // DD.MM.YYYY
  std::string time;  // HH:NN:SS
};

EndOfInterval IntervalEndTexts(double t) { return {FormatDateMask24(t, "DD.MM.YYYY"), FormatDateMask24(t, "HH:NN:SS")}; }

// Steps 4 to 6 on the open link: the text, or empty after a reported failure.
std::string FetchOnOpenLink(const Runtime& rt, CommSettings& cs, const Language& language,
                            const StationRecord& station, const std::vector<MeanColumn>& columns) {
  // A zero from the critical check ends the query before any record is requested.
  if (ML_Check_KELMOS_MsgBox(rt, cs, language) == 0) return {};
  MeanRecord record;
  std::size_t valueCount = 0;
  std::uint16_t statusWord = 0;
  if (ML_Get_LastMittelwert(rt, cs, record, valueCount, statusWord) != 1) {
    ShowStop(rt.ui, language.Message(kSection, "msgText_1", "Der Abruf des letzten Mittelwertes schlug fehl!"));
    return {};
  }
  // A first little-endian 16-bit word equal to kNoMeanValueYet is shown as information, not as a
  // failure, and still yields an empty text.
  if (ReadU16LE(record.bytes, 0) == kNoMeanValueYet) {
    ShowInformation(rt.ui, language.Message(kSection, "msgText_2", "Es ist noch kein Mittelwert verfügbar!"));
    return {};
  }
  return LastMeanText(station, columns, record, statusWord);
}

}  // namespace

std::string LastMeanLine(const std::string& label, const std::string& value) {
  return LeftAligned(label, kLastMeanLabelWidth) + RightAligned(value, kLastMeanValueWidth) + "\r\n";
}

std::string LastMeanText(const StationRecord& station, const std::vector<MeanColumn>& columns,
                         const MeanRecord& record, std::uint16_t statusWord) {
  const double t = ML_ClockDate_MW(record.Stamp(), record.MinuteOfDay(), station.MeanInterval());
  const EndOfInterval end = IntervalEndTexts(t);
  std::string text = LastMeanLine("Datum: ", end.date) + LastMeanLine("Zeit: ", end.time);
  // Columns past kMeanRecordValueCapacity are not listed, even when the station assigns more.
  for (std::size_t k = 0; k < columns.size() && k < kMeanRecordValueCapacity; ++k) {
    int special = 0;
    text += LastMeanLine(columns[k].header, Value_Format(record.Value(k), columns[k].decimals, special));
  }
  text += LeftAligned(kStatusLabel, kLastMeanLabelWidth);
  // A zero status word prints kNoStatusBits without calling Status_Format; the status text itself
  // is not padded to the value width.
  text += statusWord == 0 ? std::string(kNoStatusBits)
                          : Status_Format(statusWord, RainFlagOfOperatingMode(station.OperatingMode()));
  text += "\r\n";
  return text;
}

std::string QueryLastMean(const Runtime& rt, RecordStore& store, const Language& language,
                          const StationRecord& station, const ModemRecord& modem) {
  std::string text;
  try {
    const std::vector<MeanColumn> columns = BuildMeanColumns(store, station);
    StationLink link(rt, station, modem);
    if (link.OpenOrReport(language) == LinkOpenResult::Open && !link.Cancelled()) {
      text = FetchOnOpenLink(rt, link.cs(), language, station, columns);
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), kProcedure);
  }
  // The link object ends with the try block, so the flag is cleared after it on both the normal
  // and the exception path.
  rt.flags.FileBusy = false;
  return text;
}

}  // namespace kelmos
