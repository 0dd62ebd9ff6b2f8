/*
 * Connects the two modem dialogs to the record store and the serial link. Records are looked up by
 * the key of their trimmed name. LoadModemOrDefaults and ShowModemForm fill the form, and
 * CollectModemForm and SaveModem write it back. For the initialisation, ModemInitSettings builds
 * the link settings that RunModemInit opens, sends on and closes. RunModemInit and
 * ModemInitCloseRequest share rt.flags: LinkBusy is set while a run holds the port, and
 * CancelRequested is how a close request stops it.
 */
#include "shell/modem_dialogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/message_box.h"
#include "base/timing.h"
#include "link/link.h"
#include "store/definition_lists.h"
#include "store/record_store_client.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

// Language sections the message texts are looked up in; the German texts passed along are the
// fallbacks.
constexpr std::string_view kSection = "MLMODEM";
constexpr std::string_view kInitSection = "MLMODEMINIT";
constexpr char kCr = '\r';
// CollectAnswer reads at most this many bytes per pass and polls every kPollMs milliseconds.
constexpr int kAnswerBufferSize = 1024;
constexpr int kPollMs = 10;

// The store key of a name: its text at the full width of the name field.
std::string ModemKey(std::string_view name) {
  ModemRecord probe;
  probe.SetName(name);
  return ToText(probe.Key());
}

// Reads the record whose key equals key into into.bytes and returns the store status; callers
// treat anything but kStoreOk as "not stored".
int GetModem(RecordStore& store, ModemRecord& into, const std::string& key) {
  int status = 0;
  TDS_Modem(store, kOpGetEqual, into.bytes, key, status);
  return status;
}

// The numeric value of a pause field: its leading digits, 0 when there are none.
int PauseValue(std::string_view text) {
  // std::from_chars stops at the first non-digit and leaves value untouched when nothing parses or
  // the number overflows int, so " 12x" gives 12 and "x" gives 0; a leading minus is accepted, so
  // "-3" gives -3.
  const std::string trimmed = TrimBlanks(text);
  int value = 0;
  std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  return value;
}

// Folds byte by byte with std::tolower; the unsigned char cast keeps bytes above 127 from being
// passed as negative values.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return out;
}

// Collects what the modem answers until the time-out or a Cancel.
std::string CollectAnswer(const Runtime& rt, CommSettings& settings) {
  std::string answer;
  TimeoutTimer timer;
  TimerStart(rt, timer, settings.TimeoutSeconds);
  // Never ends early on a complete answer, so every command costs the full time-out
  // (kModemInitAnswerSeconds) unless cancelled; without a serial port it only waits.
  for (;;) {
    if (settings.serial) {
      const int waiting = settings.serial->BytesWaiting();
      if (waiting > 0) {
        Bytes buffer(kAnswerBufferSize);
        const int got = settings.serial->Read(buffer.data(), std::min(waiting, kAnswerBufferSize));
        if (got > 0) answer.append(buffer.begin(), buffer.begin() + got);
      }
    }
    // Checked after the read, so bytes that arrived during the last pause are still returned.
    if (TimerExpired(rt, timer) || rt.Cancelled()) return answer;
    PauseFor(rt, kPollMs, CancelWatch::No);
  }
}

}  // namespace

ModemForm ShowModemForm(const ModemRecord& modem) {
  ModemForm form;
  // The record numbers its command strings 1 to 5; the form array is indexed 0 to 4.
  for (int n = 1; n <= 5; ++n) form.initStrings[static_cast<std::size_t>(n - 1)] = modem.InitStrings(n);
  form.dialPrefix = modem.DialPrefix();
  form.commandPause = std::to_string(modem.CommandPause());
  form.dialPause = std::to_string(modem.DialPause());
  return form;
}

void CollectModemForm(const ModemForm& form, ModemRecord& modem) {
  for (int n = 1; n <= 5; ++n) modem.SetInitStrings(n, form.initStrings[static_cast<std::size_t>(n - 1)]);
  modem.SetDialPrefix(form.dialPrefix);
  modem.SetCommandPause(PauseValue(form.commandPause));
  modem.SetDialPause(PauseValue(form.dialPause));
}

ModemRecord LoadModemOrDefaults(RecordStore& store, std::string_view name) {
  ModemRecord modem;
  // Any store status other than kStoreOk, not only "not found", yields the defaults of a new
  // modem.
  if (GetModem(store, modem, ModemKey(TrimBlanks(name))) != kStoreOk) Init_Modem(modem);
  return modem;
}

std::vector<std::string> ModemNames(RecordStore& store) {
  std::vector<std::string> names;
  int count = 0;
  LoadModemArray(store, names, count);
  // The list is cut or padded with empty names to the count the store reports, and a negative
  // count gives an empty list.
  names.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (std::string& name : names) name = Cp1252ToUtf8(std::string_view(name));
  return names;
}

int ModemNamePosition(const std::vector<std::string>& names, std::string_view name) {
  const std::string wanted = Lower(TrimBlanks(name));
  // A blank name matches nothing, not even a blank list entry; among duplicates the first position
  // wins.
  if (wanted.empty()) return -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (Lower(TrimBlanks(names[i])) == wanted) return static_cast<int>(i);
  }
  return -1;
}

