#pragma once
// Dialling a station through a dial-up or GSM modem on demand, with the status lines
// of the modem status window shown through the front end.
#include <string>

#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

// Result codes of the two low-level modem operations.
enum ModemResult : int {
  kModemDone = 0,
  kModemWriteFailed = 1021,
  kModemNoTerminator = 1022,
  kModemCancelled = 1996,
};

void ModemAnwahl(const Runtime& rt, CommSettings& cs, int& connected);
void Anruf(const Runtime& rt, CommSettings& cs, int& connected);
void ModemInitialisierung(const Runtime& rt, CommSettings& cs, int& error);
void ModemDial(const Runtime& rt, CommSettings& cs, int& error);
int GetConnect(const Runtime& rt, CommSettings& cs);
void RedialCountdown(const Runtime& rt, CommSettings& cs);
int V24ModemSenden(const Runtime& rt, CommSettings& cs, const std::string& text);
int V24ModemEmpfang(const Runtime& rt, CommSettings& cs, std::string& reply, const std::string& terminator,
                    int seconds);

// A text as the status line shows it: CR as "<CR>", LF as "<LF>".
std::string ModemStatusLine(const std::string& text);

}  // namespace kelmos
