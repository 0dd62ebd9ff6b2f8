/*
 * Downloads mean-value records from a station's logger into a CSV file.
 * MLMITTELWERT_CMDSTART_BN_CLICKED checks the period, takes the start guard and the output file
 * lock, then hands a callback to Do_Get_Station, which opens the link, checks the logger and the
 * station identity and only then runs Do_MittelWert. That drives a MeanDownload: station and
 * header lines, a request from the start, then follow-up requests until a record lies past the
 * period, the logger reports a code, a repeated request fails or the user cancels. MeanDownloadEnd
 * folds the handler's outcome and the download result into one end state.
 */
#include "data/mean_download.h"

#include <array>
#include <cstdio>
#include <exception>
#include <ios>
#include <stdexcept>
#include <vector>

#include "base/ole_date.h"
#include "base/output_lock.h"
#include "commands/config_commands.h"
#include "commands/measure_commands.h"
#include "data/csv_line_file.h"
#include "data/date_mask.h"
#include "data/mean_csv.h"
#include "data/status_codes.h"
#include "base/language.h"
#include "base/message_box.h"
#include "data/critical_check.h"
#include "model/modem_record.h"
#include "model/station_link.h"
#include "model/station_record.h"

namespace kelmos {

namespace {

constexpr const char* kSection = "MLMITTELWERT";
constexpr double kMinutesPerDay = 1440.0;

void ShowUserAbort(const Runtime& rt, const Language& language) {
  rt.ui.StatusLine(language.LangText(kSection, "msgText_13", "Abbruch durch Anwender!"), kFailureForeground,
                   kFailureBackground);
}

std::string PeriodTooLongText(const Language& language) {
  return language.Message(kSection, "msgText_1",
                          "Der von Ihnen ausgewählte Zeitraum \r\n"
                          "kann mehr Datensätze enthalten als Excel verarbeiten kann.\r\n\r\n"
                          "Bitte wählen Sie einen kürzeren Zeitraum!");
}

std::string OtherStationText(const Language& language, const std::string& name, double configTime) {
  const std::string time = FormatDateMask(configTime, "DD.MM.YYYY    HH:NN:SS");
  // German gets its full text built in; other languages join msgText_2, the name, msgText_3 and
  // the time, with no built-in defaults.
  if (language.IsGerman()) {
    return "Die angeschlossene Station ist nicht mit der aktuell angewählten Station identisch!\r\n"
           "Bitte überprüfen Sie die Einstellungen!\r\n\r\n"
           "Die angeschlossene Station hat den Namen:\r\n" +
           name + "\r\n\r\nSie wurde zuletzt konfiguriert am:\r\n" + time + "\r\n\r\n";
  }
  return language.LangText(kSection, "msgText_2", "") + name + "\r\n" + language.LangText(kSection, "msgText_3", "") +
         time + "\r\n\r\n";
}

bool IsCurrentStation(const StationRecord& station, const std::string& name, std::uint16_t number,
                      double configTime) {
  // The logger's number is compared with the station number cut to 16 bits, and the configuration
  // time must match exactly, so a logger configured at any other time counts as another station.
  return name == station.Name() && number == static_cast<std::uint16_t>(station.StationNumber()) &&
         configTime == station.LastConfigTime();
}

// One mean-value download: the loop of requests and the writing of each record.
class MeanDownload {
 public:
  // The initialisers read intervalCode_, which works because it is declared before intervalDays_
  // and expected_; code 4 means 15 minutes, so intervalDays_ is 15 / 1440 of a day.
  MeanDownload(MeanDownloadContext& context, CommSettings& cs)
      : c_(context), cs_(cs), intervalCode_(context.station.MeanInterval()),
        intervalDays_(MeanIntervalMinutes(intervalCode_) / kMinutesPerDay),
        rainFlag_(RainFlagOfOperatingMode(context.station.OperatingMode())),
        expected_(static_cast<long>(EstimatedMeanRecords(context.start, context.end, MeanIntervalMinutes(intervalCode_)))) {}

  MeanDownloadResult Run() {
    double start = c_.start;
    const CalendarTime first = CalendarFromOle(start);
    if (first.hour != 0 && first.minute != 0) start -= intervalDays_;
    // Records stamped up to one interval after the chosen end are still written; Accept stops at
    // the first later one.
    end_ = c_.end + intervalDays_;
    columns_ = BuildMeanColumns(c_.store, c_.station);
    const double began = c_.rt.clock.Now();
    c_.rt.ui.StatusLine("", kStatusLineForeground, kStatusLineBackground);
    // Preset to the CSV file so the catch names it, unless Write has put the status file there.
    faultFile_ = c_.csvFile;
    try {
      CsvLineFile file(c_.csvFile, true);
      // file_ points at the local file only while Loop runs and is cleared on both paths before
      // the file goes out of scope.
      file_ = &file;
      file.Line(MeanStationLine(c_.station));
      file.Line(MeanHeaderLine(columns_, c_.csv, c_.language));
      Loop(start);
      file_ = nullptr;
      file.Close();
    } catch (const std::ios_base::failure&) {
      file_ = nullptr;
      result_.fileFault = true;
      c_.rt.debug.Line("Do_MittelWert: cannot write " + faultFile_.string());
    }
    Finish(began);
    return result_;
  }

