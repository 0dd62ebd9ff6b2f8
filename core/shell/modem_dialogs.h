#pragma once
// The modem definitions dialog (MLMODEM) and the modem initialisation dialog
// (MLMODEMINIT). The store and link rules of their buttons are here; the windows only
// turn their controls into the arguments and show what comes back.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/language.h"
#include "base/runtime.h"
#include "link/comm_settings.h"
#include "model/modem_record.h"
#include "shell/port_list.h"

namespace kelmos {

struct RecordStore;

inline constexpr int kModemDialogHelpContext = 1500;
inline constexpr int kModemInitHelpContext = 1510;
inline constexpr int kModemTextLength = 40;   // name, commands and dial command
inline constexpr int kModemPauseLength = 2;   // digits of either pause

// What the form shows of a modem definition.
struct ModemForm {
  std::array<std::string, 5> initStrings{};
  std::string dialPrefix;
  std::string commandPause;
  std::string dialPause;
};

// The three flags of MLMODEM; all clear when the dialog opens.
struct ModemDialogFlags {
  bool newMode = false;      // a new definition's name is typed
  bool listFilling = false;  // the program fills or selects the name list
  bool saveBusy = false;     // "Neu", "Speichern" or "Löschen" runs
};

// Texts trimmed, pauses as decimal numbers.
ModemForm ShowModemForm(const ModemRecord& modem);
// The texts as typed (blank padded or cut to their width), the pauses as the numeric
// value of their text (0 when empty). The name is left alone.
void CollectModemForm(const ModemForm& form, ModemRecord& modem);

// The stored definition of that name (trimmed), or the defaults of a new modem.
ModemRecord LoadModemOrDefaults(RecordStore& store, std::string_view name);

// The names of the modem file in key order, in UTF-8.
std::vector<std::string> ModemNames(RecordStore& store);
// List position of the name (trimmed, letter case ignored); -1 when it is not there.
int ModemNamePosition(const std::vector<std::string>& names, std::string_view name);

struct ModemSaveOutcome {
  int result = 0;            // 1 when a record was handed to the store
  bool focusName = false;    // the name field of new mode wants the focus
};

// "Speichern": name is the name field in new mode, the list text otherwise. The record
// becomes current.modem before it is stored, whatever the store answers.
ModemSaveOutcome SaveModem(const Runtime& rt, const Language& language, RecordStore& store,
                           ModemRecord& current, bool newMode, std::string_view name, const ModemForm& form);

// "Löschen" in list mode: asks, then deletes the stored definition of that name. True when
// the dialog is to reload its list without selection and show the defaults.
bool DeleteModem(const Runtime& rt, const Language& language, RecordStore& store, std::string_view name);

// MLMODEMINIT: the speeds of "Baud:" and the one chosen when it opens.
inline constexpr std::array<int, 3> kModemInitBauds = {9600, 19200, 38400};
inline constexpr int kModemInitDefaultBaud = 1;
inline constexpr int kModemInitAnswerSeconds = 5;
inline constexpr int kModemInitCommandPauseMs = 1000;

// The link of the initialisation on the chosen port and speed (list positions) for the
// current modem definition.
CommSettings ModemInitSettings(const ModemRecord& modem, const PortList& ports, int portPosition,
                               int baudPosition);

// Where the initialisation shows its progress.
struct ModemInitView {
  std::function<void(const std::string&)> command;  // "Befehl:"
  std::function<void(const std::string&)> answer;   // "Antwort:"
};

// "Initialiseren": asks, opens the port, sends the five commands with CR and shows each
// answer, closes, shows "Fertig!". False when it stopped before the port was open.
bool RunModemInit(const Runtime& rt, const Language& language, const ModemRecord& modem,
                  CommSettings& settings, const ModemInitView& view);

// "Schließen" of MLMODEMINIT: true when the dialog may close; during a run it only asks
// the run to stop.
bool ModemInitCloseRequest(const Runtime& rt);

}  // namespace kelmos
