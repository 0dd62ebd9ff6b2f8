// Mean-value replies (commands 16, 17 and 18) on arbitrary reply data, delivered by a
// logger on a fake TCP link: the first input byte chooses the frame (bit 0: padded to the
// next SNAP data size, else the exact length with two flag bytes), the rest is the reply.
// A reply is taken exactly when it passes the check byte and holds at least one value; it
// then gives (n - 9) / 4 values, the status word before the check byte and the reply's
// first 426 bytes padded with blanks; a two-byte 17 xx reply sets the state code (and only
// the next request counts it as a reply); every other reply leaves the outputs unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/bytes.h"
#include "commands/measure_commands.h"
#include "harness_support.h"
#include "link/link.h"
#include "link/snap_codec.h"

namespace {

using kelmos::Bytes;
using kelmos::ByteView;
using kelmos::fuzz::Require;

constexpr std::size_t kLongestReply = 1024;
constexpr std::uint16_t kStation = 7;

// The logger's reply frame: padded as the PC pads, or NDB 15 with the length in flag bytes.
Bytes ReplyFrame(ByteView data, bool padded) {
  if (padded) return kelmos::Build_SNAP(kStation, kelmos::kPcAddress, 0, kelmos::kEdmChecksum, data);
  Bytes frame{kelmos::kSnapSync, kelmos::Create_HDB2(2, 2, 2, 0), kelmos::Create_HDB1(0, kelmos::kEdmChecksum, 15)};
  for (const std::uint16_t word : {kelmos::kPcAddress, kStation, static_cast<std::uint16_t>(data.size())}) {
    const Bytes two = kelmos::SNAP_Word_to_String(word);
    frame.insert(frame.end(), two.begin(), two.end());
  }
  frame.insert(frame.end(), data.rbegin(), data.rend());
  frame.push_back(kelmos::LRC(ByteView(frame).subspan(1)));
  return frame;
}

// Answers every request with the same frame, at once.
class ReplyingSocket final : public kelmos::TcpSocket {
 public:
  explicit ReplyingSocket(Bytes frame) : frame_(std::move(frame)) {}
  int SendSome(const std::uint8_t*, std::size_t count, int, std::string&) override {
    pending_ = frame_;
    return static_cast<int>(count);
  }
  kelmos::TcpReceiveResult Receive(std::uint8_t* data, std::size_t max, int) override {
    if (pending_.empty()) return {kelmos::TcpReceiveResult::Kind::Closed, 0, {}};
    const std::size_t n = std::min(max, pending_.size());
    std::copy_n(pending_.begin(), n, data);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    return {kelmos::TcpReceiveResult::Kind::Data, static_cast<int>(n), {}};
  }

 private:
  Bytes frame_;
  Bytes pending_;
};

// Connects at once.
class ReadyAttempt final : public kelmos::TcpConnectAttempt {
 public:
  explicit ReadyAttempt(Bytes frame) : socket_(std::make_unique<ReplyingSocket>(std::move(frame))) {}
  State Poll(int) override { return State::Connected; }
  std::unique_ptr<kelmos::TcpSocket> TakeSocket() override { return std::move(socket_); }

 private:
  std::unique_ptr<kelmos::TcpSocket> socket_;
};

class ReplyingConnector final : public kelmos::TcpConnector {
 public:
  explicit ReplyingConnector(Bytes frame) : frame_(std::move(frame)) {}
  std::unique_ptr<kelmos::TcpConnectAttempt> StartConnect(const std::string&, int) override {
    return std::make_unique<ReadyAttempt>(frame_);
  }

 private:
  Bytes frame_;
};

// The reply as the PC receives it: padded replies keep their blanks.
Bytes Received(ByteView data, bool padded) {
  Bytes received(data.begin(), data.end());
  if (padded) received.resize(kelmos::SnapDataSize(kelmos::SnapNdbForLength(data.size())), 0x20);
  return received;
}

bool Acceptable(const Bytes& reply) {
  if (reply.size() < kelmos::MeanReply::kMinimumSize) return false;
  std::uint8_t x = 0;
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) x ^= reply[i];
  return x == reply.back();
}

void CheckTaken(int result, const Bytes& reply, const kelmos::MeanRecord& record, std::size_t count,
                std::uint16_t status) {
  Require(result == 1, "an acceptable reply is taken");
  Require(count == (reply.size() - 9) / 4, "value count (n - 9) / 4");
  Require(status == kelmos::ReadU16LE(reply, reply.size() - 3), "status word before the check byte");
  for (std::size_t i = 0; i < kelmos::MeanRecord::kSize; ++i)
    Require(record.bytes[i] == (i < reply.size() ? reply[i] : 0x20), "record: the reply, padded with blanks");
}

void CheckUntouched(const kelmos::MeanRecord& record, std::size_t count, std::uint16_t status) {
  Require(count == 12345 && status == 0xBEEF, "count and status unchanged");
  Require(std::all_of(record.bytes.begin(), record.bytes.end(), [](std::uint8_t b) { return b == 0xA5; }),
          "record unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size - 1 > kLongestReply) return 0;
  const ByteView replyData(data + 1, size - 1);
  const bool padded = (data[0] & 1) != 0 && replyData.size() <= 512;
  const Bytes reply = Received(replyData, padded);

  kelmos::fuzz::SilentRuntime silent;
  ReplyingConnector connector(ReplyFrame(replyData, padded));
  const kelmos::Runtime rt{silent.clock, silent.ui, silent.flags, silent.debug, silent.serial, connector};
  kelmos::CommSettings cs;
  cs.Port = 0;
  cs.HostName = "logger";
  cs.HostPort = 1;
  cs.TimeoutSeconds = 0;
  cs.MaxErrors = 0;
  cs.StationAddress = kStation;
  Require(kelmos::OpenComPort(rt, cs) == cs.Port, "the fake link opens");

  const bool status = reply.size() == 2 && reply[0] == 0x17;
  for (int command = 16; command <= 18; ++command) {
    kelmos::MeanRecord record;
    record.bytes.fill(0xA5);
    std::size_t count = 12345;
    std::uint16_t word = 0xBEEF;
    int code = -1;
    int result = 0;
    if (command == 16) result = kelmos::ML_Get_LastMittelwert(rt, cs, record, count, word);
    if (command == 17) result = kelmos::ML_Get_Mittelwert(rt, cs, record, 47908.5, count, word, code);
    if (command == 18) result = kelmos::ML_Get_Next_Mittelwert(rt, cs, record, count, word, code);
    if (command != 16) Require(code == (status ? reply[1] : 0), "state code only from a 17 xx reply");
    if (command == 18 && status) {
      Require(result == 1, "a status reply to 18 counts as a reply");
    } else if (Acceptable(reply)) {
      CheckTaken(result, reply, record, count, word);
    } else {
      Require(result == 0, "an unacceptable reply fails");
    }
    if (result == 0 || (command == 18 && status)) CheckUntouched(record, count, word);
  }
  kelmos::CloseComPort(rt, cs);
  return 0;
}