 private:
  void Loop(double start) {
    // A failing first request or a first record past the period ends the download at once.
    if (!RequestFrom(start)) return;
    while (!c_.rt.Cancelled()) {
      std::size_t count = 0;
      std::uint16_t status = 0;
      // A failed follow-up request is retried from the time of the last written record; only a
      // failing retry ends the loop.
      if (ML_Get_Next_Mittelwert(c_.rt, cs_, record_, count, status, result_.error) != 1) {
        c_.rt.debug.Line("==> Redo  " + FormatDateMask(lastTime_, "DD.MM.YYYY  HH:NN:SS"));
        if (!RequestFrom(lastTime_)) return;
        continue;
      }
      // result_.error is filled by the command; any non-zero code ends the loop and Finish turns
      // it into text.
      if (result_.error != 0) return;
      if (!Accept(status)) return;
    }
  }

  // A request from a time; false when the download ends.
  bool RequestFrom(double from) {
    std::size_t count = 0;
    std::uint16_t status = 0;
    if (ML_Get_Mittelwert(c_.rt, cs_, record_, from, count, status, result_.error) != 1) return false;
    if (result_.error != 0) return false;
    return Accept(status);
  }

  // The record just received: written when it lies inside the period, else the end.
  bool Accept(std::uint16_t status) {
    const double t = ML_ClockDate_MW(record_.Stamp(), record_.MinuteOfDay(), intervalCode_);
    // SecondsBetween(end_, t) is positive when t lies after end_; that record is not written and
    // kMeanAllRead marks the period as fully read.
    if (SecondsBetween(end_, t) > 0) {
      result_.error = kMeanAllRead;
      return false;
    }
    // Set before Write, so a retry resumes from this record even if writing it throws.
    lastTime_ = t;
    Write(t, status);
    return true;
  }

  void Write(double t, std::uint16_t status) {
    // assign resizes to the column count and zeroes every value, so columns past
    // kMeanRecordValueCapacity stay 0.
    values_.assign(columns_.size(), 0.0);
    for (std::size_t k = 0; k < values_.size() && k < kMeanRecordValueCapacity; ++k) {
      // With bit 0 of the status word set, every value of the record becomes kPowerOnMarker.
      values_[k] = (status & 1U) != 0 ? static_cast<double>(kPowerOnMarker) : static_cast<double>(record_.Value(k));
    }
    // A non-zero status word is stored before the CSV line is written, so a failure here leaves
    // this record out of the CSV file.
    if (status != 0 && !ML_Store_Status(c_.rt, c_.workDir, status, t,
                                        static_cast<std::uint16_t>(c_.station.StationNumber()), statusCounter_,
                                        rainFlag_)) {
      // A status word that cannot be kept ends the download as a file fault, as the CSV file's would.
      faultFile_ = c_.workDir / kStatusFileName;
      throw std::ios_base::failure("cannot write " + faultFile_.string());
    }
    c_.rt.ui.StatusLine(FormatDateMask(t, "DD.MM.YYYY     HH:NN:SS"), kStatusLineForeground, kStatusLineBackground);
    // The line is built in the file's own buffer and ended by EndLine; the count feeds the
    // progress against the estimate.
    AppendMeanRecordLine(file_->LineBuffer(), t, values_, columns_, c_.csv);
    file_->EndLine();
    ++result_.records;
    c_.rt.ui.Progress(result_.records, expected_);
  }

  void Finish(double began) {
    const std::string text = MeanEndText(result_.error, c_.language);
    if (!text.empty()) {
      // Only kMeanAllRead uses the all-read colours; every other code is shown as a failure.
      const bool allRead = result_.error == kMeanAllRead;
      c_.rt.ui.StatusLine(text, allRead ? kAllReadForeground : kFailureForeground,
                          allRead ? kAllReadBackground : kFailureBackground);
    }
    if (result_.fileFault) {
      c_.rt.ui.StatusLine(c_.language.LangText(kSection, "msgText_15", "Die Datei konnte nicht geschrieben werden:") +
                              " " + faultFile_.string(),
                          kFailureForeground, kFailureBackground);
    }
    // The cancel is read from the runtime, not from the loop, so it is reported whatever ended the
    // download.
    if (c_.rt.Cancelled()) {
      result_.cancelled = true;
      ShowUserAbort(c_.rt, c_.language);
    }
    c_.rt.ui.ResultText(DownloadResultText(SecondsBetween(began, c_.rt.clock.Now()), result_.records));
  }

