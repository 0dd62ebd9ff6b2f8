// The configuration records read back from a logger, of arbitrary contents, turned back
// into a station and its sensor definitions (Rebuild_STAT_SEN) on an in-memory record
// store. The input, padded with zero bytes, is the records one after another as on the
// card (identity, station, precipitation, 10 virtual channels, 34 channel descriptions,
// 2 modules). Checked: no step faults; a sensor definition is stored for exactly the
// assigned names of the used precipitation channel and used module inputs, keyed by the
// name's first 32 bytes; "sensors named" says whether there was one; the station takes the
// logger's name; a second rebuild gives the same station and stores nothing new.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "data/card_files.h"
#include "harness_support.h"
#include "local_store.h"
#include "model/rebuild.h"
#include "model/record_bytes.h"
#include "support/virtual_clock.h"

namespace {

using kelmos::fuzz::Require;
namespace layout = kelmos::card_config_layout;

constexpr std::size_t kKeyWidth = 32;
constexpr std::size_t kChannelNameAt = 1, kChannelNameWidth = 33;        // channel description
constexpr std::size_t kPrecipitationNameAt = 2, kPrecipitationNameWidth = 33;
constexpr std::size_t kModuleInputSize = 46, kModuleSize = 552, kInputsPerModule = 12;
constexpr std::size_t kStationNameAt = 10, kStationNameWidth = 33;      // logger station record

struct Harness {
  kelmos::test::VirtualClock clock;
  kelmos::SilentFrontEnd ui;
  kelmos::RunFlags flags;
  int faults = 0;
  kelmos::DebugOutput debug{[this](std::string_view line) {
    if (line.find("Runtime Error") != std::string_view::npos) ++faults;
  }};
  kelmos::fuzz::NoSerialOpener serial;
  kelmos::fuzz::NoTcpConnector tcp;
  kelmos::Runtime rt{clock, ui, flags, debug, serial, tcp};
  kelmos::fuzz::ScratchDir dir{"rebuild"};
  kelmos::fuzz::MemoryStore memory{rt, dir.path()};
};

Harness& H() {
  static Harness harness;
  return harness;
}

// The text of a zero-terminated field as raw bytes, without blanks and NULs around it.
std::string FieldText(const kelmos::Bytes& image, std::size_t at, std::size_t width) {
  const auto begin = image.begin() + static_cast<std::ptrdiff_t>(at);
  std::string text(begin, std::find(begin, begin + static_cast<std::ptrdiff_t>(width), std::uint8_t{0}));
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The sensor key of a name (its first 32 bytes, padded with blanks), or nothing for a
// name that assigns no sensor.
void AddKey(std::set<std::string>& keys, const std::string& name) {
  std::string key = name.substr(0, std::min(name.size(), kKeyWidth));
  key.resize(kKeyWidth, ' ');
  if (kelmos::IsAssignedName(key)) keys.insert(key);
}

std::set<std::string> ExpectedSensorKeys(const kelmos::Bytes& image) {
  std::set<std::string> keys;
  if (image[layout::kPrecipitation] == 1) {
    AddKey(keys, FieldText(image, layout::kPrecipitation + kPrecipitationNameAt, kPrecipitationNameWidth));
  }
  for (std::size_t k = 1; k <= 2 * kInputsPerModule; ++k) {
    const std::size_t input = layout::kModules + (k - 1) / kInputsPerModule * kModuleSize +
                              (k - 1) % kInputsPerModule * kModuleInputSize;
    if (image[input] != 1) continue;
    const std::size_t info = layout::kChannelInfos + (k - 1) * kelmos::CfgChannelInfo::kSize;
    AddKey(keys, FieldText(image, info + kChannelNameAt, kChannelNameWidth));
  }
  return keys;
}

std::set<std::string> StoredSensorKeys() {
  std::set<std::string> keys;
  for (const auto& [key, record] : H().memory.client().FileNamed(kelmos::kSensorFileName).records) {
    keys.insert(std::string(key.begin(), key.end()));
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness& h = H();
  h.memory.client().FileNamed(kelmos::kSensorFileName).records.clear();
  h.faults = 0;
  kelmos::Bytes image(data, data + std::min(size, layout::kSize));
  image.resize(layout::kSize, 0);
  const kelmos::CfgRecordSet logger = kelmos::CardConfigRecords(image);

  kelmos::StationRecord station;
  std::int32_t named = -1;
  kelmos::Rebuild_STAT_SEN(h.memory.store(), station, logger, named);
  Require(h.faults == 0, "no step of the rebuild faults");
  const std::set<std::string> expected = ExpectedSensorKeys(image);
  Require(StoredSensorKeys() == expected, "a sensor for each assigned name of a used channel");
  Require(named == (expected.empty() ? 0 : 1), "sensors named exactly when a used channel names one");
  std::string name = FieldText(image, layout::kStation + kStationNameAt, kStationNameWidth);
  name = name.substr(0, std::min(name.size(), kKeyWidth));
  name.resize(kKeyWidth, ' ');
  Require(kelmos::ToText(station.Key()) == name, "the station takes the logger's name");

  kelmos::StationRecord again;
  std::int32_t namedAgain = -1;
  kelmos::Rebuild_STAT_SEN(h.memory.store(), again, logger, namedAgain);
  Require(h.faults == 0 && again.bytes == station.bytes && namedAgain == named, "a second rebuild is the same");
  Require(StoredSensorKeys() == expected, "a second rebuild stores nothing new");
  return 0;
}
