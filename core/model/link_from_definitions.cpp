#include "model/link_from_definitions.h"

#include <array>
#include <functional>

#include "base/cp1252.h"

namespace kelmos {

namespace {

// Widths of the link record's text fields.
constexpr std::size_t kModemCommandWidth = 32;
constexpr std::size_t kPhoneWidth = 24;
constexpr std::size_t kHostNameWidth = 56;

// A trimmed text cut to `width` characters and padded with blanks to that width. The cut
// counts Windows-1252 characters, as the field the value came from does.
std::string FitText(const std::string& trimmed, std::size_t width) {
  Bytes encoded = Utf8ToCp1252(trimmed);
  encoded.resize(width, ' ');
  return Cp1252ToUtf8(ByteView(encoded));
}

// Runs one step of the mapping; a fault is logged and the next step follows.
void Step(const DebugOutput& debug, const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    debug.RuntimeError(std::current_exception(), "InitMLKommunikationsStruktur");
  }
}

}  // namespace

int BaudOfIndex(int index) {
  static constexpr std::array<int, 3> kBaud = {9600, 19200, 38400};
  // The editor stores only 0..2; any other index falls back to the editor's default, 19200.
  if (index < 0 || index > 2) return kBaud[1];
  return kBaud[static_cast<std::size_t>(index)];
}

namespace {

void FillLinkSettings(const DebugOutput& debug, CommSettings& cs, const StationRecord& st,
                      const ModemRecord& modem) {
  Step(debug, [&] { cs.Port = st.PcPort(); });
  Step(debug, [&] { cs.Baud = BaudOfIndex(st.PcBaud()); });
  Step(debug, [&] {
    cs.DataBits = 8;
    cs.FrameA = 1;
    cs.FrameB = 1;
  });
  Step(debug, [&] { cs.Handshake = st.PcHandshake(); });
  // The station stores the list position p of its time-out list ("p + 1 sec"); the link
  // waits p seconds, as the program always has.
  Step(debug, [&] { cs.TimeoutSeconds = st.TimeoutIndex(); });
  Step(debug, [&] { cs.IsModem = st.ConnectionKind() == 1 ? 1 : 0; });
  Step(debug, [&] { cs.IsGsm = modem.Name().find("GSM") != std::string::npos ? 1 : 0; });
  for (int n = ModemRecord::kInitStrings.first; n <= ModemRecord::kInitStrings.Last(); ++n) {
    Step(debug, [&] {
      cs.ModemInit[static_cast<std::size_t>(n - 1)] = FitText(modem.InitStrings(n), kModemCommandWidth);
    });
  }
  Step(debug, [&] { cs.DialPrefix = FitText(modem.DialPrefix(), kModemCommandWidth); });
  Step(debug, [&] { cs.Phone = FitText(st.ModemPhone(), kPhoneWidth); });
  Step(debug, [&] { cs.CommandPause = modem.CommandPause(); });
  Step(debug, [&] { cs.MaxConnectTime = st.MaxConnectTime(); });
  Step(debug, [&] { cs.DialPause = modem.DialPause(); });
  Step(debug, [&] { cs.MaxRedial = st.MaxRedial(); });
  // The number the logger has now, not the one still to be sent to it.
  Step(debug, [&] { cs.StationAddress = st.ConfiguredStationNumber(); });
  Step(debug, [&] { cs.MaxErrors = st.MaxErrors(); });
  // A mains-powered logger never sleeps; every other mode needs waking.
  Step(debug, [&] { cs.WakeUp = st.OperatingMode() == 0 ? 0 : 1; });
  Step(debug, [&] { cs.HostName = FitText(st.HostName(), kHostNameWidth); });
  Step(debug, [&] { cs.HostPort = st.HostPort(); });
}

}  // namespace

void InitMLKommunikationsStruktur(const Runtime& rt, CommSettings& cs, const StationRecord& station,
                                  const ModemRecord& modem) {
  FillLinkSettings(rt.debug, cs, station, modem);
}

void InitMLKommunikationsStruktur(CommSettings& cs, const StationRecord& station, const ModemRecord& modem) {
  const DebugOutput standardError;
  FillLinkSettings(standardError, cs, station, modem);
}

}  // namespace kelmos
