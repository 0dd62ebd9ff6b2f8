/*
 * Plays a logger on the fake serial line: bytes the PC writes are gathered until they decode as a
 * SNAP frame, the frame is recorded with its virtual time and handed to the handler, and the
 * handler's reply is built and delivered back after its delay. BuildExactLengthFrame makes replies
 * whose flag bytes carry the true message length.
 */
#include "support/scripted_logger.h"

#include <gtest/gtest.h>

#include "link/link.h"
#include "link/snap_codec.h"

namespace kelmos::test {

ScriptedLogger::ScriptedLogger(TestRuntime& t, std::uint16_t station, Handler handler)
    : t_(t), station_(station), handler_(std::move(handler)) {
  // The lambda captures this, so the logger must outlive every write the PC makes on the line.
  t_.line().onWrite = [this](ByteView chunk) { OnBytes(chunk); };
}

void ScriptedLogger::OnBytes(ByteView chunk) {
  buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
  SnapFrame frame;
  while (Decode_SNAP_Record(buffer_, frame) == 1) {
    buffer_.clear();
    ReceivedFrame received{t_.clock.ElapsedMs(), frame.Destination, frame.Ack, frame.Data};
    frames.push_back(received);
    const std::optional<LoggerReply> reply = handler_(received);
    if (!reply) continue;
    const std::uint16_t source = reply->source != 0 ? reply->source : station_;
    const Bytes out = reply->exactLength ? BuildExactLengthFrame(source, kPcAddress, reply->ack, reply->data)
                                         : Build_SNAP(source, kPcAddress, reply->ack, kEdmChecksum, reply->data);
    t_.line().Deliver(out, reply->afterMs);
  }
}

Bytes BuildExactLengthFrame(std::uint16_t source, std::uint16_t destination, std::uint8_t ack, ByteView message) {
  const auto length = static_cast<std::uint16_t>(message.size());
  Bytes frame{kSnapSync, Create_HDB2(2, 2, 2, ack), Create_HDB1(0, kEdmChecksum, 15)};
  const auto appendWord = [&frame](std::uint16_t word) {  // big-endian, as SNAP numbers are
    frame.push_back(static_cast<std::uint8_t>(word >> 8));
    frame.push_back(static_cast<std::uint8_t>(word & 0xFF));
  };
  appendWord(destination);
  appendWord(source);
  appendWord(length);
  // The message goes onto the wire last byte first; the LRC then covers every byte after the sync
  // byte: header, addresses, length and data.
  frame.insert(frame.end(), message.rbegin(), message.rend());
  frame.push_back(LRC(ByteView(frame).subspan(1)));
  return frame;
}

CommSettings OpenTestLink(TestRuntime& t, int station) {
  CommSettings cs;
  cs.Port = 1;
  cs.Baud = 19200;
  cs.TimeoutSeconds = 1;
  cs.MaxErrors = 3;
  cs.StationAddress = station;
  // EXPECT_EQ rather than ASSERT lets the test go on and still returns the settings when the port
  // did not open.
  EXPECT_EQ(OpenComPort(t.rt, cs), 1);
  return cs;
}

}  // namespace kelmos::test
