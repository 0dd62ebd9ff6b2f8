#pragma once
// The command line as CLI11 sees it: the program with the options of every command, and
// the tree of commands, each with its own options and operands.
#include <map>
#include <string>
#include <vector>

#include <CLI/App.hpp>

#include "options.h"

namespace kelmos::cli {

// How a command takes the link options.
enum class LinkUse {
  None,          // the command never talks to a logger: link options are wrong usage
  All,           // every link option
  AllButSerial,  // identity set: its own --serial is the serial number
  Station,       // the station definition's link: --tcp and --serial are refused when it runs
  TraceOnly,     // the links of the station definitions: only --trace applies
};

struct CommandInfo {
  CommandGroup group;
  LinkUse link;
};

// The commands that run something, by their place in the tree.
using CommandTable = std::map<const CLI::App*, CommandInfo>;

// The link options (--tcp, --serial, --baud, ...) on the program or on one command.
void AddLinkOptions(CLI::App& app, CliOptions& options, LinkUse use);

// Adds every command. The operands of the chosen command are appended to `operands`.
void AddCommands(CLI::App& app, CliOptions& options, std::vector<std::string>& operands, CommandTable& commands);

}  // namespace kelmos::cli
