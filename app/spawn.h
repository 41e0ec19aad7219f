#pragma once
// Starting a helper program (the desktop's folder picker) without a shell:
// the arguments travel as a vector, so nothing in them is ever interpreted.
#include <string>
#include <vector>

struct SpawnResult {
    bool started = false;
    int exitCode = -1; // exit status, or -1 when killed by a signal
    std::string out;   // what it printed on stdout
};

// Looks `argv[0]` up on PATH when it has no "/".
SpawnResult spawnAndCapture(const std::vector<std::string>& argv);

// The full path of `program` on PATH, or empty.
std::string findOnPath(const std::string& program);
