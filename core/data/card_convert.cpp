/*
 * Streams the card's .KMH and .REW files into CSV files: EachFile walks the file names pass by
 * pass, CardRecords hands out each file's whole records from a block buffer, and MeanFile or
 * EventFile turns each good record into one CSV line. After every record, good or bad, AfterRecord
 * refreshes the message field, lets window messages through and checks for cancel, which stops the
 * file and all later ones. Bad records are counted in result_, with a message each only up to
 * kBadRecordsShown of a kind.
 */
#include "data/card_convert.h"

#include <algorithm>
#include <exception>
#include <ios>

#include "base/block_file.h"
#include "base/ole_date.h"
#include "data/card_files.h"
#include "data/date_mask.h"
#include "data/rew_record.h"
#include "data/status_codes.h"
#include "model/station_record.h"
#include "base/language.h"
#include "store/record_store.h"

namespace kelmos {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "MLREADCF";
constexpr const char* kProcedure = "ML_Lese_CF";
constexpr std::string_view kBeforeRecordMask = "DD.MM.YYYY     HH:NN:SS";
constexpr std::string_view kAfterRecordMask = "DD.MM.YYYY    HH:NN:SS";
const MeanColumn kAmountColumn{"", 1};  // an event's amount: one decimal

// The whole records of a card file, read in blocks of many records and handed out in
// place; bytes after the last whole record are not looked at.
class CardRecords {
 public:
  // in_ is declared first, so it is open when left_ reads its size. left_ counts whole records
  // only: 100 bytes of 21-byte records give 4. The block holds at least one record even when a
  // record exceeds kFileBlockSize.
  CardRecords(const fs::path& path, std::size_t recordSize)
      : in_(path), recordSize_(recordSize), left_(in_.Size() / recordSize),
        block_(std::max<std::size_t>(1, kFileBlockSize / recordSize) * recordSize) {}

  // The next record; false after the last one. Throws when the file ends early.
  bool Next(ByteView& record) {
    if (left_ == 0) return false;
    // As the block is a whole number of records, fewer than one record's bytes remain only when
    // the block is used up.
    if (filled_ - at_ < recordSize_) Refill();
    record = ByteView(reinterpret_cast<const std::uint8_t*>(block_.data() + at_), recordSize_);
    at_ += recordSize_;
    --left_;
    return true;
  }

 private:
  // A block is a whole number of records, so a record never spans two blocks; only a file
  // cut while it is read comes short.
  void Refill() {
    filled_ = in_.Read(block_);
    at_ = 0;
    if (filled_ < recordSize_) throw std::ios_base::failure("card file ends early");
  }

  BlockReader in_;
  std::size_t recordSize_;
  std::uintmax_t left_;
  std::vector<char> block_;
  std::size_t filled_ = 0;
  std::size_t at_ = 0;
};

}  // namespace

fs::path CardConverter::ChooseOutput(WorkstationFile which) {
  const bool mean = which == WorkstationFile::MeanValues;
  FileRequest request;
  request.title = "KELMOS Data";
  request.filter = "KELMOS files (*.CSV)|*.CSV";
  request.defaultExtension = "CSV";
  request.proposedName = mean ? c_.workstation.record.CsvFileName() : c_.workstation.record.RewFileName();
  // When the dialog is cancelled or the name is not stored, the name already in the workstation
  // record is returned.
  if (const std::optional<std::string> chosen = c_.view.ChooseFile(c_.rt.ui, which, request)) {
    if (StoreWorkstationFileName(c_.rt.ui, c_.workstation, which, TrimBlanks(*chosen))) {
      GetSetArbeitsplatz(c_.rt, c_.store, c_.language, c_.workstation, c_.current, 1, c_.workDir);
    }
  }
  return fs::path(mean ? c_.workstation.record.CsvFileName() : c_.workstation.record.RewFileName());
}

template <typename Convert>
void CardConverter::EachFile(std::string_view mask, const Convert& convert) {
  std::vector<std::string> names = Dir_List(folder_, mask);
  while (!names.empty()) {
    for (const std::string& name : names) {
      // A return here ends the whole walk, so no later file of this pass or any later pass starts.
      if (result_.cancelled) return;
      try {
        convert(folder_ / name);
      } catch (...) {
        result_.fileFault = true;
        c_.rt.debug.RuntimeError(std::current_exception(), kProcedure);
      }
    }
    names = Dir_List(folder_, mask, names.back());
  }
}

void CardConverter::MeanValues(const std::vector<MeanColumn>& columns, const std::string& headerLine) {
  // With no .KMH file on the card, no save dialog appears and no CSV file is made.
  if (Dir_List(folder_, kCardMeanMask).empty()) return;
  CsvLineFile out(ChooseOutput(WorkstationFile::MeanValues));
  out.Line(MeanStationLine(c_.current.station));
  out.Line(headerLine);
  EachFile(kCardMeanMask, [&](const fs::path& file) { MeanFile(file, columns, out); });
  out.Close();
}

