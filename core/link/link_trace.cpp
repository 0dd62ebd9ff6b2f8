/*
 * Turns link events into trace lines and writes them to a file. LinkTraceFormat builds each line
 * from the event kind. Frames are decoded as SNAP records and labelled with station and command
 * code, and the last sent command is remembered so that a reply shows what it answers; modem lines
 * get their secret arguments masked. LinkTraceFile appends each line with the ms since its
 * construction and flushes it, under its own mutex. LinkTraceSwitch holds an optional
 * LinkTraceFile under a second mutex and forwards events to it while one is set; the free
 * functions name the daily file and read and store the on/off setting.
 */
#include "link/link_trace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "base/file_replace.h"
#include "base/ini_file.h"
#include "base/ole_date.h"
#include "link/modem.h"
#include "link/snap_codec.h"

namespace kelmos {

namespace {

struct NamedCommand {
  int code;
  std::string_view name;
};

// Lookup is a linear search, so order does not matter; codes missing here (for example 21 to 23)
// get "?" from LoggerCommandName.
constexpr std::array<NamedCommand, 24> kCommandNames = {{
    {0, "ML_Restart"},           {1, "ML_Set_Identitat"},     {2, "ML_Get_Identitat"},
    {3, "ML_Set_Station"},       {4, "ML_Get_Station"},       {5, "ML_Set_Messmodul"},
    {6, "ML_Get_Messmodul"},     {7, "ML_Set_Virtuell"},      {8, "ML_Get_Virtuell"},
    {9, "ML_Set_Hauptmodul"},    {10, "ML_Get_Hauptmodul"},   {11, "ML_Set_Niederschlag"},
    {12, "ML_Get_Niederschlag"}, {13, "ML_SetClock"},         {14, "ML_GetClock"},
    {15, "ML_Get_Momentanwert"}, {16, "ML_Get_LastMittelwert"}, {17, "ML_Get_Mittelwert"},
    {18, "ML_Get_Next_Mittelwert"}, {19, "ML_Init_REW"},      {20, "ML_Get_REW"},
    {24, "ML_Get_Critical_Error"}, {204, "ML_Clear_CF"},      {205, "ML_Write_CFG"},
}};
// Named "ML_Reset" by LoggerCommandName before the table is searched, so it needs no table entry.
constexpr int kResetCode = 255;

// AT commands whose arguments are secrets: SIM PIN and PUK, passwords of facility locks,
// and the user name and password of a packet-data connection.
constexpr std::array<std::string_view, 5> kSecretCommands = {"+CPIN", "+CPWD", "+CLCK", "+CGAUTH", "^SGAUTH"};
// The same four stars replace an argument of any length, so the trace does not show how long the
// secret was.
constexpr std::string_view kMask = "****";

// Uppercases byte by byte into a copy of the same length, so a position found in the copy is also
// valid in the original text; the unsigned char cast keeps toupper defined for bytes above 127.
std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return upper;
}

// Masks the argument of every secret command in text: from its "=" to the line's end.
std::string MaskSecretArguments(std::string_view text) {
  // Searching the uppercased copy matches "at+cpin" as well as "AT+CPIN", and its positions are
  // then used to slice the original text.
  const std::string upper = Upper(text);
  std::string masked;
  std::size_t from = 0;
  for (;;) {
    std::size_t hit = std::string::npos;
    // Takes the earliest hit of any of the five commands at or after from; npos is the largest
    // size_t, so min keeps any real hit.
    for (const std::string_view command : kSecretCommands) hit = std::min(hit, upper.find(command, from));
    if (hit == std::string::npos) break;
    const std::size_t equals = upper.find_first_of("=\r\n", hit);
    // No "=" before the next CR or LF means the command has no argument (e.g. "AT+CPIN?\r"): copy
    // up to and including the hit's first character and search again one past it, so the same hit
    // is not found twice.
    if (equals == std::string::npos || upper[equals] != '=') {
      masked.append(text.substr(from, hit + 1 - from));
      from = hit + 1;
      continue;
    }
    // The argument ends at the next CR or LF, or at the end of the text; that line end is kept
    // because from stops on it. Example: "AT+CPIN=1234\r" gives "AT+CPIN=****\r".
    const std::size_t lineEnd = std::min(upper.find_first_of("\r\n", equals), text.size());
    masked.append(text.substr(from, equals + 1 - from));
    masked.append(kMask);
    from = lineEnd;
  }
  masked.append(text.substr(from));
  return masked;
}

std::string CountAndHex(ByteView bytes) { return std::to_string(bytes.size()) + " bytes  " + HexString(bytes); }

// The one-word name of each event; frames are named by their direction.
std::string_view KindWord(LinkEventKind kind) {
  // Each kind has a case; "?" is reached only for a value outside the enum.
  switch (kind) {
    case LinkEventKind::Opened: return "open";
    case LinkEventKind::OpenFailed: return "open failed";
    case LinkEventKind::Closed: return "close";
    case LinkEventKind::FrameSent: return "send";
    case LinkEventKind::FrameReceived: return "recv";
    case LinkEventKind::WakeUp: return "wake-up";
    case LinkEventKind::Skipped: return "skipped";
    case LinkEventKind::TimedOut: return "time-out";
    case LinkEventKind::ReadFailed: return "read failed";
    case LinkEventKind::SendFailed: return "send failed";
    case LinkEventKind::Reconnect: return "reconnect";
    case LinkEventKind::ModemSent: return "modem >";
    case LinkEventKind::ModemReceived: return "modem <";
  }
  return "?";
}

}  // namespace

