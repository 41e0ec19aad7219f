#pragma once
// Whole core folders and desktop stand-ins, for tests of the start-up.

#include <string>
#include <utility>
#include <vector>

#include "kit/tree.h"

namespace kit {

struct ArchiveSpec {
  std::string name;  // file name inside the core folder, e.g. "data.mgt"
  std::vector<std::pair<std::string, std::string>> members;  // name, contents (deflated)
};

// Writes `folder` with the given archives and loose files. False on an I/O error.
bool makeCore(const std::string& folder, const std::vector<ArchiveSpec>& archives,
              const std::vector<TreeEntry>& looseFiles);

// Writes an executable `program` into `folder` that stands in for a desktop
// folder picker: it records its arguments, NUL-separated, in `argsLog`,
// prints `answer` exactly (no newline added) and exits with `exitCode`. The
// answer is kept in a file beside the script, so no character of it is ever
// seen by a shell.
bool writeFakePicker(const std::string& folder, const std::string& program, const std::string& answer,
                     int exitCode, const std::string& argsLog);

}  // namespace kit
