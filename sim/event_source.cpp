/*
 * Encodes rain events into fixed-size records laid end to end in input order. It also generates a
 * deterministic series of events for a month, which GeneratedRainFile encodes in one step.
 */
#include "event_source.h"

#include "base/ole_date.h"
#include "data/rew_record.h"

namespace kelmos::sim {

Bytes EncodeRainEvents(std::span<const RainEvent> events) {
  Bytes out;
  out.reserve(events.size() * RewRecord::kSize);
  for (const RainEvent& e : events) {
    const RewRecord record = RewRecord::Pack(e.year, e.month, e.day, e.secondOfDay, e.amount, e.spare);
    out.insert(out.end(), record.bytes.begin(), record.bytes.end());
  }
  return out;
}

std::vector<RainEvent> GeneratedRainEvents(int year, int month, std::uint32_t count) {
  std::vector<RainEvent> events;
  events.reserve(count);
  const auto days = static_cast<std::uint32_t>(DaysInMonth(year, month));
  for (std::uint32_t k = 1; k <= count; ++k) {
    const std::uint32_t i = k - 1;
    const std::uint32_t hour = i % 24;
    // With i = 25: hour 1, minute and second 25, day 2, secondOfDay 3600 + 1500 + 25 = 5125,
    // amount 0.6, spare 26. Past days * 24 events, the day wraps back to 1.
    const std::uint32_t minuteAndSecond = i % 60;
    RainEvent e;
    e.year = static_cast<std::uint16_t>(year);
    e.month = static_cast<std::uint8_t>(month);
    e.day = static_cast<std::uint8_t>(1 + (i / 24) % days);
    e.secondOfDay = hour * 3600 + minuteAndSecond * 60 + minuteAndSecond;
    // The amount is computed in double and narrowed to the stored float.
    e.amount = static_cast<float>(0.1 * (1 + i % 10));
    e.spare = static_cast<std::uint8_t>(k % 256);
    events.push_back(e);
  }
  return events;
}

Bytes GeneratedRainFile(int year, int month, std::uint32_t count) {
  const std::vector<RainEvent> events = GeneratedRainEvents(year, month, count);
  return EncodeRainEvents(events);
}

}  // namespace kelmos::sim
