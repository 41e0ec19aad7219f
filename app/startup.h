#pragma once
// The start-up sequence of kestrune: parse the command line, mount the data,
// run the dumps that need only the data, read mgt.cfg, open the mixer, load
// the mission or start the campaign, open the window, run the main loop and
// write what was asked for at the end. Returns the process exit code: 0 done,
// 1 a requested operation failed, 2 a bad command line.
#include <string>
#include <vector>

int runGame(const std::vector<std::string>& args);

// The program entry: real arguments go to runGame; with none (or only a
// desktop launcher's "-psn_..." argument) the game folder is found or asked
// for and the campaign starts, with a log and a fatal-error box.
int kestruneMain(const std::vector<std::string>& args);
