/*
 * Decides where stdout and stderr go and builds the fatal-error report: openLog redirects both
 * streams to a log file only when hasConsole finds no readable destination, and showFatalError
 * later reads that log's tail into a message box, so the console flag must be taken before openLog
 * runs.
 */
#include "app/console.h"

#include <SDL.h>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

bool hasConsole()
{
    struct stat st;
    if (fstat(STDERR_FILENO, &st) != 0)
        return false;
    return isatty(STDERR_FILENO) || S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode);
}

void openLog(const std::string& logPath)
{
    if (hasConsole())
        return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(logPath).parent_path(), ec);
    int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // Flushing first keeps text buffered for the old destination out of the log.
    std::fflush(stdout);
    std::fflush(stderr);
    // stderr follows only when stdout was redirected; the original descriptor is then closed, as
    // the two duplicates keep the file open.
    if (dup2(fd, STDOUT_FILENO) >= 0)
        dup2(fd, STDERR_FILENO);
    close(fd);
}

std::string fatalErrorText(const std::string& logPath, bool console)
{
    std::string middle;
    if (!console) {
        std::ifstream log(logPath, std::ios::binary);
        std::deque<std::string> tail;
        std::string line;
        while (std::getline(log, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            tail.push_back(line);
            // Only a rolling window of the last 12 lines is held, so a long log is read once
            // without being kept whole.
            if (tail.size() > 12)
                tail.pop_front();
        }
        for (const std::string& l : tail)
            middle += l + "\n";
    }
    return "Ashmarch CE stopped with an error.\n\n" + middle +
           "\nThe whole log is in kestrune.log, next to the saves folder.";
}

void showFatalError(const std::string& logPath, bool console)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::string text = fatalErrorText(logPath, console);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ashmarch CE", text.c_str(), nullptr);
}
