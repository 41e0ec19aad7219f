#pragma once
// The command line of kestrune: one table of its 110 option names drives
// both the parser and the usage text.
#include <string>
#include <vector>

#include "app/appstate.h"

struct ParseResult {
    bool proceed = true;   // false: the run ends now with exitCode
    int exitCode = 0;
    std::string message;   // what to print on stderr when the run ends now (may be empty)
    AppState state;
};

// Parses argv (args[0] is the program) into an AppState. It never exits the
// process: `--help` and every error come back as proceed == false with the
// text to print and the exit code (0 for help, 2 for a bad command line).
ParseResult parseCommandLine(const std::vector<std::string>& args);

// The usage text, ending in a newline.
std::string usageText();

// Every option name, in table order.
std::vector<std::string> optionNames();

enum class OptionArgument { None, Required, Optional };
// What the named option takes; None also for names that are not options.
OptionArgument optionArgument(const std::string& name);

// Whether the command line names something to run: a mission, a campaign or
// one of the dumps that need only the data.
bool namesARunMode(const AppState& s);
