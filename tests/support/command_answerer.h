#pragma once
// A logger played on the fake serial line that answers by command code: every request frame
// the PC writes is decoded, its code recorded, and the handler's bytes (if any) go back in a
// frame whose flag bytes carry their true length, so the PC sees exactly those bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "link/snap_codec.h"
#include "support/test_runtime.h"

namespace kelmos::test {

class CommandAnswerer {
 public:
  using Handler = std::function<std::optional<Bytes>(std::uint8_t code)>;

  CommandAnswerer(TestRuntime& t, std::uint16_t station, Handler handler)
      : t_(t), station_(station), handler_(std::move(handler)) {
    t_.line().onWrite = [this](ByteView chunk) { OnBytes(chunk); };
  }
  CommandAnswerer(const CommandAnswerer&) = delete;
  CommandAnswerer& operator=(const CommandAnswerer&) = delete;
  ~CommandAnswerer() { t_.line().onWrite = nullptr; }

  std::vector<std::uint8_t> codes;  // the command code of every request, in order
  std::vector<std::uint64_t> times; // virtual ms of every request

  // NDB 15 frame: sync, HDB2, HDB1, destination, source, true length, reversed data, sum.
  static Bytes ExactLengthFrame(std::uint16_t source, std::uint16_t destination, ByteView message) {
    Bytes frame{kSnapSync, Create_HDB2(2, 2, 2, kAckNone), Create_HDB1(0, kEdmChecksum, 15)};
    for (std::uint16_t word : {destination, source, static_cast<std::uint16_t>(message.size())}) {
      frame.push_back(static_cast<std::uint8_t>(word >> 8));
      frame.push_back(static_cast<std::uint8_t>(word & 0xFF));
    }
    frame.insert(frame.end(), message.rbegin(), message.rend());
    frame.push_back(LRC(ByteView(frame).subspan(1)));
    return frame;
  }

 private:
  void OnBytes(ByteView chunk) {
    buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
    SnapFrame frame;
    while (Decode_SNAP_Record(buffer_, frame) == 1) {
      buffer_.clear();
      if (frame.Data.empty()) continue;
      codes.push_back(frame.Data[0]);
      times.push_back(t_.clock.ElapsedMs());
      const std::optional<Bytes> reply = handler_(frame.Data[0]);
      if (reply) t_.line().Deliver(ExactLengthFrame(station_, kPcAddress, *reply));
    }
  }

  TestRuntime& t_;
  std::uint16_t station_;
  Handler handler_;
  Bytes buffer_;
};

}  // namespace kelmos::test