std::string_view LoggerCommandName(int code) {
  if (code == kResetCode) return "ML_Reset";
  const auto found = std::find_if(kCommandNames.begin(), kCommandNames.end(),
                                  [code](const NamedCommand& c) { return c.code == code; });
  return found == kCommandNames.end() ? "?" : found->name;
}

// Masking must come first: it finds the end of an argument by the raw CR and LF, which
// ModemStatusLine turns into "<CR>" and "<LF>".
std::string MaskedModemLine(std::string_view text) { return ModemStatusLine(MaskSecretArguments(text)); }

std::string LinkTraceFormat::FrameFields(const LinkEvent& event) {
  Bytes buffer(event.bytes.begin(), event.bytes.end());
  SnapFrame frame;
  // Decode_SNAP_Record gets a copy of the bytes; any result other than 1 shows the bytes as a raw
  // count and hex dump.
  if (Decode_SNAP_Record(buffer, frame) != 1) return "not a frame  " + CountAndHex(event.bytes);
  const bool sent = event.kind == LinkEventKind::FrameSent;
  // A request's message starts with its command code; a reply carries none.
  if (sent) lastCommand_ = frame.Data.empty() ? -1 : frame.Data.front();
  // A sent frame shows its Destination and a received one its Source.
  const std::uint16_t station = sent ? frame.Destination : frame.Source;
  // A received frame reuses the command of the last frame sent: after sending code 14, the reply
  // line also shows "14 ML_GetClock". lastCommand_ of -1 (nothing sent yet, or an empty message)
  // shows "-".
  const std::string command =
      lastCommand_ < 0 ? "-" : std::to_string(lastCommand_) + " " + std::string(LoggerCommandName(lastCommand_));
  return "station " + std::to_string(station) + "  ACK " + std::to_string(frame.Ack) + "  command " + command +
         "  " + CountAndHex(event.bytes);
}