ModemSaveOutcome SaveModem(const Runtime& rt, const Language& language, RecordStore& store,
                           ModemRecord& current, bool newMode, std::string_view name, const ModemForm& form) {
  const std::string trimmed = TrimBlanks(name);
  // Nothing is stored for a blank name; focusName repeats newMode, so in new mode the name field
  // gets the focus again.
  if (trimmed.empty()) return {0, newMode};
  const std::string key = ModemKey(trimmed);
  ModemRecord probe;
  // In new mode an existing key is refused before anything changes.
  if (newMode && GetModem(store, probe, key) == kStoreOk) {
    ShowStop(rt.ui, language.Message(kSection, "msgText_1", "Ein Modem mit diesem Namen existiert bereits!"));
    return {0, true};
  }
  ModemRecord record = current;
  record.SetName(trimmed);
  CollectModemForm(form, record);
  // current takes the edited record before the store is asked, so the dialog keeps the edits even
  // when storing fails.
  current = record;
  // A second lookup picks update or insert: in list mode, a list text naming no stored modem is
  // inserted as a new record.
  const int op = GetModem(store, probe, key) == kStoreOk ? kOpUpdate : kOpInsert;
  int status = 0;
  TDS_Modem(store, op, record.bytes, key, status);
  if (status != kStoreOk) {
    ShowStop(rt.ui, language.Message(kSection, "msgText_3", "Datensatz konnte nicht gespeichert werden!"));
  }
  // The result is 1 even after a store failure, because the record was handed over.
  return {1, false};
}

bool DeleteModem(const Runtime& rt, const Language& language, RecordStore& store, std::string_view name) {
  // The question comes before the name check, so a blank name is asked about and then returns
  // false.
  const MsgAnswer answer = ShowBox(rt.ui, language.Message(kSection, "msgText_2", "Wollen Sie das Modem wirklich löschen?"),
                                   MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes);
  if (answer != MsgAnswer::Yes) return false;
  const std::string trimmed = TrimBlanks(name);
  if (trimmed.empty()) return false;
  const std::string key = ModemKey(trimmed);
  ModemRecord stored;
  if (GetModem(store, stored, key) == kStoreOk) {
    int status = 0;
    TDS_Modem(store, kOpDelete, stored.bytes, key, status);
  }
  // True whether or not a record with that key was found, so the dialog reloads in both cases.
  return true;
}

CommSettings ModemInitSettings(const ModemRecord& modem, const PortList& ports, int portPosition,
                               int baudPosition) {
  CommSettings cs;
  // PortCount is at most 256, so the clamped index stays inside the 257-entry table; position 0 is
  // the TCP entry.
  const auto at = static_cast<std::size_t>(std::clamp(portPosition, 0, ports.PortCount));
  cs.Port = ports.PortTable[at].number;
  cs.DevicePath = ports.PortTable[at].device;
  // Positions outside 0..2 are clamped, e.g. 5 becomes 2 (38400) and -1 becomes 0 (9600).
  cs.Baud = kModemInitBauds[static_cast<std::size_t>(std::clamp(baudPosition, 0, 2))];
  cs.DataBits = 8;
  cs.FrameA = 1;
  cs.FrameB = 1;
  cs.Handshake = 0;
  cs.TimeoutSeconds = kModemInitAnswerSeconds;
  cs.IsModem = 1;
  // Case-sensitive test on the stored name: "GSM" sets it, "gsm" does not.
  cs.IsGsm = modem.Name().find("GSM") != std::string::npos ? 1 : 0;
  // The settings keep 32 characters of each command, while RunModemInit sends the record's full
  // text.
  for (int n = 1; n <= 5; ++n) cs.ModemInit[static_cast<std::size_t>(n - 1)] = modem.InitStrings(n).substr(0, 32);
  cs.DialPrefix = modem.DialPrefix().substr(0, 32);
  cs.CommandPause = modem.CommandPause();
  cs.DialPause = modem.DialPause();
  cs.MaxConnectTime = 60;
  cs.MaxRedial = 1;
  cs.MaxErrors = 3;
  cs.StationAddress = 0;
  cs.WakeUp = 0;
  return cs;
}

bool RunModemInit(const Runtime& rt, const Language& language, const ModemRecord& modem,
                  CommSettings& settings, const ModemInitView& view) {
  const std::string question = language.Message(
      kInitSection, "msgText_1",
      "Schließen Sie das zu initialisierende Modem an den ausgewählten COM-Port an.\r\nWollen Sie fortfahren?");
  if (ShowBox(rt.ui, question, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes) return false;
  // OpenComPort reports success by returning the opened port number; any other value counts as
  // failure.
  if (OpenComPort(rt, settings) != settings.Port) {
    ShowStop(rt.ui, PortFailureText(rt, language, settings));
    return false;
  }
  // Marks the run as busy and clears any old cancel request before sending, so
  // ModemInitCloseRequest can only stop this run.
  rt.flags.LinkBusy = true;
  rt.flags.CancelRequested = false;
  for (int n = 1; n <= 5; ++n) {
    const std::string command = modem.InitStrings(n);
    if (!command.empty()) {
      view.command(command);
      COMPrint_Modem(rt, settings, ToBytes(command + kCr));
      view.answer(CollectAnswer(rt, settings));
    }
    // The pause follows empty slots too, so five empty commands still take about five seconds.
    PauseFor(rt, kModemInitCommandPauseMs, CancelWatch::No);
  }
  CloseComPort(rt, settings);
  rt.flags.LinkBusy = false;
  // Both flags are cleared after the port is closed, so a close request during the run leaves no
  // stale cancel for the next run.
  rt.flags.CancelRequested = false;
  view.command("");
  view.answer(language.LangText(kInitSection, "msgText_2", "Fertig!"));
  return true;
}

bool ModemInitCloseRequest(const Runtime& rt) {
  // While a run is busy the close is refused and only a cancel is requested; the dialog closes on
  // the next request after the run ends.
  if (!rt.flags.LinkBusy) return true;
  rt.flags.CancelRequested = true;
  return false;
}

}  // namespace kelmos
