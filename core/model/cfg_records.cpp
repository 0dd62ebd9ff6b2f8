/*
 * Implements the zero-terminated text helpers, the Solar Plus firmware test, the raw logger-code
 * copy and the copying of single inputs in and out of a measuring module.
 */
#include "model/cfg_records.h"

#include <algorithm>

#include "base/cp1252.h"
#include "base/ole_date.h"

namespace kelmos {

std::string ReadZeroText(ByteView record, std::size_t at, std::size_t width) {
  const ByteView field = record.subspan(at, width);
  // A field without a NUL reads as all width bytes.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return Cp1252ToUtf8(field.first(static_cast<std::size_t>(end - field.begin())));
}

void WriteZeroText(std::span<std::uint8_t> record, std::size_t at, std::size_t width,
                   std::string_view utf8) {
  const std::span<std::uint8_t> field = record.subspan(at, width);
  const Bytes encoded = Utf8ToCp1252(utf8);
  // width - 1 keeps room for the NUL. The cut counts encoded bytes, so a 20-character text in a
  // 17-byte field keeps its first 16 characters.
  const std::size_t length = std::min(encoded.size(), width - 1);
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  std::copy_n(encoded.begin(), length, field.begin());
}

bool CfgIdentity::SupportsSolarPlus() const {
  // Compared as dates, so a damaged (NaN) date reads as unsupported.
  static const double firstDay2010 = OleFromCalendar(CalendarTime{2010, 1, 1, 0, 0, 0});
  return FirmwareDate() >= firstDay2010;
}

void CfgStation::SetLoggerCodeBytes(ByteView code) {
  for (std::size_t i = 0; i < kLoggerCodeWidth; ++i) {
    // A shorter code is padded with blanks; bytes beyond the fifth are ignored.
    bytes.at(kLoggerCode + i) = i < code.size() ? code[i] : std::uint8_t{' '};
  }
}

CfgModuleChannel CfgModule::Input(int c) const {
  // Input 3 starts at byte 2 × 46 = 92 of the module image.
  const std::size_t at = CfgModuleChannel::kSize * ArrayPosition(c, 1, kInputs);
  CfgModuleChannel channel;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), CfgModuleChannel::kSize,
              channel.bytes.begin());
  return channel;
}

void CfgModule::SetInput(int c, const CfgModuleChannel& channel) {
  const std::size_t at = CfgModuleChannel::kSize * ArrayPosition(c, 1, kInputs);
  std::copy(channel.bytes.begin(), channel.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace kelmos
