#pragma once
// The measurement retrieval commands: instantaneous values, mean-value records (the
// newest, or a sequence from a given time), the monthly precipitation event files on the
// logger's card. Every command retries without a pause between attempts, except
// ML_Get_Next_Mittelwert, which makes exactly one attempt.
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/runtime.h"
#include "commands/clock_commands.h"
#include "link/comm_settings.h"

namespace kelmos {

enum MeasureCommandCode : std::uint8_t {
  kCmdInstantValues = 15,
  kCmdLastMean = 16,
  kCmdMeanFrom = 17,
  kCmdNextMean = 18,
  kCmdInitEventFile = 19,
  kCmdEventFileBlock = 20,
};

inline constexpr std::size_t kInstantValueCount = 35;
inline constexpr std::size_t kMeanRecordValueCapacity = 105;
inline constexpr std::size_t kEventBlockSize = 512;
inline constexpr std::size_t kStatusReplySize = 2;  // 0x17, then a code
inline constexpr std::uint8_t kRecordPadding = 0x20;  // short replies are padded with blanks

// The reply to command 15: the logger clock, then 35 values as 32-bit floats.
struct InstantRecord {
  static constexpr std::size_t kSize = ClockRecord::kSize + 4 * kInstantValueCount;  // 147
  std::array<std::uint8_t, kSize> bytes{};

  ClockRecord Clock() const;
  float Value(std::size_t index) const;  // 0..34
};

// A mean-value reply as it travels: time stamp (4), minute of the day (2), k values,
// status word (2), check byte (XOR of everything before it).
struct MeanReply {
  static constexpr std::size_t kHeaderSize = MeanTimeStamp::kSize + 2;  // 6
  static constexpr std::size_t kTrailerSize = 3;                        // status word, check byte
  static constexpr std::size_t kMinimumSize = kHeaderSize + 4 + kTrailerSize;  // one value: 13

  // True when the last byte is the XOR of all bytes before it (at least 2 bytes).
  static bool CheckByteValid(ByteView reply);
  // 9 + 4k bytes hold k values (integer division for other lengths).
  static std::size_t ValueCount(std::size_t replySize) { return (replySize - 9) / 4; }
  // The two bytes before the check byte.
  static std::uint16_t StatusWord(ByteView reply) { return ReadU16LE(reply, reply.size() - 3); }
};

// The caller's area that receives a mean-value reply from its first byte: time stamp,
// minute, room for 105 values. A longer reply is cut, a shorter one padded with blanks, so
// the status word and check byte land after the last value.
struct MeanRecord {
  static constexpr std::size_t kSize = MeanReply::kHeaderSize + 4 * kMeanRecordValueCapacity;  // 426
  std::array<std::uint8_t, kSize> bytes{};

  MeanTimeStamp Stamp() const;
  std::uint16_t MinuteOfDay() const { return ReadU16LE(bytes, MeanTimeStamp::kSize); }
  float Value(std::size_t index) const;  // 0..104
};

// Results: 1 success, 0 failure (outputs unchanged unless stated).
int ML_Get_Momentanwert(const Runtime& rt, CommSettings& cs, InstantRecord& record);
int ML_Get_LastMittelwert(const Runtime& rt, CommSettings& cs, MeanRecord& record, std::size_t& valueCount,
                          std::uint16_t& statusWord);
// A status reply sets stateCode (why no record came) and gives 0.
int ML_Get_Mittelwert(const Runtime& rt, CommSettings& cs, MeanRecord& record, double fromDate,
                      std::size_t& valueCount, std::uint16_t& statusWord, int& stateCode);
// One attempt, blind to CancelRequested. A status reply sets stateCode and gives 1.
int ML_Get_Next_Mittelwert(const Runtime& rt, CommSettings& cs, MeanRecord& record, std::size_t& valueCount,
                           std::uint16_t& statusWord, int& stateCode);
// The negative sizes of ML_Init_REW: no card in the logger, card initialisation failed, no
// file for that month.
inline constexpr std::int32_t kRewNoCard = -1;
inline constexpr std::int32_t kRewCardInitFailed = -2;
inline constexpr std::int32_t kRewNoFile = -3;
// size: the month's event file size, or a negative state; 0 unless the reply is 4 bytes.
int ML_Init_REW(const Runtime& rt, CommSettings& cs, std::uint16_t year, std::uint8_t month, std::int32_t& size);
// data: the block (1 to 512 bytes), else empty. Blocks count from 1.
int ML_Get_REW(const Runtime& rt, CommSettings& cs, std::uint16_t block, Bytes& data);

}  // namespace kelmos
