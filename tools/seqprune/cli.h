#pragma once
// The seqprune command line:
//   seqprune --keep <manifest> [--drop-unreferenced] <in.spr> <out.spr>   trim
//   seqprune <in.spr> <out.spr>                                           repack
//   seqprune --report <file.spr>...
//   seqprune --selftest <file.spr>...
//   seqprune --help | -h
// Options and operands come in any order. "--keep" takes the next argument
// as the manifest when there is one; given last it is an operand. "--report"
// wins over "--selftest". Exit codes: 0 success, 1 a file could not be read,
// trimmed, verified or written, 2 a wrong command line.
#include <string>
#include <vector>

struct SeqpruneOptions {
    bool help = false;
    std::string unknown; // the first unknown option; parsing stops there
    bool report = false;
    bool selftest = false;
    bool dropUnreferenced = false;
    std::string manifest; // empty: keep every sequence
    std::vector<std::string> operands;
};

// `args` without the program's name. Parsing stops at "--help" or "-h" and at
// an unknown argument beginning with "-".
SeqpruneOptions parseSeqpruneOptions(const std::vector<std::string>& args);

// Runs one command line (without the program's name) and returns its exit
// code. Trim mode writes its output only after it has verified, and then
// atomically.
int seqpruneMain(const std::vector<std::string>& args);
