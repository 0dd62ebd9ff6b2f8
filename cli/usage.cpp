/*
 * The text printed for --help: the commands, the general and link options with their defaults, and
 * the exit codes.
 */
#include "usage.h"

namespace kelmos::cli {

// The adjacent literals join at compile time into one string. Each line ends with a newline,
// including the last, so the text can be written as it stands.
const char* const kUsageText =
    "Usage: kelmos [OPTIONS] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  clock get                          print the logger clock (YYYY-MM-DD HH:MM:SS)\n"
    "  clock set [YYYY-MM-DD HH:MM:SS]    set the logger clock (default: now), verified by read-back\n"
    "  station-number                     print the number of the connected logger\n"
    "\n"
    "Options:\n"
    "  -d, --data-dir DIR   work in DIR (created when missing)\n"
    "  -h, --help           show this text\n"
    "\n"
    "Link options:\n"
    "  --tcp HOST:PORT      TCP serial port server\n"
    "  --serial DEVICE      serial device path, or COMn from the port map KELMOS.PORTS\n"
    "  --baud N             9600, 19200 (default) or 38400\n"
    "  --rtscts             RTS/CTS handshake\n"
    "  --address N          station address (default 0: any logger)\n"
    "  --timeout S          reply time-out in seconds (default 10)\n"
    "  --retries N          repetitions of a failed command (default 3)\n"
    "  --no-wake            do not send wake-up bytes\n"
    "\n"
    "Exit codes: 0 done, 1 the logger refused or did not answer, 2 wrong usage,\n"
    "3 the link could not be opened, 130 cancelled.\n";

}  // namespace kelmos::cli
