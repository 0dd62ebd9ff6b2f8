/*
 * Implements virtual time: elapsed_ counts milliseconds since construction, Now turns it into a
 * day count added to start_date_, and Advance runs queued actions in due order.
 */
#include "support/virtual_clock.h"

namespace kelmos::test {

VirtualClock::VirtualClock(std::uint32_t startTick, double startDate)
    : start_tick_(startTick), start_date_(startDate) {}

// 86400000 ms per day, so 43200000 elapsed ms adds 0.5.
double VirtualClock::Now() { return start_date_ + static_cast<double>(elapsed_) / 86400000.0; }

void VirtualClock::Advance(std::uint64_t ms) {
  const std::uint64_t target = elapsed_ + ms;
  while (!actions_.empty() && actions_.begin()->first <= target) {
    const auto first = actions_.begin();
    const std::uint64_t due = first->first;
    // Taken out and erased before running, so an action may call At and be picked up if due by
    // target.
    std::function<void()> action = std::move(first->second);
    actions_.erase(first);
    // Keeps time from moving backwards when an action was already overdue.
    if (due > elapsed_) elapsed_ = due;
    action();
  }
  elapsed_ = target;
}

void VirtualClock::At(std::uint64_t afterMs, std::function<void()> fn) {
  actions_.emplace(elapsed_ + afterMs, std::move(fn));
}

std::int64_t VirtualClock::MsToNextAction() const {
  if (actions_.empty()) return -1;
  const auto due = actions_.begin()->first;
  return due <= elapsed_ ? 0 : static_cast<std::int64_t>(due - elapsed_);
}

}  // namespace kelmos::test
