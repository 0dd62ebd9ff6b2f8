// The modem's answers to the dialler, on a scripted serial line in virtual time. Byte 0
// chooses GSM (bit 0) and the number of redials (bits 1-2); the rest, split at 0xFF bytes,
// are the modem's answers, one to each command line it receives (initialisation, the GSM
// questions, the dial command), in order; commands after the last answer get none. An
// answer that holds CONNECT raises the carrier, as a modem does.
// ModemAnwahl must end, report a connection exactly when the answer to a dial command held
// CONNECT in any letter case (the dialler reads up to a NUL byte), dial at most once per
// attempt, and show every status line without raw line ends.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness_support.h"
#include "link/modem.h"
#include "support/virtual_clock.h"

namespace {

using kelmos::fuzz::Require;

constexpr std::uint8_t kAnswerEnd = 0xFF;
constexpr char kDialPrefix[] = "ATD";

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A Hayes modem that answers each command line with the next scripted answer.
class ScriptedModemPort final : public kelmos::SerialPort {
 public:
  explicit ScriptedModemPort(std::vector<std::string> answers) : answers_(std::move(answers)) {}

  bool SetFlow(bool) override { return true; }
  bool SetDtr(bool) override { return true; }
  bool SetWriteTimeout(int) override { return true; }
  int Write(const std::uint8_t* data, int count) override {
    pending_.append(data, data + count);
    for (auto cr = pending_.find('\r'); cr != std::string::npos; cr = pending_.find('\r')) {
      Answer(pending_.substr(0, cr));
      pending_.erase(0, cr + 1);
    }
    return count;
  }
  int BytesWaiting() override { return static_cast<int>(waiting_.size()); }
  int Read(std::uint8_t* data, int count) override {
    const auto n = std::min(static_cast<std::size_t>(count), waiting_.size());
    std::copy_n(waiting_.begin(), n, data);
    waiting_.erase(0, n);
    return static_cast<int>(n);
  }
  bool Cts() override { return true; }
  bool Carrier() override { return carrier_; }
  void WaitForInput(std::uint32_t) override {}

  int dials = 0;
  bool connectAnswered = false;  // a dial command was answered with CONNECT

 private:
  void Answer(const std::string& command) {
    const bool dial = command.rfind(kDialPrefix, 0) == 0;
    dials += dial ? 1 : 0;
    if (next_ >= answers_.size()) return;
    const std::string& answer = answers_[next_++];
    waiting_ += answer;
    const bool connect = Upper(answer.substr(0, answer.find('\0'))).find("CONNECT") != std::string::npos;
    if (connect) carrier_ = true;
    if (dial && connect) connectAnswered = true;
  }

  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  std::string pending_;
  std::string waiting_;
  bool carrier_ = false;
};

class StatusFrontEnd final : public kelmos::FrontEnd {
 public:
  void ModemStatusText(const std::string& text) override {
    Require(text.find_first_of("\r\n") == std::string::npos, "status lines show line ends as <CR> and <LF>");
  }
};

std::vector<std::string> Answers(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> answers(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == kAnswerEnd) {
      answers.emplace_back();
    } else {
      answers.back() += static_cast<char>(data[i]);
    }
  }
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  kelmos::test::VirtualClock clock;
  StatusFrontEnd ui;
  kelmos::RunFlags flags;
  const kelmos::DebugOutput debug{[](std::string_view) {}};
  kelmos::fuzz::NoSerialOpener serial;
  kelmos::fuzz::NoTcpConnector tcp;
  const kelmos::Runtime rt{clock, ui, flags, debug, serial, tcp};

  auto port = std::make_shared<ScriptedModemPort>(Answers(data + 1, size - 1));
  kelmos::CommSettings cs;
  cs.Port = 1;
  cs.Handle = 1;
  cs.IsModem = 1;
  cs.IsGsm = data[0] & 1;
  cs.MaxRedial = (data[0] >> 1) & 3;
  cs.ModemInit = {"ATZ", " AT&F E0 ", "", "ATS0=0", ""};
  cs.DialPrefix = kDialPrefix;
  cs.Phone = "0551 234";
  cs.MaxConnectTime = 3;
  cs.DialPause = 1;
  cs.serial = port;

  int connected = -1;
  kelmos::ModemAnwahl(rt, cs, connected);
  Require(connected == (port->connectAnswered ? 1 : 0), "connected exactly when a dial was answered with CONNECT");
  Require(port->dials >= 1 && port->dials <= cs.MaxRedial + 1, "one dial per attempt");
  return 0;
}
