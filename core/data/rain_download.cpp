/*
 * Runs the precipitation-event download. The start button checks the month range, takes the start
 * guard and the output-file lock, and lets Do_Get_Station open and check the link before Do_REW
 * runs. RainDownload then fetches the months one after another: ML_Init_REW gives a month's size
 * and ML_Get_REW gives each block, which goes into a per-process part file. It then closes the
 * link, and under the working-directory lock publishes the part files, converts them into the CSV
 * file and writes the final status and result lines. Every step runs guarded, so a fault is logged
 * and the later steps still run. RainDownloadEnd turns the outcome and the collected result into
 * one end code.
 */
#include "data/rain_download.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "base/file_replace.h"
#include "base/ole_date.h"
#include "base/output_lock.h"
#include "base/message_box.h"
#include "commands/measure_commands.h"
#include "data/csv_line_file.h"
#include "data/date_mask.h"
#include "data/mean_csv.h"
#include "data/mean_download.h"
#include "data/rew_csv.h"
#include "data/rew_files.h"
#include "data/rew_record.h"
#include "link/link.h"
#include "base/language.h"
#include "model/station_link.h"

namespace kelmos {

namespace {

// Texts are looked up in the mean-value window's language section, so both downloads share message
// keys such as msgText_13 and msgText_14.
constexpr const char* kSection = "MLMITTELWERT";
// The procedure name that every guarded fault of the download reports in its run-time error line.
constexpr const char* kProcedure = "Do_REW";

// Only the states for no card and failed card initialisation have their own texts; every other
// state, kRewNoFile included, gets the "file not found" text.
std::string CardStateText(std::int32_t state, const Language& language) {
  switch (state) {
    case kRewNoCard: return language.LangText(kSection, "msgText_7", "Keine CF im KELMOS!");
    case kRewCardInitFailed: return language.LangText(kSection, "msgText_8", "Fehler CF Initialisierung!");
    default: return language.LangText(kSection, "msgText_9", "Datei nicht gefunden!");
  }
}

// One object per download. Its fields carry the month position, times, status text and result from
// one step of Run to the next, so the steps must run in Run's order.
class RainDownload {
 public:
  RainDownload(RainDownloadContext& context, StationLink& link) : c_(context), link_(link), cs_(link.cs()) {}

  // The link is closed, and ended_ taken, before the files are handled, so the elapsed time covers
  // the transfer and not the conversion. Cancellation is read only after the transfer, so Files
  // can keep the data of a cancelled run unconverted. After Close the last status text is written
  // again in the normal colours.
  RainDownloadResult Run() {
    Guard([this] { Prepare(); });
    Guard([this] { Transfer(); });
    Guard([this] {
      link_.Close();
      ended_ = c_.rt.clock.Now();
      c_.rt.ui.StatusLine(statusText_, kStatusLineForeground, kStatusLineBackground);
    });
    result_.cancelled = c_.rt.Cancelled();
    Guard([this] { Files(); });
    Guard([this] { Finish(); });
    return result_;
  }

 private:
  // A fault writes the run-time error line; the download goes on with its next step.
  template <typename Step>
  void Guard(const Step& step) {
    // Each step has its own try block. A fault in Transfer therefore still lets the link close and
    // the files and lines be finished.
    try {
      step();
    } catch (...) {
      c_.rt.debug.RuntimeError(std::current_exception(), kProcedure);
    }
  }

  // The text is kept so Run can show it again after the link is closed.
  void Status(const std::string& text, Rgb foreground, Rgb background) {
    statusText_ = text;
    c_.rt.ui.StatusLine(text, foreground, background);
  }

  // An unreadable month text throws before year_ and month_ are set. month_ then stays 0, which
  // Transfer takes as "nothing to do".
  void Prepare() {
    Status("", kStatusLineForeground, kStatusLineBackground);
    if (c_.fileNameLine) c_.fileNameLine(TrimBlanks(c_.csvFile.string()));
    const std::optional<int> start = RainMonthOfText(c_.startMonth);
    const std::optional<int> end = RainMonthOfText(c_.endMonth);
    if (!start || !end) throw std::invalid_argument("month list text");
    // The month value is year * 100 + month, so division and remainder by 100 split it into year
    // and month.
    year_ = *start / 100;
    month_ = *start % 100;
    end_ = *end;
    began_ = c_.rt.clock.Now();
  }

  void Transfer() {
    // month_ is 0 only when Prepare threw before setting it.
    if (month_ < 1) return;  // the months could not be read
    for (int n = 0; n < kRainMonthCount; ++n) {
      // year * 100 + month grows with calendar order because a month never exceeds 12, so one
      // integer comparison finds the end month. At most kRainMonthCount months are fetched even if
      // the range is longer.
      if (year_ * 100 + month_ > end_ || c_.rt.Cancelled()) break;
      Guard([this] { Month(); });
      // Month 12 rolls over to month 1 of the next year.
      if (++month_ > 12) {
        month_ = 1;
        ++year_;
      }
    }
  }