  MeanDownloadContext& c_;
  CommSettings& cs_;
  std::uint8_t intervalCode_;
  double intervalDays_;
  int rainFlag_;
  long expected_;  // the estimate of the period, for the progress
  double end_ = 0;
  double lastTime_ = 0;
  int statusCounter_ = 0;
  std::filesystem::path faultFile_;  // the file named when writing fails
  std::vector<MeanColumn> columns_;
  std::vector<double> values_;  // the record being written, kept for every record
  MeanRecord record_;
  CsvLineFile* file_ = nullptr;
  MeanDownloadResult result_;
};

}  // namespace

int MeanIntervalMinutes(int code) {
  // Indexed by the station's interval code: code 0 is 1 minute, code 7 is 60; any other code
  // throws out_of_range.
  static constexpr std::array<int, 8> kMinutes = {1, 2, 5, 10, 15, 20, 30, 60};
  if (code < 0 || code >= static_cast<int>(kMinutes.size())) throw std::out_of_range("mean interval code");
  return kMinutes[static_cast<std::size_t>(code)];
}

double MeanPeriodTime(double datePicker, double timePicker) {
  const CalendarTime date = CalendarFromOle(datePicker);
  const CalendarTime time = CalendarFromOle(timePicker);
  // The date comes from one picker, hour and minute from the other; seconds are always 0.
  return OleFromCalendar({date.year, date.month, date.day, time.hour, time.minute, 0});
}

std::int64_t EstimatedMeanRecords(double start, double end, int intervalMinutes) {
  // Whole minutes of the period divided by the interval, plus one for the start: 00:00 to 01:00 at
  // 15 minutes gives 60 / 15 + 1 = 5.
  const std::int64_t minutes = SecondsBetween(start, end) / 60;
  return minutes / intervalMinutes + 1;
}

std::string DownloadResultText(std::int64_t elapsedSeconds, long records) {
  // Elapsed time is taken modulo a day and kept non-negative, so 90000 seconds show as 01:00:00
  // and 3725 as 01:02:05.
  const std::int64_t ofDay = ((elapsedSeconds % 86400) + 86400) % 86400;
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, " %02d:%02d:%02d   ", static_cast<int>(ofDay / 3600),
                static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
  return std::string(elapsed) + " " + std::to_string(records) + " Records";
}

std::string MeanEndText(int error, const Language& language) {
  // Codes not listed, 0 among them, give an empty text, and Finish then shows no end line.
  switch (error) {
    case 1: return language.LangText(kSection, "msgText_7", "Keine CF im KELMOS!");
    case 2: return language.LangText(kSection, "msgText_8", "Fehler CF Initialisierung!");
    case 3: return language.LangText(kSection, "msgText_9", "Keine Dateien gefunden!");
    case 4: return language.LangText(kSection, "msgText_10", "Alle verfügbaren Daten wurden gelesen!");
    case 6: return language.LangText(kSection, "msgText_11", "Copmact Flash Karte wurde gewechselt!");
    case 7: return language.LangText(kSection, "msgText_12", "CF Zugriffsfehler");
    default: return {};
  }
}

std::string FileBusyText(const Language& language, const std::filesystem::path& file) {
  return language.LangText(kSection, "msgText_16", "Die Datei wird gerade von einem anderen Abruf geschrieben:") + " " +
         file.string() + "\r\n";
}

MeanStartOutcome MLMITTELWERT_CMDSTART_BN_CLICKED(MeanDownloadContext& context,
                                                  const std::function<std::optional<std::string>()>& chooseFile,
                                                  MeanDownloadResult* result) {
  const Runtime& rt = context.rt;
  try {
    rt.ui.StatusLine("", kStatusLineForeground, kStatusLineBackground);
    rt.ui.ResultText("");
    // The period checks come before the start guard, so a refused period never blocks a later
    // start.
    if (context.start > context.end) return MeanStartOutcome::Refused;
    const int interval = MeanIntervalMinutes(context.station.MeanInterval());
    if (EstimatedMeanRecords(context.start, context.end, interval) > kMaxMeanRecords) {
      ShowStop(rt.ui, PeriodTooLongText(context.language));
      return MeanStartOutcome::Refused;
    }
    // exchange returns the previous value, so a start while another holds the guard is refused;
    // GuardRelease clears it on every later return and on exceptions.
    if (rt.flags.StartGuard.exchange(true)) return MeanStartOutcome::Refused;
    struct GuardRelease {
      RunFlags& flags;
      ~GuardRelease() { flags.StartGuard = false; }
    } release{rt.flags};
    if (chooseFile) {
      // A chooser that returns no file keeps the preset csvFile.
      if (const std::optional<std::string> chosen = chooseFile()) context.csvFile = *chosen;
    }
    // The lock lives until the handler returns, across the whole download.
    const OutputFileLock fileLock(context.csvFile);
    if (fileLock.Busy()) {
      ShowStop(rt.ui, FileBusyText(context.language, context.csvFile));
      return MeanStartOutcome::FileBusy;
    }
    MeanDownloadResult ran;
    const GetStationOutcome outcome =
        Do_Get_Station(rt, context.language, context.station, context.modem,
                       [&](StationLink& link) { ran = Do_MittelWert(context, link.cs()); });
    // When the download never ran, result receives a default-constructed result.
    if (result) *result = ran;
    switch (outcome) {
      case GetStationOutcome::PortFailed: return MeanStartOutcome::PortFailed;
      case GetStationOutcome::Cancelled:
        // Stopped before a record came (during the connect or the logger check).
        ShowUserAbort(rt, context.language);
        return MeanStartOutcome::Cancelled;
      case GetStationOutcome::Ran: return MeanStartOutcome::Downloaded;
      // The other outcomes, among them NoAnswer and OtherStation, end as LoggerFailed.
      default: return MeanStartOutcome::LoggerFailed;
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "MLMITTELWERT_CMDSTART_BN_CLICKED");
    return MeanStartOutcome::Refused;
  }
}

GetStationOutcome Do_Get_Station(const Runtime& rt, const Language& language, const StationRecord& station,
                                 const ModemRecord& modem, const LoggerDownload& download) {
  try {
    StationLink link(rt, station, modem);
    switch (link.OpenOrReport(language)) {
      case LinkOpenResult::PortFailed: return GetStationOutcome::PortFailed;
      case LinkOpenResult::Cancelled: return GetStationOutcome::Cancelled;
      case LinkOpenResult::Open: break;
    }
    // A cancel during an open that still returned Open is caught here, before the logger is
    // touched.
    if (link.Cancelled()) return GetStationOutcome::Cancelled;
    CommSettings& cs = link.cs();
    if (!LoggerReady(rt, language, cs)) return GetStationOutcome::LoggerFailed;
    std::string name;
    std::uint16_t number = 0;
    double configTime = 0;
    if (ML_Get_StationsInfo(rt, cs, name, number, configTime) != 1) {
      // A failed info request counts as a cancel, not as a silent station, when the user cancelled
      // meanwhile.
      if (link.Cancelled()) return GetStationOutcome::Cancelled;
      ShowStop(rt.ui, language.Message(kSection, "msgText_4", "Die Station antwortet nicht!"));
      return GetStationOutcome::NoAnswer;
    }
    if (!IsCurrentStation(station, name, number, configTime)) {
      ShowStop(rt.ui, OtherStationText(language, name, configTime));
      return GetStationOutcome::OtherStation;
    }
    download(link);
    return GetStationOutcome::Ran;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "Do_Get_Station");
    return GetStationOutcome::LoggerFailed;
  }
}

