/*
 * Builds the simulated logger's card as a folder on disk. The folder is created first, then the
 * configuration file, then one mean-value file per month and one event file per month, and a
 * summary counts what was written. The configuration file is the state's records joined in a fixed
 * order, each checked against its record size. Mean records are generated one stamp at a time and
 * streamed into the current month's file, which is closed and replaced when a stamp falls in a new
 * month. A failed open or write throws std::runtime_error naming the file.
 */
#include "card_image.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "base/ole_date.h"
#include "data/card_files.h"
#include "data/rew_record.h"
#include "mean_source.h"

namespace kelmos::sim {

namespace {

namespace fs = std::filesystem;

// The size check makes one record of a wrong length fail the whole image instead of shifting every
// later record out of its place.
void Append(Bytes& image, const Bytes& record, std::size_t size) {
  if (record.size() != size) throw std::invalid_argument("configuration record of the wrong size");
  image.insert(image.end(), record.begin(), record.end());
}

// A card file written as a stream; a failed write throws.
class CardFileOut {
 public:
  // The trunc mode replaces an existing file of the same name. A failed open throws at once, so no
  // record is ever written to a dead stream.
  explicit CardFileOut(const fs::path& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write " + path.string());
  }
  void Write(const Bytes& bytes) {
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after every write, so the first failing record throws with the file's
    // path.
    if (!out_) throw std::runtime_error("cannot write " + path_.string());
  }

 private:
  fs::path path_;
  std::ofstream out_;
};

// Year * 100 + month of a stamp.
int MonthOf(MeanMinute stamp) {
  // The result is year * 100 + month, which WriteMeanFiles splits back with / 100 and % 100 to
  // name the file.
  const CalendarTime t = CalendarFromOle(OleOfMeanMinute(stamp));
  return t.year * 100 + t.month;
}

void WriteMeanFiles(const fs::path& folder, const LoggerState& state, CardImageSummary& summary) {
  const std::optional<int> interval = MeanIntervalMinutesOf(state.config);
  const MeanDataState& data = state.mean;
  // Without an interval or without both ends of the range, no mean file is written, not even an
  // empty one.
  if (!interval || !data.from || !data.to) return;
  std::optional<CardFileOut> out;
  int month = 0;
  // Stamps step by the interval from the first one FirstStampAtOrAfter gives, up to and including
  // data.to. Each record is generated just before it is written.
  for (MeanMinute stamp = FirstStampAtOrAfter(*data.from * 60, *interval); stamp <= *data.to; stamp += *interval) {
    if (!out || MonthOf(stamp) != month) {
      month = MonthOf(stamp);
      // The reset flushes and closes the finished month's file before the next one opens.
      // meanFiles therefore counts only months that hold at least one stamp.
      out.reset();
      out.emplace(folder / KmhFileName(month / 100, month % 100));
      ++summary.meanFiles;
    }
    // A stamp with no stored status word is written with status 0.
    const auto status = data.status.find(stamp);
    out->Write(StoredMeanRecord(state.config, data.weather, stamp, status == data.status.end() ? 0 : status->second));
    ++summary.meanRecords;
  }
}

void WriteEventFiles(const fs::path& folder, const LoggerState& state, CardImageSummary& summary) {
  // Each month key yields a file only when File returns content for it. Months without content are
  // skipped and not counted.
  for (const auto& [yearMonth, month] : state.rain.months) {
    const std::optional<Bytes> file = state.rain.File(yearMonth / 100, yearMonth % 100);
    if (!file) continue;
    // The temporary CardFileOut closes its file at the end of this statement.
    CardFileOut(folder / RewFileName(yearMonth / 100, yearMonth % 100)).Write(*file);
    ++summary.eventFiles;
  }
}

}  // namespace

// The records are joined in the order identity, station, precipitation, virtual channels, channel
// descriptions, modules. Any record of the wrong size throws from Append, so no partial image is
// ever returned.
Bytes CardConfigFile(const ConfigImage& config) {
  Bytes image;
  image.reserve(card_config_layout::kSize);
  Append(image, config.identity, CfgIdentity::kSize);
  Append(image, config.station, CfgStation::kSize);
  Append(image, config.precipitation, CfgPrecipitation::kSize);
  for (const Bytes& record : config.virtuals) Append(image, record, CfgVirtual::kSize);
  for (const Bytes& record : config.channels) Append(image, record, CfgChannelInfo::kSize);
  for (const Bytes& record : config.modules) Append(image, record, CfgModule::kSize);
  return image;
}

std::string KmhFileName(int year, int month) {
  char name[32];
  // The month is zero-padded to two digits, so file names sort in month order.
  std::snprintf(name, sizeof name, "%04d%02d.KMH", year, month);
  return name;
}

CardImageSummary WriteCardImage(const fs::path& dir, const LoggerState& state) {
  const fs::path folder = dir / std::string(kCardFolderName);
  // create_directories also succeeds when the folder already exists.
  fs::create_directories(folder);
  CardImageSummary summary;
  // The configuration file is written first; if it throws, no mean or event file is written.
  CardFileOut(folder / std::string(kCardConfigName)).Write(CardConfigFile(state.config));
  WriteMeanFiles(folder, state, summary);
  WriteEventFiles(folder, state, summary);
  return summary;
}

}  // namespace kelmos::sim