  // A request that does not return 1 counts as a failed month, which RainDownloadEnd reports as
  // NoAnswer. A size of 0 records nothing, so an empty month is neither data nor a refusal.
  void Month() {
    std::int32_t size = 0;
    if (ML_Init_REW(c_.rt, cs_, static_cast<std::uint16_t>(year_), static_cast<std::uint8_t>(month_), size) != 1) {
      ++result_.failedMonths;
      return;
    }
    // Negative sizes are card states. Each one is kept in refusals and shown in the failure
    // colours; only the last one stays in the status line.
    if (size > 0) {
      Blocks(size);
    } else if (size == kRewNoCard || size == kRewCardInitFailed || size == kRewNoFile) {
      result_.refusals.push_back(size);
      Status(CardStateText(size, c_.language), kFailureForeground, kFailureBackground);
    }
  }

  // The month enters result_.months before its blocks arrive, so even a transfer that stops early
  // is published and converted up to its last whole record.
  void Blocks(std::int32_t size) {
    const std::string name = RewFileName(year_, month_);
    result_.months.push_back({name, size});
    RewPartFile file(c_.workDir, name);
    // Rounds up: with a block size B, a size of 2B + 1 needs 3 blocks, and the last one is only
    // partly used.
    const auto blocks = (static_cast<std::size_t>(size) + kEventBlockSize - 1) / kEventBlockSize;
    for (std::size_t block = 1; block <= blocks; ++block) {
      // The counter runs across all months and counts whole blocks, so the byte count shown is
      // cumulative and can exceed the bytes actually announced.
      ++blockCounter_;
      Status(" " + std::to_string(blockCounter_ * static_cast<long>(kEventBlockSize)) + " Byte", kStatusLineForeground,
             kStatusLineBackground);
      c_.rt.ui.PumpEvents();
      // A cancel leaves the part file short. Files still publishes it but skips the conversion
      // when the run was cancelled.
      if (c_.rt.Cancelled()) return;
      Bytes data;
      // Block numbers start at 1 and are sent as 16-bit values, so a month needing more than 65535
      // blocks stops there and counts as failed.
      if (block > 0xFFFF || ML_Get_REW(c_.rt, cs_, static_cast<std::uint16_t>(block), data) != 1) {
        ++result_.failedMonths;
        return;
      }
      file.Append(data);
    }
  }

  // Under the working-directory lock: the part files become YYYYMM.REW, and unless the
  // download was cancelled they are converted and deleted.
  void Files() {
    // The lock is held for the whole step, so no other program in the working directory renames,
    // converts or deletes .REW files at the same time.
    const WorkingDirectoryLock lock(c_.workDir, c_.rt.clock);
    // Part files of processes that no longer run are removed before this run's own files are
    // published.
    RemoveStaleRewParts(c_.workDir);
    if (result_.months.empty()) return;
    for (const RainMonthFile& month : result_.months) {
      // A part file that cannot be renamed is reported but stays in months. Its conversion then
      // fails to read the file, and only that month is skipped, by its own guard.
      if (!PublishRewFile(c_.workDir, month.name)) c_.rt.debug.RuntimeError(75, kProcedure);
    }
    // A cancelled run keeps the published YYYYMM.REW files and writes no CSV file.
    if (result_.cancelled) return;
    Guard([this] { Convert(); });
    // A CSV file that could not be written keeps the downloaded files for another try.
    if (!converted_) return;
    // The .REW files are deleted only after the whole CSV file was closed without a fault.
    for (const RainMonthFile& month : result_.months) {
      std::error_code ignored;
      std::filesystem::remove(c_.workDir / month.name, ignored);
    }
  }

  void Convert() {
    // The CSV file gets the station line, the header line and then every month's events in
    // download order. converted_ and csvWritten are set only when Close succeeds, so a write fault
    // keeps the .REW files.
    CsvLineFile csv(c_.csvFile, true);
    csv.Line(MeanStationLine(c_.station));
    csv.Line(RewHeaderLine(c_.station, c_.csv, c_.language));
    // Each month is guarded, so one unreadable month does not stop the others from being
    // converted.
    for (const RainMonthFile& month : result_.months) Guard([&] { ConvertMonth(month, csv); });
    csv.Close();
    converted_ = true;
    result_.csvWritten = true;
  }

