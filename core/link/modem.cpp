// Dialling a station through a Hayes modem: reset by DTR, initialisation commands,
// GSM network registration, dial, wait for the result, count down, dial again.
#include "link/modem.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

#include "base/ole_date.h"
#include "link/link.h"
#include "link/link_internal.h"
#include "link/link_observer.h"
#include "link/link_trace.h"
#include "base/timing.h"

namespace kelmos {

using namespace link_detail;

namespace {

// Pause between polls in each waiting loop of this file.
constexpr std::uint32_t kModemPollMs = 10;
constexpr std::size_t kModemReadChunk = 4096;
// V24ModemSenden sends at most this many characters of a text.
constexpr std::size_t kModemTextLimit = 2048;
// How long Ask and SendInitCommands wait for a CR after each command.
constexpr int kInitReplySeconds = 3;
constexpr int kGsmSettleSeconds = 3;
// Upper bound of the loop that waits for GSM registration.
constexpr int kGsmRegistrationSeconds = 300;
// DTR is held low this long before dialling, then raised again.
constexpr std::uint32_t kDtrDropMs = 500;
constexpr std::string_view kCr = "\r";

// Any of these in the upper-cased reply ends the connect wait as failed.
constexpr std::array<std::string_view, 6> kFailureTexts = {"ERROR",      "BUSY",      "NO DIALTONE",
                                                           "NO CARRIER", "NO ANSWER", "BLACKLISTED"};

// A PIN or password the modem is sent is never shown (the status window, standard error).
void Show(const Runtime& rt, const std::string& text) { rt.ui.ModemStatusText(MaskedModemLine(text)); }

// A number as the status texts write it, after a blank.
std::string SignedNumber(int n) { return " " + std::to_string(n); }

// The second (0..59) of the current local time.
int CurrentSecond(const Runtime& rt) {
  // The fractional part of the OLE date is the time of day; e.g. 0.5 gives 43,200,000 ms, 43,200
  // s, second 0. Rounding to whole ms first keeps a value a hair below a full second from falling
  // into the previous one.
  const double date = rt.clock.Now();
  const double msOfDay = (date - std::floor(date)) * kSecondsPerDay * 1000.0;
  const auto wholeMs = static_cast<long long>(std::llround(msOfDay));
  return static_cast<int>((wholeMs / 1000) % 60);
}

// Appends a received chunk up to its first NUL byte.
void AppendUpToNul(std::string& reply, const Bytes& chunk, int count) {
  // Bytes from the first NUL to the end of the chunk are dropped, including any text after the
  // NUL.
  const auto end = chunk.begin() + count;
  reply.append(chunk.begin(), std::find(chunk.begin(), end, std::uint8_t{0}));
}

// Takes whatever the modem has sent so far (at most 4096 bytes).
void ReadWaiting(SerialPort& port, std::string& reply) {
  // Read is called only when bytes are reported waiting, and for at most 4096 of them; the rest
  // stays for the next poll.
  const int waiting = port.BytesWaiting();
  if (waiting <= 0) return;
  Bytes chunk(kModemReadChunk);
  const int got = port.Read(chunk.data(), std::min(waiting, static_cast<int>(kModemReadChunk)));
  if (got > 0) AppendUpToNul(reply, chunk, got);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

bool IsBlank(const std::string& text) { return TrimBlanks(text).empty(); }

// Sends one command (shown first) and shows the answer; returns the answer.
std::string Ask(const Runtime& rt, CommSettings& cs, const std::string& command) {
  // Returns an empty answer when the send fails; otherwise waits up to 3 s for a CR and shows a
  // non-blank answer.
  Show(rt, command);
  std::string answer;
  if (V24ModemSenden(rt, cs, command) != kModemDone) return answer;
  V24ModemEmpfang(rt, cs, answer, std::string(kCr), kInitReplySeconds);
  if (!IsBlank(answer)) Show(rt, answer);
  return answer;
}

// "+CREG: 0,1" is registered; the state follows the first comma (or starts the answer).
bool IsRegistered(const std::string& answer) {
  // "+CREG: 0,1" has its comma at 8 and '1' at 9, so it counts as registered; "+CREG: 0,5" does
  // not. Without a comma the answer's first character is checked.
  const std::size_t comma = answer.find(',');
  const std::size_t at = comma == std::string::npos ? 0 : comma + 1;
  return at < answer.size() && answer[at] == '1';
}

// Entries are trimmed, blank ones skipped, each sent with a CR. Only a failed send sets error and
// stops the rest; the reply's content is never judged. A Cancel stops quietly with error left
// unchanged.
void SendInitCommands(const Runtime& rt, CommSettings& cs, int& error) {
  for (const std::string& entry : cs.ModemInit) {
    if (rt.Cancelled()) return;
    const std::string command = TrimBlanks(entry);
    if (command.empty()) continue;
    const std::string line = command + std::string(kCr);
    Show(rt, line);
    if (V24ModemSenden(rt, cs, line) != kModemDone) {
      error = 1;
      return;
    }
    std::string reply;
    V24ModemEmpfang(rt, cs, reply, std::string(kCr), kInitReplySeconds);
    if (!IsBlank(reply)) Show(rt, reply);
    // Pauses CommandPause seconds after each command.
    WaitSeconds(rt, cs.CommandPause);
  }
}

// Each round asks signal quality (shown only), then registration; the loop ends when registered,
// cancelled or after 300 s, and the 3 s settle wait after it runs however it ended.
void WaitForGsmRegistration(const Runtime& rt, CommSettings& cs) {
  TimeoutTimer bound;
  TimerStart(rt, bound, kGsmRegistrationSeconds);
  for (;;) {
    if (rt.Cancelled()) break;
    Ask(rt, cs, "AT+CSQ" + std::string(kCr));  // signal quality: shown only
    if (rt.Cancelled()) break;
    if (IsRegistered(Ask(rt, cs, "AT+CREG?" + std::string(kCr)))) break;
    if (TimerExpired(rt, bound)) break;
    // A short pause on the clock keeps a modem that answers at once from spinning us.
    PauseMs(rt, kModemPollMs);
  }
  WaitSeconds(rt, kGsmSettleSeconds);
}

}  // namespace

// Any other character, control characters included, is passed on unchanged.
std::string ModemStatusLine(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    if (c == '\r') {
      shown += "<CR>";
    } else if (c == '\n') {
      shown += "<LF>";
    } else {
      shown += c;
    }
  }
  return shown;
}

// An existing carrier counts as connected at once, with no DTR reset and no status window.
void ModemAnwahl(const Runtime& rt, CommSettings& cs, int& connected) {
  connected = 0;
  bool statusOpen = false;
  try {
    SerialPort& port = PortOf(cs);
    if (port.Carrier()) {
      connected = 1;
      return;
    }
    // Anruf works on this copy, with TimeoutSeconds set to 5, instead of on cs.
    CommSettings dialling = cs;
    dialling.TimeoutSeconds = 5;
    // Clears an earlier Cancel so it does not stop this dialling at once.
    rt.flags.CancelRequested = false;
    port.SetDtr(false);
    ComSleepMS(rt, dialling, kDtrDropMs);
    port.SetDtr(true);
    rt.ui.ModemStatusOpen();
    statusOpen = true;
    Anruf(rt, dialling, connected);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ModemAnwahl");
  }
  // Checked outside the try, so the status window is closed after an exception as well.
  if (statusOpen) rt.ui.ModemStatusClose();
}

// Makes MaxRedial + 1 attempts: MaxRedial 2 gives up to three dials. A Cancel drops DTR; a failed
// dial send retries at once without the countdown; a connect waits 1 s before returning.
void Anruf(const Runtime& rt, CommSettings& cs, int& connected) {
  connected = 0;
  try {
    for (int attempt = 0; attempt <= cs.MaxRedial; ++attempt) {
      ComSleepMS(rt, cs, kModemPollMs);
      if (rt.Cancelled()) {
        PortOf(cs).SetDtr(false);
        return;
      }
      int error = 0;
      ModemInitialisierung(rt, cs, error);
      if (rt.Cancelled()) {
        PortOf(cs).SetDtr(false);
        return;
      }
      // ModemDial sets error afresh, so only its own send decides whether the countdown is
      // skipped.
      ModemDial(rt, cs, error);
      if (error != 0) continue;
      connected = GetConnect(rt, cs);
      if (connected == 1) {
        WaitSeconds(rt, 1);
        return;
      }
      RedialCountdown(rt, cs);
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "Anruf");
  }
}

// GSM modems get 3 s after DTR is raised before the init commands, and the registration wait after
// them unless cancelled.
void ModemInitialisierung(const Runtime& rt, CommSettings& cs, int& error) {
  error = 0;
  try {
    PortOf(cs).SetDtr(true);
    if (cs.IsGsm != 0) WaitSeconds(rt, kGsmSettleSeconds);
    SendInitCommands(rt, cs, error);
    if (cs.IsGsm == 0 || rt.Cancelled()) return;
    WaitForGsmRegistration(rt, cs);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ModemInitialisierung");
    // An exception reports failure through error.
    error = 1;
  }
}

void ModemDial(const Runtime& rt, CommSettings& cs, int& error) {
  // Starts as failed, so an exception leaves error at 1.
  error = 1;
  try {
    // Prefix and number are trimmed and joined, e.g. "ATDT" and "123" give "ATDT123\r".
    const std::string text = TrimBlanks(cs.DialPrefix) + TrimBlanks(cs.Phone) + std::string(kCr);
    Show(rt, text);
    error = V24ModemSenden(rt, cs, text) == kModemDone ? 0 : 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ModemDial");
  }
}

int GetConnect(const Runtime& rt, CommSettings& cs) {
  return Guarded(rt, "GetConnect", 0, [&] {
    SerialPort& port = PortOf(cs);
    // Counted down once per change of the clock's second; the first pass already decrements, so
    // MaxConnectTime 60 first shows "Timeout in 59 sec".
    int countdown = cs.MaxConnectTime;
    int lastSecond = -1;
    TimeoutTimer timer;
    TimerStart(rt, timer, cs.MaxConnectTime);
    std::string reply;
    for (;;) {
      if (const int second = CurrentSecond(rt); second != lastSecond) {
        lastSecond = second;
        --countdown;
        Show(rt, "Timeout in" + SignedNumber(countdown) + " sec");
        PumpEvents(rt);
      }
      ReadWaiting(port, reply);
      if (!reply.empty()) {
        // The reply accumulates across polls and is upper-cased each time, so a result word split
        // over two reads is still found.
        reply = Upper(reply);
        const bool connect = reply.find("CONNECT") != std::string::npos;
        const bool failed = std::any_of(kFailureTexts.begin(), kFailureTexts.end(),
                                        [&](std::string_view t) { return reply.find(t) != std::string::npos; });
        // A reply with CONNECT counts as connected even if a failure word is in it too; only this
        // deciding reply is reported to observers.
        if (connect || failed) {
          ReportLink(rt, {LinkEventKind::ModemReceived, {}, reply, 0});
          Show(rt, reply);
          return connect ? 1 : 0;
        }
      }
      // Timer or Cancel ends the wait as not connected.
      if (TimerExpired(rt, timer) || rt.Cancelled()) return 0;
      ComSleepMS(rt, cs, kModemPollMs);
      PumpEvents(rt);
    }
  });
}

void RedialCountdown(const Runtime& rt, CommSettings& cs) {
  try {
    // Starts one above DialPause because the first pass decrements it, so DialPause 30 first shows
    // "Redialing in 30 sec".
    int countdown = cs.DialPause + 1;
    int lastSecond = -1;
    TimeoutTimer timer;
    TimerStart(rt, timer, cs.DialPause);
    for (;;) {
      ComSleepMS(rt, cs, kModemPollMs);
      PumpEvents(rt);
      if (const int second = CurrentSecond(rt); second != lastSecond) {
        lastSecond = second;
        --countdown;
        Show(rt, "Redialing in" + SignedNumber(countdown) + " sec");
      }
      if (rt.Cancelled()) {
        // A Cancel during the countdown pulses DTR before returning.
        PulseDTR(rt, cs);
        return;
      }
      if (TimerExpired(rt, timer)) return;
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "RedialCountdown");
  }
}

int V24ModemSenden(const Runtime& rt, CommSettings& cs, const std::string& text) {
  return Guarded(rt, "V24ModemSenden", static_cast<int>(kModemWriteFailed), [&] {
    std::string_view sent(text);
    // Cut at the first NUL and at 2048 characters; 3000 characters send only the first 2048. An
    // empty result counts as done without sending.
    sent = sent.substr(0, std::min(sent.find('\0'), kModemTextLimit));
    if (sent.empty()) return static_cast<int>(kModemDone);
    ReportLink(rt, {LinkEventKind::ModemSent, {}, sent, 0});
    const Bytes bytes(sent.begin(), sent.end());
    return WriteLoop(rt, cs, bytes, cs.TimeoutSeconds);
  });
}

int V24ModemEmpfang(const Runtime& rt, CommSettings& cs, std::string& reply, const std::string& terminator,
                    int seconds) {
  // Cleared first; the reply gathered is kept whatever the result and reported to observers once,
  // after the wait.
  reply.clear();
  const int result = Guarded(rt, "V24ModemEmpfang", static_cast<int>(kModemNoTerminator), [&] {
    SerialPort& port = PortOf(cs);
    TimeoutTimer timer;
    // seconds of 0 falls back to cs.TimeoutSeconds.
    TimerStart(rt, timer, seconds != 0 ? seconds : cs.TimeoutSeconds);
    for (;;) {
      ReadWaiting(port, reply);
      // An empty terminator never matches, so the wait then runs until the timer or a Cancel. The
      // terminator is checked before the timer, so text finished in the last poll still counts.
      if (!terminator.empty() && reply.find(terminator) != std::string::npos) return static_cast<int>(kModemDone);
      if (TimerExpired(rt, timer)) return static_cast<int>(kModemNoTerminator);
      if (rt.Cancelled()) return static_cast<int>(kModemCancelled);
      ComSleepMS(rt, cs, kModemPollMs);
      PumpEvents(rt);
    }
  });
  if (!reply.empty()) ReportLink(rt, {LinkEventKind::ModemReceived, {}, reply, 0});
  return result;
}

}  // namespace kelmos