void CardConverter::MeanFile(const fs::path& file, const std::vector<MeanColumn>& columns, CsvLineFile& out) {
  const StationRecord& station = c_.current.station;
  const int rainFlag = RainFlagOfOperatingMode(station.OperatingMode());
  const auto number = static_cast<std::uint16_t>(station.StationNumber());
  std::vector<double> values(columns.size());
  // Three columns give 4 * 3 + 9 = 21-byte records.
  CardRecords in(file, KmhRecordSize(columns.size()));
  for (ByteView record; in.Next(record);) {
    if (!CardCheckByteValid(record)) {
      ReportBadRecord(++result_.badRecords, "msgText_6", "Checksummenfehler!");
    } else if (const KmhRecord decoded = DecodeKmhRecord(record, station.MeanInterval(), values);
               !IsCalendarDate(decoded.time)) {
      RefuseTime();
    } else {
      lastTime_ = decoded.time;
      // Any nonzero status word is stored; bit 0 also replaces every value of the line by
      // kPowerOnMarker.
      if (decoded.status != 0)
        ML_Store_Status(c_.rt, c_.workDir, decoded.status, decoded.time, number, statusCounter_, rainFlag);
      if ((decoded.status & 1U) != 0) values.assign(values.size(), static_cast<double>(kPowerOnMarker));
      ShowTime(decoded.time, kBeforeRecordMask);
      AppendMeanRecordLine(out.LineBuffer(), decoded.time, values, columns, c_.csv);
      out.EndLine();
      ++result_.meanRecords;
    }
    // Runs after bad records too, so cancel is checked for every record.
    if (!AfterRecord()) return;
  }
}

void CardConverter::Events(const std::string& headerLine) {
  if (Dir_List(folder_, kCardEventMask).empty()) return;
  CsvLineFile out(ChooseOutput(WorkstationFile::PrecipitationEvents));
  out.Line(MeanStationLine(c_.current.station));
  out.Line(headerLine);
  EachFile(kCardEventMask, [&](const fs::path& file) { EventFile(file, out); });
  out.Close();
}

void CardConverter::EventFile(const fs::path& file, CsvLineFile& out) {
  static const std::vector<MeanColumn> columns{kAmountColumn};
  std::vector<double> amount(1);
  CardRecords in(file, RewRecord::kSize);
  for (ByteView record; in.Next(record);) {
    const RewRecord event = RewRecord::FromBytes(record);
    // Without a check-byte test here, only the time decides whether an event is written.
    if (!IsCalendarDate(event.Time())) {
      RefuseTime();
      if (!AfterRecord()) return;
      continue;
    }
    lastTime_ = event.Time();
    amount[0] = static_cast<double>(event.Amount());
    ShowTime(lastTime_, kBeforeRecordMask);
    AppendMeanRecordLine(out.LineBuffer(), lastTime_, amount, columns, c_.csv);
    out.EndLine();
    ++result_.eventRecords;
    if (!AfterRecord()) return;
  }
}

void CardConverter::ShowTime(double time, std::string_view mask) {
  messageText_.clear();
  AppendDateMask(messageText_, time, mask);
  c_.view.MessageField(messageText_);
}

void CardConverter::RefuseTime() { ReportBadRecord(++result_.badTimes, "msgText_10", "Ungültiger Zeitstempel!"); }

void CardConverter::ReportBadRecord(long count, const char* key, const char* text) {
  // count is the running total of that kind: counts 1 to 9 show the text, 10 adds the note that
  // later ones are skipped, above 10 shows nothing.
  if (count > kBadRecordsShown) return;
  MessageRequest box;
  box.text = c_.language.Message(kSection, key, text);
  if (count == kBadRecordsShown)
    box.text += "\r\n" + c_.language.Message(kSection, "msgText_11",
                                               "Weitere Datensätze mit diesem Fehler werden ohne Meldung übersprungen.");
  box.icon = MsgIcon::Stop;
  c_.rt.ui.ShowMessage(box);
}

void CardConverter::ReportUnshownBadRecords() {
  // Example: 13 bad check bytes and 4 bad times give 3 + 0 = 3.
  const long unshown = std::max(0L, result_.badRecords - kBadRecordsShown) + std::max(0L, result_.badTimes - kBadRecordsShown);
  if (unshown == 0) return;
  MessageRequest box;
  box.text = c_.language.LangText(kSection, "msgText_12", "Ohne Meldung übersprungene fehlerhafte Datensätze: ") +
             std::to_string(unshown) + "\r\n";
  box.icon = MsgIcon::Exclamation;
  c_.rt.ui.ShowMessage(box);
}

bool CardConverter::AfterRecord() {
  // lastTime_ is the last good record's time, possibly from an earlier file, and 0 before any.
  ShowTime(lastTime_, kAfterRecordMask);
  c_.rt.ui.PumpEvents();
  // The flag is never cleared, so once set every later AfterRecord and EachFile stop.
  if (c_.rt.Cancelled()) result_.cancelled = true;
  return !result_.cancelled;
}

}  // namespace kelmos