  // The month's records are counted from the announced size; a file that came short
  // (its transfer stopped early) is converted up to its last whole record.
  void ConvertMonth(const RainMonthFile& month, CsvLineFile& csv) {
    const std::optional<Bytes> bytes = ReadWholeFile(c_.workDir / month.name);
    // The throw ends only this month, through the guard in Convert.
    if (!bytes) throw std::ios_base::failure("cannot read " + month.name);
    // Example: an announced size of 130 means 10 records of 13 bytes. A file that came with 100
    // bytes holds 7 whole records, so 7 lines are written.
    const std::size_t announced = static_cast<std::size_t>(month.size) / RewRecord::kSize;
    const std::size_t whole = bytes->size() / RewRecord::kSize;
    const ByteView view(*bytes);
    for (std::size_t i = 0; i < announced && i < whole; ++i) {
      const RewRecord record = RewRecord::FromBytes(view.subspan(i * RewRecord::kSize));
      csv.Line(RewEventLine(record, c_.csv));
      ++result_.records;
      // The status line follows the conversion, showing each event's time.
      c_.rt.ui.StatusLine(FormatDateMask24(record.Time(), "DD.MM.YYYY    HH:NN:SS"), kStatusLineForeground,
                          kStatusLineBackground);
      c_.rt.ui.PumpEvents();
    }
  }

  // The last text of a download that did not run through; empty when it did.
  std::string FailureText() const {
    // The same end code as RainDownloadEnd decides the text, so the status line and the exit code
    // agree. The start outcome is taken as Downloaded because this runs only inside a download.
    switch (RainDownloadEnd(RainStartOutcome::Downloaded, result_)) {
      case DownloadEnd::LoggerCode:
        // The first refusal that is not kRewNoFile gives the text, since a month without a file is
        // no failure.
        for (const std::int32_t state : result_.refusals)
          if (state != kRewNoFile) return CardStateText(state, c_.language);
        return {};
      case DownloadEnd::NoAnswer:
        return c_.language.LangText(kSection, "msgText_4", "Die Station antwortet nicht!");
      case DownloadEnd::FileFault:
        return c_.language.LangText(kSection, "msgText_15", "Die Datei konnte nicht geschrieben werden:") + " " +
               c_.csvFile.string();
      default: return {};
    }
  }

  // Cancellation wins over any failure, and a failure wins over "Fertig!". Status also stores the
  // text, so the last line stays consistent.
  void Finish() {
    if (result_.cancelled) {
      Status(c_.language.LangText(kSection, "msgText_13", "Abbruch durch Anwender!"), kFailureForeground,
             kFailureBackground);
    } else if (const std::string failure = FailureText(); !failure.empty()) {
      Status(failure, kFailureForeground, kFailureBackground);
    } else {
      Status(c_.language.LangText(kSection, "msgText_14", "Fertig!"), kAllReadForeground, kAllReadBackground);
    }
    // The elapsed time runs from the start of Prepare to the closing of the link.
    c_.rt.ui.ResultText(DownloadResultText(SecondsBetween(began_, ended_), result_.records));
  }