DownloadEnd MeanDownloadEnd(MeanStartOutcome outcome, const MeanDownloadResult& result) {
  switch (outcome) {
    case MeanStartOutcome::Refused: return DownloadEnd::Refused;
    case MeanStartOutcome::PortFailed: return DownloadEnd::PortFailed;
    case MeanStartOutcome::Cancelled: return DownloadEnd::Cancelled;
    case MeanStartOutcome::LoggerFailed: return DownloadEnd::LoggerFailed;
    case MeanStartOutcome::FileBusy: return DownloadEnd::FileFault;
    case MeanStartOutcome::Downloaded: break;
  }
  // A cancel wins over a file fault, and a file fault over a complete read; error 0 without either
  // means the download stopped with no logger code.
  if (result.cancelled) return DownloadEnd::Cancelled;
  if (result.fileFault) return DownloadEnd::FileFault;
  if (result.error == kMeanAllRead) return DownloadEnd::Complete;
  return result.error != 0 ? DownloadEnd::LoggerCode : DownloadEnd::NoAnswer;
}

MeanDownloadResult Do_MittelWert(MeanDownloadContext& context, CommSettings& cs) {
  try {
    return MeanDownload(context, cs).Run();
  } catch (...) {
    context.rt.debug.RuntimeError(std::current_exception(), "Do_MittelWert");
    // Any exception yields a default-constructed result, so the caller gets no logger code from
    // it.
    return {};
  }
}

}  // namespace kelmos
