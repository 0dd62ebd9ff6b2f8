/*
 * Moves the configuration records in and out of the fixed-size card image by the offsets of
 * card_config_layout, decodes .KMH records and handles card file names without regard to case.
 * NameBefore orders names and MaskMatches filters them; Dir_List combines both into a bounded,
 * sorted listing that callers repeat from the last name of each pass, and FindCardEntry looks up
 * one name.
 */
#include "data/card_files.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <system_error>

#include "commands/clock_commands.h"
#include "commands/measure_commands.h"

namespace kelmos {

namespace {

namespace fs = std::filesystem;
namespace layout = card_config_layout;

template <typename Record>
void CopyOut(ByteView image, std::size_t at, Record& record) {
  const ByteView part = image.subspan(at, Record::kSize);
  std::copy(part.begin(), part.end(), record.bytes.begin());
}

template <typename Record>
void CopyIn(const Record& record, Bytes& image, std::size_t at) {
  std::copy(record.bytes.begin(), record.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// The cast keeps bytes above 0x7F from reaching toupper as negative values, which it does not
// accept.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

bool NameBefore(const std::string& a, const std::string& b) {
  const auto upperLess = [](char x, char y) { return Upper(x) < Upper(y); };
  // Bytes break ties, so names differing only in case stay distinct in Dir_List's set: "A.KMH"
  // sorts before "a.kmh" as 'A' is 0x41 and 'a' 0x61.
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess)) return false;
  return a < b;
}

CfgRecordSet CardConfigRecords(ByteView image) {
  if (image.size() < layout::kSize) throw std::out_of_range("configuration image shorter than 6545 bytes");
  CfgRecordSet records;
  CopyOut(image, layout::kIdentity, records.identity);
  CopyOut(image, layout::kStation, records.station);
  CopyOut(image, layout::kPrecipitation, records.precipitation);
  for (std::size_t i = 0; i < records.virtuals.size(); ++i)
    CopyOut(image, layout::kVirtuals + i * CfgVirtual::kSize, records.virtuals[i]);
  for (std::size_t i = 0; i < records.channelInfos.size(); ++i)
    CopyOut(image, layout::kChannelInfos + i * CfgChannelInfo::kSize, records.channelInfos[i]);
  for (std::size_t i = 0; i < records.modules.size(); ++i)
    CopyOut(image, layout::kModules + i * CfgModule::kSize, records.modules[i]);
  return records;
}

Bytes CardConfigImage(const CfgRecordSet& records) {
  // The image starts zeroed; the layout's static_asserts make the records adjacent.
  Bytes image(layout::kSize, 0);
  CopyIn(records.identity, image, layout::kIdentity);
  CopyIn(records.station, image, layout::kStation);
  CopyIn(records.precipitation, image, layout::kPrecipitation);
  for (std::size_t i = 0; i < records.virtuals.size(); ++i)
    CopyIn(records.virtuals[i], image, layout::kVirtuals + i * CfgVirtual::kSize);
  for (std::size_t i = 0; i < records.channelInfos.size(); ++i)
    CopyIn(records.channelInfos[i], image, layout::kChannelInfos + i * CfgChannelInfo::kSize);
  for (std::size_t i = 0; i < records.modules.size(); ++i)
    CopyIn(records.modules[i], image, layout::kModules + i * CfgModule::kSize);
  return image;
}

bool CardCheckByteValid(ByteView record) { return MeanReply::CheckByteValid(record); }

KmhRecord DecodeKmhRecord(ByteView record, std::uint8_t meanIntervalCode, std::vector<double>& values) {
  // With 3 columns: at least 21 bytes, values at 6 to 17, status word at 18 and 19; the check byte
  // at 20 is left to CardCheckByteValid.
  if (record.size() < KmhRecordSize(values.size())) throw std::out_of_range("mean-value record too short");
  MeanTimeStamp stamp;
  std::copy_n(record.begin(), MeanTimeStamp::kSize, stamp.bytes.begin());
  KmhRecord decoded;
  decoded.time = ML_ClockDate_MW(stamp, ReadU16LE(record, MeanTimeStamp::kSize), meanIntervalCode);
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = ReadF32LE(record, MeanReply::kHeaderSize + 4 * k);
  decoded.status = ReadU16LE(record, MeanReply::kHeaderSize + 4 * values.size());
  return decoded;
}

std::optional<fs::path> FindCardEntry(const fs::path& dir, std::string_view name) {
  std::error_code error;
  // An exact name needs no scan; a directory error ends the scan instead of throwing.
  if (fs::exists(dir / fs::path(std::string(name)), error)) return dir / fs::path(std::string(name));
  std::optional<fs::path> found;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    // Among matches the bytewise smallest name wins, so the result does not hang on directory
    // order.
    if (SameLetters(entry, name) && (!found || entry < found->filename().string())) found = it->path();
  }
  return found;
}

bool MaskMatches(std::string_view mask, std::string_view name) {
  // Greedy matching with one back-track point per '*'.
  std::size_t m = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && Upper(mask[m]) == Upper(name[n])))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starAt = m++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      m = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::vector<std::string> Dir_List(const fs::path& dir, std::string_view mask, std::string_view after) {
  if (mask.find('\0') != std::string_view::npos) return {};
  // The first 400 names after `after`, kept sorted while the directory is read, so the
  // listing needs no more room than its result whatever the card holds.
  std::set<std::string, decltype(&NameBefore)> names(&NameBefore);
  const std::string last(after);
  std::error_code error;
  // A directory error ends the loop, returning the names found so far.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code kindError;
    if (!it->is_regular_file(kindError)) continue;
    std::string name = it->path().filename().string();
    // Strictly after, so a pass never repeats the last name of the one before.
    if (!NameBefore(last, name) || !MaskMatches(mask, name)) continue;
    names.insert(std::move(name));
    // Dropping the largest when the set reaches 401 keeps the 400 smallest names seen.
    if (names.size() > kDirListCapacity) names.erase(std::prev(names.end()));
  }
  return {names.begin(), names.end()};
}

}  // namespace kelmos
