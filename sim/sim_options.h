/*
 * Declares the simulator's settings, the parse result and the two texts shown to the user.
 * ParseSimOptions starts from the defaults set here and changes only the fields whose options
 * appear.
 */
#pragma once
// The command line of kelmos-sim (kSimHelp lists every option).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fault_plan.h"

namespace kelmos::sim {

// When an option is absent, its default here holds: station 1, name KELMOS-SIM, no clock offset,
// no reply delay and no pacing.
struct SimOptions {
  // Empty means no TCP door; the parser refuses a run with neither this nor pty unless help or
  // writeCard is set.
  std::optional<std::uint16_t> tcpPort;  // 0: an ephemeral port
  bool pty = false;
  std::uint16_t station = 1;
  std::string name = "KELMOS-SIM";
  // Parsed as a double, and only finite values are accepted.
  double clockOffsetSeconds = 0.0;
  std::uint32_t replyDelayMs = 0;
  // The parser accepts only 300..4000000, so 0 arises only from this default.
  std::uint32_t baud = 0;                     // 0: replies leave unpaced
  std::string stateFile;                      // empty: no state file
  std::string logFile;                        // empty: no command log
  // The count options require at least 1; a field left at its default stays as FaultPlan sets it.
  FaultPlan faults;
  bool noCard = false;
  bool live = false;                          // measured data as of the logger's clock
  // Set only by --critical-error, whose parser accepts 0..255; empty leaves the state file's
  // value.
  std::optional<std::uint8_t> criticalError;  // overrides the state file when given
  std::string writeCard;                      // non-empty: write the card image there and end
  bool help = false;
};

// Exactly one side is set: options with an empty error on success, or no options and a non-empty
// error text.
struct ParsedOptions {
  std::optional<SimOptions> options;  // empty on an error
  std::string error;                  // what was wrong, for standard error
};

ParsedOptions ParseSimOptions(const std::vector<std::string>& args);

// Two forms of use: serving through a door, or --write-card, which writes the card and ends.
inline constexpr const char* kSimUsage =
    "usage: kelmos-sim [--tcp PORT] [--pty] [--station N] [--name NAME] [--clock-offset SECONDS]\n"
    "                  [--reply-delay MS] [--baud N] [--state FILE] [--log FILE] [--no-card] [--critical-error N]\n"
    "                  [--live] [--drop-every N] [--nak-every N] [--corrupt-every N] [--close-after N] [--help]\n"
    "       kelmos-sim --write-card DIR [--state FILE] [--station N] [--name NAME] [--live]";

// The checks in ParseSimOptions go with this text: --critical-error takes 0..255, --station and
// --tcp take 0..65535, fault counts take at least 1 and --baud takes 300..4000000.
inline constexpr const char* kSimHelp =
    "A KELMOS logger on a loopback TCP port (as a serial port server) and/or a pseudo-terminal.\n"
    "Prints \"tcp 127.0.0.1:PORT\" and/or \"pty /dev/pts/N\" when ready; ends on SIGTERM or SIGINT.\n"
    "\n"
    "  --tcp PORT            listen on 127.0.0.1:PORT (0: any free port)\n"
    "  --pty                 open a pseudo-terminal as a serial line\n"
    "  --station N           factory station number (default 1)\n"
    "  --name NAME           factory station name (default KELMOS-SIM)\n"
    "  --clock-offset S      logger clock = PC clock + S seconds\n"
    "  --reply-delay MS      send every reply MS milliseconds late\n"
    "  --baud N              send replies no faster than a serial line of N baud (10 bits a byte)\n"
    "  --state FILE          load the logger's state from FILE (created when missing) and save it\n"
    "                        after every change; a malformed file is refused (exit 2)\n"
    "  --log FILE            append one line per received command: code=N message=HEX\n"
    "  --no-card             no CompactFlash card: CLEAR_CF and WRITE_CFG are refused (ACK 3)\n"
    "  --critical-error N    report critical error N (1..255; 0 none) to command 24\n"
    "                        (both for this run only: the state file keeps its own values)\n"
    "  --live                keep measuring as the clock runs: mean values of the last 7 days up to\n"
    "                        the last ended interval, the events of the last 3 months that have\n"
    "                        happened, instantaneous values that change (state file keys win)\n"
    "  --nak-every N         answer every Nth command with ACK 3 and do nothing\n"
    "  --drop-every N        carry out every Nth command but send no reply\n"
    "  --corrupt-every N     carry out every Nth command and reply with a wrong check byte\n"
    "  --close-after N       close each TCP connection after N replies\n"
    "  --write-card DIR      write the logger's CompactFlash card (DIR/KELMOS: KELMOS.CFG, YYYYMM.KMH,\n"
    "                        YYYYMM.REW) from its state, print \"card DIR\" and end; serves nothing\n"
    "  --help                this text\n";

}  // namespace kelmos::sim