  RainDownloadContext& c_;
  StationLink& link_;
  CommSettings& cs_;
  // The month being fetched. Transfer advances it with the year rollover, and Blocks and
  // RewFileName read it.
  int year_ = 0;
  int month_ = 0;
  // The last month to fetch, as year * 100 + month.
  int end_ = 0;
  // Blocks fetched in the whole run, for the byte count in the status line.
  long blockCounter_ = 0;
  double began_ = 0;
  double ended_ = 0;
  // The text last written through Status, shown again after the link is closed.
  std::string statusText_;
  // Set only by a Convert that ran to its end; Files deletes the .REW files only then.
  bool converted_ = false;
  RainDownloadResult result_;
};

}  // namespace

// The list starts at today's month and steps back, for example "01" of a year is followed by "12"
// of the year before. The twelve texts span one year, newest first.
std::vector<std::string> RainMonthList(double today) {
  const CalendarTime now = CalendarFromOle(today);
  std::vector<std::string> list;
  int year = now.year;
  int month = now.month;
  for (int i = 0; i < kRainMonthCount; ++i) {
    char text[16];
    // Month first, then year, as "MM.YYYY"; RainMonthOfText reads this order back.
    std::snprintf(text, sizeof text, "%02d.%04d", month, year);
    list.emplace_back(text);
    if (--month < 1) {
      month = 12;
      --year;
    }
  }
  return list;
}

// The year digits (positions 3 to 6) are read before the month digits (0 and 1), so a text
// "ab.cdef" becomes the integer cdefab. Any non-digit, a wrong length or a missing point gives
// nothing.
std::optional<int> RainMonthOfText(const std::string& text) {
  if (text.size() != 7 || text[2] != '.') return std::nullopt;
  int value = 0;
  for (const std::size_t at : {3U, 4U, 5U, 6U, 0U, 1U}) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  const int month = value % 100;
  // Months outside 1 to 12 are refused, so the year * 100 + month comparisons in the download stay
  // in calendar order.
  if (month < 1 || month > 12) return std::nullopt;
  return value;
}

// Only CSV files are offered; the proposed name is passed through unchanged.
FileRequest RainFileRequest(const std::string& proposed) {
  FileRequest request;
  request.title = "KELMOS";
  request.filter = "KELMOS files (*.CSV)|*.CSV";
  request.defaultExtension = "CSV";
  request.proposedName = proposed;
  return request;
}

// Runs the start button from checks to end. Any fault, even in the checks, is logged and reported
// as LoggerFailed.
RainStartOutcome MLREW_CMDSTART_BN_CLICKED(RainDownloadContext& context,
                                           const std::function<std::optional<std::string>()>& chooseFile,
                                           RainDownloadResult* result) {
  const Runtime& rt = context.rt;
  try {
    const std::optional<int> start = RainMonthOfText(context.startMonth);
    const std::optional<int> end = RainMonthOfText(context.endMonth);
    // An unreadable list text is refused like an end before the start; a start equal to the end
    // fetches one month.
    if (!start || !end || *end < *start) return RainStartOutcome::EndBeforeStart;
    // exchange sets the guard and returns its former value, so a second click while a download
    // runs gets Busy without touching the lines.
    if (rt.flags.StartGuard.exchange(true)) return RainStartOutcome::Busy;
    // Clears both flags on every exit after the guard was taken, including returns and exceptions.
    struct GuardRelease {
      RunFlags& flags;
      ~GuardRelease() {
        flags.LinkBusy = false;
        flags.StartGuard = false;
      }
    } release{rt.flags};
    rt.ui.StatusLine("", kStatusLineForeground, kStatusLineBackground);
    rt.ui.ResultText("");
    if (context.fileNameLine) context.fileNameLine("");
    // An earlier cancel request is cleared so that it does not stop this run.
    rt.flags.CancelRequested = false;
    if (chooseFile) {
      // An empty optional (Cancel in the dialog) keeps the name already in the context.
      if (const std::optional<std::string> chosen = chooseFile()) context.csvFile = *chosen;
    }
    // The lock lives until the function returns, so the chosen file stays reserved for the whole
    // download and conversion.
    const OutputFileLock fileLock(context.csvFile);
    if (fileLock.Busy()) {
      ShowStop(rt.ui, FileBusyText(context.language, context.csvFile));
      return RainStartOutcome::FileBusy;
    }
    const GetStationOutcome outcome =
        Do_Get_Station(rt, context.language, context.station, context.modem, [&](StationLink& link) {
          RainDownloadResult ran = Do_REW(context, link);
          if (result) *result = std::move(ran);
        });
    switch (outcome) {
      case GetStationOutcome::PortFailed: return RainStartOutcome::PortFailed;
      case GetStationOutcome::Cancelled:
        // Stopped during the connect or the logger check, before the download began.
        rt.ui.StatusLine(context.language.LangText(kSection, "msgText_13", "Abbruch durch Anwender!"),
                         kFailureForeground, kFailureBackground);
        return RainStartOutcome::Cancelled;
      case GetStationOutcome::Ran: return RainStartOutcome::Downloaded;
      // No answer, another station and a logger fault all become LoggerFailed here.
      default: return RainStartOutcome::LoggerFailed;
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "MLREW_CMDSTART_BN_CLICKED");
    return RainStartOutcome::LoggerFailed;
  }
}

// A fresh RainDownload per call, so no state is carried from an earlier download.
RainDownloadResult Do_REW(RainDownloadContext& context, StationLink& link) {
  return RainDownload(context, link).Run();
}

// A cancel found during the download outranks every start outcome.
DownloadEnd RainDownloadEnd(RainStartOutcome outcome, const RainDownloadResult& result) {
  if (result.cancelled) return DownloadEnd::Cancelled;
  switch (outcome) {
    case RainStartOutcome::PortFailed: return DownloadEnd::PortFailed;
    case RainStartOutcome::Cancelled: return DownloadEnd::Cancelled;
    case RainStartOutcome::EndBeforeStart:
    case RainStartOutcome::Busy: return DownloadEnd::Refused;
    case RainStartOutcome::LoggerFailed: return DownloadEnd::LoggerFailed;
    case RainStartOutcome::FileBusy: return DownloadEnd::FileFault;
    case RainStartOutcome::Downloaded: break;
  }
  // Card states are checked first, then failed months, then the CSV file. The first check that
  // applies decides, and kRewNoFile refusals are skipped.
  for (const std::int32_t state : result.refusals) {
    if (state != kRewNoFile) return DownloadEnd::LoggerCode;
  }
  if (result.failedMonths != 0) return DownloadEnd::NoAnswer;
  // A run where no month delivered data and nothing failed counts as Complete, even though no CSV
  // file was written.
  if (!result.months.empty() && !result.csvWritten) return DownloadEnd::FileFault;
  return DownloadEnd::Complete;
}

}  // namespace kelmos
