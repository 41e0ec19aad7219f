#pragma once
// The two read-only modes of seqprune. Both print: results on stdout, errors
// on stderr.
#include <string>
#include <vector>

// Prints the file's size and counts, then one line per collection: its index,
// name, the size of its image block (0 for a collection without frames or
// with an offset past the file) and the sequences drawing from it. A file
// that cannot be read or parsed prints "seqprune: <path>: <error>" and
// returns false.
bool reportSprite(const std::string& path);

// Repacks and trims each file (to the sequence names most sprites have, with
// unreferenced collections dropped) and verifies both results, then prints
// the totals of the trims. Returns the exit code: 1 when any file failed.
int selfTest(const std::vector<std::string>& paths);
