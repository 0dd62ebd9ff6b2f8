#pragma once
// A logger played by the test on the fake serial line: every SNAP frame the PC writes is
// decoded and handed to the test's handler, whose answer goes back as a reply frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "link/comm_settings.h"
#include "support/test_runtime.h"

namespace kelmos::test {

struct ReceivedFrame {
  std::uint64_t atMs = 0;  // virtual time of the write
  std::uint16_t destination = 0;
  std::uint8_t ack = 0;
  Bytes message;  // the application message in its own order (padding at its end)
};

struct LoggerReply {
  std::uint8_t ack = 0;
  Bytes data;
  // Send as an NDB 15 frame whose flag bytes carry the true length, so the PC sees
  // exactly these bytes (a plain frame pads the reply up to the next SNAP data size).
  bool exactLength = false;
  std::uint64_t afterMs = 0;
  std::uint16_t source = 0;  // 0: the logger's own station address
};

class ScriptedLogger {
 public:
  using Handler = std::function<std::optional<LoggerReply>(const ReceivedFrame&)>;

  ScriptedLogger(TestRuntime& t, std::uint16_t station, Handler handler);

  std::vector<ReceivedFrame> frames;

 private:
  void OnBytes(ByteView chunk);

  TestRuntime& t_;
  std::uint16_t station_;
  Handler handler_;
  Bytes buffer_;
};

// A reply frame with the true length in its flag bytes (NDB 15, PFB 2, 8-bit sum).
Bytes BuildExactLengthFrame(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, ByteView message);

// Opens the fake serial line as COM1 for the given station; the test fails if it cannot.
CommSettings OpenTestLink(TestRuntime& t, int station);

}  // namespace kelmos::test
