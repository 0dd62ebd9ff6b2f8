// The card reader on arbitrary card files. Byte 0 of an input chooses the part:
//  even: the decoders alone. Bytes 1.. as a configuration image (when long enough) must
//        come back byte for byte from its records; as a .KMH file of (byte 1 % 106)
//        columns at interval code (byte 2 % 8), every one of the first 16 records with a
//        good check byte gives a CSV line of exactly 2 + columns fields, and a good record
//        with its last byte changed is bad; as a .REW file each of the first 16 records
//        gives a line of 3 fields.
//  odd:  the whole reading of a card whose KELMOS.CFG is bytes 1..6545 and whose A.KMH
//        and A.REW hold the rest: it never fails, writes at least one CSV line per good record
//        after the two head lines, and leaves the card in place (the erase question is answered No).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/card_files.h"
#include "data/card_reader.h"
#include "data/mean_csv.h"
#include "data/rew_record.h"
#include "harness_support.h"
#include "local_store.h"
#include "base/language.h"

namespace {

using kelmos::ByteView;
using kelmos::fuzz::Require;

// Records of each kind decoded per input: every line costs a date and number formatting,
// and the event lines as such are the rew_events harness's work.
constexpr std::size_t kMostRecords = 16;

std::size_t Fields(const std::string& line) { return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1; }

void Decoders(ByteView input) {
  if (input.size() >= kelmos::card_config_layout::kSize) {
    const ByteView image = input.first(kelmos::card_config_layout::kSize);
    Require(kelmos::CardConfigImage(kelmos::CardConfigRecords(input)) == kelmos::Bytes(image.begin(), image.end()),
            "configuration image round trip");
  }
  if (input.size() < 2) return;
  const std::size_t columnCount = input[0] % 106;
  const auto interval = static_cast<std::uint8_t>(input[1] % 8);
  const std::vector<kelmos::MeanColumn> columns(columnCount, kelmos::MeanColumn{"", input[0] % 19});
  std::vector<double> values(columnCount);
  const std::size_t size = kelmos::KmhRecordSize(columnCount);
  const kelmos::CsvSettings csv;
  const std::size_t kmhEnd = std::min(input.size(), 2 + kMostRecords * size);
  for (std::size_t at = 2; at + size <= kmhEnd; at += size) {
    kelmos::Bytes record(input.begin() + static_cast<std::ptrdiff_t>(at), input.begin() + static_cast<std::ptrdiff_t>(at + size));
    if (!kelmos::CardCheckByteValid(record)) continue;
    const kelmos::KmhRecord decoded = kelmos::DecodeKmhRecord(record, interval, values);
    Require(Fields(kelmos::MeanRecordLine(decoded.time, values, columns, csv)) == 2 + columnCount, "2 + columns fields");
    record.back() ^= 0x01;
    Require(!kelmos::CardCheckByteValid(record), "a changed check byte is bad");
  }
  static const std::vector<kelmos::MeanColumn> amount{{"", 1}};
  const std::size_t rewEnd = std::min(input.size(), kMostRecords * kelmos::RewRecord::kSize);
  for (std::size_t at = 0; at + kelmos::RewRecord::kSize <= rewEnd; at += kelmos::RewRecord::kSize) {
    const kelmos::RewRecord event = kelmos::RewRecord::FromBytes(input.subspan(at));
    const std::string line = kelmos::MeanRecordLine(event.Time(), {static_cast<double>(event.Amount())}, amount, csv);
    Require(Fields(line) == 3, "an event line has 3 fields");
  }
}

void WholeCard(ByteView input) {
  static kelmos::fuzz::SilentRuntime runtime;
  static kelmos::fuzz::ScratchDir dir{"card-files"};
  static kelmos::fuzz::MemoryStore memory(runtime.rt, dir.path());
  static kelmos::Language language(dir.path(), {});
  dir.Clear([](const std::string& name) { return name == kelmos::kStoreLockFileName; });
  for (const char* file : {kelmos::kStationFileName, kelmos::kSensorFileName}) {
    memory.client().FileNamed(file).records.clear();
  }
  const std::filesystem::path folder = dir.path() / "card" / "KELMOS";
  std::filesystem::create_directories(folder);
  const std::size_t configSize = std::min(input.size(), kelmos::card_config_layout::kSize);
  kelmos::fuzz::WriteFile(folder / "KELMOS.CFG", input.data(), configSize);
  const ByteView rest = input.subspan(configSize);
  kelmos::fuzz::WriteFile(folder / "A.KMH", rest.data(), rest.size());
  kelmos::fuzz::WriteFile(folder / "A.REW", rest.data(), rest.size());

  kelmos::WorkstationSettings workstation;
  workstation.record.SetCsvFileName((dir.path() / "MEAN.CSV").string());
  workstation.record.SetRewFileName((dir.path() / "REW.CSV").string());
  kelmos::CurrentDefinitions current;
  kelmos::CardReaderView view;
  kelmos::CardReadContext context{runtime.rt, language, memory.store(), workstation, current, {}, dir.path(), view,
                                  (dir.path() / "card").string()};
  const kelmos::CardReadResult result = kelmos::ML_Lese_CF(context);
  // A whole image may still be refused (a configuration time that is no date).
  Require(!result.valid || configSize == kelmos::card_config_layout::kSize, "valid only with a whole image");
  Require(!result.erased && std::filesystem::exists(folder / "A.KMH"), "the card stays when the question is answered No");
  if (!result.valid || result.meanRecords == 0) return;
  const std::string csv = kelmos::fuzz::ReadFile(dir.path() / "MEAN.CSV");
  // Station and column names come from the image and may hold line ends of their own.
  Require(static_cast<long>(std::count(csv.begin(), csv.end(), '\n')) >= result.meanRecords + 2 && csv.ends_with("\r\n"),
          "one line per good record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ByteView input(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    Decoders(input);
  } else {
    WholeCard(input);
  }
  return 0;
}
