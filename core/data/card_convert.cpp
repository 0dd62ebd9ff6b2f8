#include "data/card_convert.h"

#include <exception>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "base/cp1252.h"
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
constexpr std::size_t kIoBufferSize = 1 << 16;
const MeanColumn kAmountColumn{"", 1};  // an event's amount: one decimal

std::string BeforeRecordText(double t) { return FormatDateMask(t, "DD.MM.YYYY     HH:NN:SS"); }
std::string AfterRecordText(double t) { return FormatDateMask(t, "DD.MM.YYYY    HH:NN:SS"); }

// A card file read record by record through a fixed buffer.
class CardFile {
 public:
  explicit CardFile(const fs::path& path) : buffer_(std::make_unique<char[]>(kIoBufferSize)) {
    in_.rdbuf()->pubsetbuf(buffer_.get(), kIoBufferSize);
    in_.open(path, std::ios::binary);
    if (!in_) throw std::ios_base::failure("cannot open " + path.string());
    size_ = fs::file_size(path);
  }
  std::uintmax_t Records(std::size_t recordSize) const { return size_ / recordSize; }
  void Read(std::vector<std::uint8_t>& record) {
    in_.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (!in_) throw std::ios_base::failure("card file ends early");
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::ifstream in_;
  std::uintmax_t size_ = 0;
};

}  // namespace

// A CSV file written through a fixed buffer; a write fault throws.
class CardConverter::Output {
 public:
  explicit Output(const fs::path& path) : buffer_(std::make_unique<char[]>(kIoBufferSize)) {
    out_.rdbuf()->pubsetbuf(buffer_.get(), kIoBufferSize);
    if (!path.empty()) out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_.is_open()) throw std::ios_base::failure("cannot open " + path.string());
  }
  // A line of texts of the program (station name, headers): written in Windows-1252.
  void TextLine(const std::string& utf8) {
    const Bytes bytes = Utf8ToCp1252(utf8);
    Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // A data line of a record: digits, separators and quotes only, formatted into one
  // buffer kept for every line.
  void RecordLine(double time, const std::vector<double>& values, const std::vector<MeanColumn>& columns,
                  const CsvSettings& csv) {
    line_.clear();
    AppendMeanRecordLine(line_, time, values, columns, csv);
    Write(line_);
  }
  void Close() {
    out_.close();
    if (out_.fail()) throw std::ios_base::failure("cannot write the CSV file");
  }

 private:
  void Write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_.write("\r\n", 2);
    if (!out_) throw std::ios_base::failure("cannot write the CSV file");
  }
  std::unique_ptr<char[]> buffer_;
  std::ofstream out_;
  std::string line_;
};

fs::path CardConverter::ChooseOutput(WorkstationFile which) {
  const bool mean = which == WorkstationFile::MeanValues;
  FileRequest request;
  request.title = "KELMOS Data";
  request.filter = "KELMOS files (*.CSV)|*.CSV";
  request.defaultExtension = "CSV";
  request.proposedName = mean ? c_.workstation.record.CsvFileName() : c_.workstation.record.RewFileName();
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
  if (Dir_List(folder_, kCardMeanMask).empty()) return;
  const fs::path path = ChooseOutput(WorkstationFile::MeanValues);
  Output out(path);
  out.TextLine(MeanStationLine(c_.current.station));
  out.TextLine(headerLine);
  EachFile(kCardMeanMask, [&](const fs::path& file) { MeanFile(file, columns, out); });
  out.Close();
}

void CardConverter::MeanFile(const fs::path& file, const std::vector<MeanColumn>& columns, Output& out) {
  const StationRecord& station = c_.current.station;
  const int rainFlag = RainFlagOfOperatingMode(station.OperatingMode());
  const auto number = static_cast<std::uint16_t>(station.StationNumber());
  std::vector<std::uint8_t> record(KmhRecordSize(columns.size()));
  std::vector<double> values(columns.size());
  CardFile in(file);
  for (std::uintmax_t n = in.Records(record.size()); n > 0; --n) {
    in.Read(record);
    if (!CardCheckByteValid(record)) {
      ++result_.badRecords;
      MessageRequest box;
      box.text = c_.language.Message(kSection, "msgText_6", "Checksummenfehler!");
      box.icon = MsgIcon::Stop;
      c_.rt.ui.ShowMessage(box);
    } else if (const KmhRecord decoded = DecodeKmhRecord(record, station.MeanInterval(), values);
               !IsCalendarDate(decoded.time)) {
      RefuseTime();
    } else {
      lastTime_ = decoded.time;
      if (decoded.status != 0)
        ML_Store_Status(c_.rt, c_.workDir, decoded.status, decoded.time, number, statusCounter_, rainFlag);
      if ((decoded.status & 1U) != 0) values.assign(values.size(), static_cast<double>(kPowerOnMarker));
      c_.view.MessageField(BeforeRecordText(decoded.time));
      out.RecordLine(decoded.time, values, columns, c_.csv);
      ++result_.meanRecords;
    }
    if (!AfterRecord()) return;
  }
}

void CardConverter::Events(const std::string& headerLine) {
  if (Dir_List(folder_, kCardEventMask).empty()) return;
  const fs::path path = ChooseOutput(WorkstationFile::PrecipitationEvents);
  Output out(path);
  out.TextLine(MeanStationLine(c_.current.station));
  out.TextLine(headerLine);
  EachFile(kCardEventMask, [&](const fs::path& file) { EventFile(file, out); });
  out.Close();
}

void CardConverter::EventFile(const fs::path& file, Output& out) {
  static const std::vector<MeanColumn> columns{kAmountColumn};
  std::vector<std::uint8_t> record(RewRecord::kSize);
  std::vector<double> amount(1);
  CardFile in(file);
  for (std::uintmax_t n = in.Records(record.size()); n > 0; --n) {
    in.Read(record);
    const RewRecord event = RewRecord::FromBytes(record);
    if (!IsCalendarDate(event.Time())) {
      RefuseTime();
      if (!AfterRecord()) return;
      continue;
    }
    lastTime_ = event.Time();
    amount[0] = static_cast<double>(event.Amount());
    c_.view.MessageField(BeforeRecordText(lastTime_));
    out.RecordLine(lastTime_, amount, columns, c_.csv);
    ++result_.eventRecords;
    if (!AfterRecord()) return;
  }
}

void CardConverter::RefuseTime() {
  ++result_.badTimes;
  MessageRequest box;
  box.text = c_.language.Message(kSection, "msgText_10", "Ungültiger Zeitstempel!");
  box.icon = MsgIcon::Stop;
  c_.rt.ui.ShowMessage(box);
}

bool CardConverter::AfterRecord() {
  c_.view.MessageField(AfterRecordText(lastTime_));
  c_.rt.ui.PumpEvents();
  if (c_.rt.Cancelled()) result_.cancelled = true;
  return !result_.cancelled;
}

}  // namespace kelmos
