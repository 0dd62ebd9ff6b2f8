#pragma once
// The files a logger writes on its CompactFlash card, as the card reader sees them in a
// mounted directory: the folder KELMOS with the configuration image KELMOS.CFG, the
// mean-value files *.KMH and the precipitation event files *.REW. Card file names are
// matched without regard to letter case, as on the card's own file system.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/cfg_records.h"

namespace kelmos {

inline constexpr std::string_view kCardFolderName = "KELMOS";
inline constexpr std::string_view kCardConfigName = "KELMOS.CFG";
inline constexpr std::string_view kCardMeanMask = "*.KMH";
inline constexpr std::string_view kCardEventMask = "*.REW";
// The name arrays of one listing hold this many names.
inline constexpr std::size_t kDirListCapacity = 400;

// KELMOS.CFG: the configuration records one after another.
namespace card_config_layout {
inline constexpr std::size_t kIdentity = 0;
inline constexpr std::size_t kStation = 128;
inline constexpr std::size_t kPrecipitation = 426;
inline constexpr std::size_t kVirtuals = 525;       // 10 x 155
inline constexpr std::size_t kChannelInfos = 2075;  // 34 x 99
inline constexpr std::size_t kModules = 5441;       // 2 x 552
inline constexpr std::size_t kSize = 6545;
}  // namespace card_config_layout
static_assert(card_config_layout::kStation == card_config_layout::kIdentity + CfgIdentity::kSize);
static_assert(card_config_layout::kPrecipitation == card_config_layout::kStation + CfgStation::kSize);
static_assert(card_config_layout::kVirtuals == card_config_layout::kPrecipitation + CfgPrecipitation::kSize);
static_assert(card_config_layout::kChannelInfos ==
              card_config_layout::kVirtuals + CfgRecordSet::kVirtuals * CfgVirtual::kSize);
static_assert(card_config_layout::kModules ==
              card_config_layout::kChannelInfos + CfgRecordSet::kChannelInfos * CfgChannelInfo::kSize);
static_assert(card_config_layout::kSize == card_config_layout::kModules + CfgRecordSet::kModules * CfgModule::kSize);

// The records of a configuration image; bytes after the first 6545 mean nothing. Throws
// std::out_of_range for an image shorter than that.
CfgRecordSet CardConfigRecords(ByteView image);
// The 6545-byte image of a configuration, as the logger writes it to its card.
Bytes CardConfigImage(const CfgRecordSet& records);

// A .REW record is a RewRecord (data/rew_record.h).

// A .KMH record of c values: stamp (4), minute of the day (2), c values as F32, status
// word (2), check byte (XOR of all bytes before it).
constexpr std::size_t KmhRecordSize(std::size_t columns) { return 4 * columns + 9; }

// True when the last byte is the XOR of all other bytes; a record of fewer than two bytes
// is bad.
bool CardCheckByteValid(ByteView record);

// A decoded .KMH record: its time (end of the averaging interval) and status word; values
// receives one value per column.
struct KmhRecord {
  double time = 0;
  std::uint16_t status = 0;
};
// record: KmhRecordSize(values.size()) bytes; the check byte is not looked at.
KmhRecord DecodeKmhRecord(ByteView record, std::uint8_t meanIntervalCode, std::vector<double>& values);

// The entry of dir whose name equals name without regard to letter case (an exact match
// first); nothing when there is none.
std::optional<std::filesystem::path> FindCardEntry(const std::filesystem::path& dir, std::string_view name);

// True when name matches the mask ('*' any run of characters, '?' one character) without
// regard to letter case.
bool MaskMatches(std::string_view mask, std::string_view name);

// The order of card file names: without regard to letter case, then by their bytes.
bool NameBefore(const std::string& a, const std::string& b);

// The names of the files in dir that match the mask, in name order (NameBefore), only names that sort
// after `after`, at most 400 of them: a card with more files is listed in further passes
// from the last name of the pass before. A mask with a NUL character, or a directory that
// cannot be read, gives no names.
std::vector<std::string> Dir_List(const std::filesystem::path& dir, std::string_view mask,
                                  std::string_view after = {});

}  // namespace kelmos
