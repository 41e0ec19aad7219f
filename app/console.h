#pragma once
// Where the program's text goes. kestrune is a windowed program that still
// prints when started from a terminal; started from a desktop it writes a log
// and shows the log's tail when a run fails.
#include <string>

// On Linux a process "has a console" when its stderr is a terminal, a pipe or
// a regular file: then its output already goes somewhere the user can read.
bool hasConsole();

// Without a console: creates the log's folder, truncates the log and sends
// stdout and stderr there (append mode). If that fails both streams stay as
// they were. With a console nothing happens.
void openLog(const std::string& logPath);

// "Ashmarch CE stopped with an error.\n\n" + the log's last 12 lines (CR
// removed, each followed by "\n") + "\nThe whole log is in kestrune.log, next
// to the saves folder.". The middle is empty when a console is attached, as
// the log was never written then and would only be stale.
std::string fatalErrorText(const std::string& logPath, bool console);

// Flushes both streams, prints the fatal text (and "\n") to stderr and shows
// it in an error box. `console` is hasConsole() as it was before openLog.
void showFatalError(const std::string& logPath, bool console);
