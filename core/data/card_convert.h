#pragma once
// The conversion half of the card reading: the card's .KMH and .REW files, in name order,
// streamed into one CSV file each: read in blocks, decoded in place, each record's line
// formatted into the file's buffer. Used by ML_Lese_CF.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/card_reader.h"
#include "data/csv_line_file.h"
#include "data/mean_csv.h"

namespace kelmos {

class CardConverter {
 public:
  // folder: the card's KELMOS folder. result collects the counts and faults.
  CardConverter(CardReadContext& context, std::filesystem::path folder, CardReadResult& result)
      : c_(context), folder_(std::move(folder)), result_(result) {}

  // Step "mean values": every .KMH file into the mean-value CSV file, with the columns
  // and header of the current station.
  void MeanValues(const std::vector<MeanColumn>& columns, const std::string& headerLine);
  // Step "precipitation events": every .REW file into the event CSV file.
  void Events(const std::string& headerLine);
  // After the steps: how many bad records were skipped without a message of their own.
  void ReportUnshownBadRecords();

  // Bad records of one kind that get a message each; the ones after them are counted only.
  static constexpr long kBadRecordsShown = 10;

 private:
  // The file name after the save dialog: the chosen one, stored in the workstation
  // settings, or the former one when the dialog was cancelled.
  std::filesystem::path ChooseOutput(WorkstationFile which);
  // Calls convert for every file of the mask, in name order, pass by pass.
  template <typename Convert>
  void EachFile(std::string_view mask, const Convert& convert);
  void MeanFile(const std::filesystem::path& file, const std::vector<MeanColumn>& columns, CsvLineFile& out);
  void EventFile(const std::filesystem::path& file, CsvLineFile& out);
  // The time in the message field, by the mask.
  void ShowTime(double time, std::string_view mask);
  // After each record: the last time in the message field, window messages let through;
  // false when the cancel request stops the conversion.
  bool AfterRecord();
  // A record whose time stamp is no calendar date is skipped and counted, with a message.
  void RefuseTime();
  // The message on the count-th bad record of a kind: the text up to the last one shown,
  // which says that the rest are counted only; nothing after it.
  void ReportBadRecord(long count, const char* key, const char* text);

  CardReadContext& c_;
  std::filesystem::path folder_;
  CardReadResult& result_;
  double lastTime_ = 0;
  int statusCounter_ = 0;
  std::string messageText_;  // the message field's text, kept for every record
};

}  // namespace kelmos