// Kind-specific fields follow the time and kind word; trailing blanks are trimmed, so a Closed
// event becomes e.g. "1234 ms  close".
std::string LinkTraceFormat::Line(std::uint32_t ms, const LinkEvent& event) {
  std::string line = std::to_string(ms) + " ms  " + std::string(KindWord(event.kind)) + "  ";
  const std::string code = std::to_string(event.code);
  switch (event.kind) {
    case LinkEventKind::FrameSent:
    case LinkEventKind::FrameReceived: line += FrameFields(event); break;
    case LinkEventKind::WakeUp:
    case LinkEventKind::Skipped: line += CountAndHex(event.bytes); break;
    case LinkEventKind::Opened:
    case LinkEventKind::OpenFailed: line += std::string(event.text) + "  result " + code; break;
    case LinkEventKind::Reconnect:
      // For Reconnect the code is the pause in ms; a reconnect reported with 0 (the immediate
      // reopen) shows no pause.
      line += std::string(event.text) + (event.code > 0 ? "  after a pause of " + code + " ms" : "");
      break;
    // For TimedOut the code is read as seconds.
    case LinkEventKind::TimedOut: line += "no reply within " + code + " s"; break;
    case LinkEventKind::ReadFailed:
    case LinkEventKind::SendFailed: line += "result " + code; break;
    case LinkEventKind::ModemSent:
    case LinkEventKind::ModemReceived: line += MaskedModemLine(event.text); break;
    case LinkEventKind::Closed: break;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// startMs_ is read once here, so every line's ms counts from the trace's construction.
LinkTraceFile::LinkTraceFile(const std::filesystem::path& path, Clock& clock)
    : out_(path, std::ios::binary | std::ios::app), clock_(clock), startMs_(clock.TickMs()) {}

void LinkTraceFile::OnLinkEvent(const LinkEvent& event) noexcept {
  try {
    // The lock keeps lines from concurrent events apart and keeps lastCommand_ in format_ updated
    // by one caller at a time.
    const std::lock_guard lock(mutex_);
    if (!out_.is_open()) return;
    out_ << format_.Line(clock_.TickMs() - startMs_, event) << '\n';
    out_.flush();
  } catch (...) {
    // A trace that cannot be written must not disturb the exchange it describes.
  }
}

bool LinkTraceSwitch::SwitchOn(const std::filesystem::path& path) {
  std::error_code error;
  // A failed create_directories is ignored; whether the file opens decides the result.
  std::filesystem::create_directories(path.parent_path(), error);
  // The file is opened outside the lock; only the swap is locked, and it destroys any earlier
  // file.
  auto file = std::make_unique<LinkTraceFile>(path, clock_);
  if (!file->IsOpen()) return false;
  const std::lock_guard lock(mutex_);
  file_ = std::move(file);
  return true;
}

void LinkTraceSwitch::SwitchOff() {
  const std::lock_guard lock(mutex_);
  // Dropping the file closes it; later events are ignored until SwitchOn.
  file_.reset();
}

bool LinkTraceSwitch::IsOn() const {
  const std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void LinkTraceSwitch::OnLinkEvent(const LinkEvent& event) noexcept {
  // The lock is held during forwarding, so SwitchOff or SwitchOn cannot destroy the file while a
  // line is written.
  const std::lock_guard lock(mutex_);
  if (file_) file_->OnLinkEvent(event);
}

std::filesystem::path DailyTracePath(const std::filesystem::path& dataDir, double now) {
  const CalendarTime t = CalendarFromOle(now);
  // Year padded to 4 digits, month and day to 2, so month 3 and day 5 end the name in "0305".
  const std::string day = ZeroPadded(t.year, 4) + ZeroPadded(t.month, 2) + ZeroPadded(t.day, 2);
  return dataDir / "trace" / ("link-" + day + ".log");
}

bool LinkTraceSetting(const std::filesystem::path& dataDir) {
  // The default "0" covers a missing file or key; only exactly "1" counts as on.
  return INI_Read(dataDir / kLinkTraceSettingsFile, "Trace", "Link", "0") == "1";
}

bool StoreLinkTraceSetting(const std::filesystem::path& dataDir, bool on) {
  // The whole file is written anew with CRLF line ends, so any other content in it is dropped.
  const std::string content = std::string("[Trace]\r\nLink=") + (on ? "1" : "0") + "\r\n";
  return ReplaceFile(dataDir / kLinkTraceSettingsFile, ToBytes(content));
}

}  // namespace kelmos
