/*
 * Builds a core folder by writing the loose files first, then one zip archive per ArchiveSpec with
 * every member deflated, stopping at the first failure. writeFakePicker writes a shell script and
 * its answer file, then marks the script executable.
 */
#include "kit/core.h"

#include <fstream>
#include <sys/stat.h>

#include "kit/zip_writer.h"

namespace kit {

namespace {

std::vector<uint8_t> bytesOfText(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Single quotes protect everything but a single quote itself.
std::string shellQuote(const std::string& s) {
  std::string q = "'";
  // Each embedded quote closes the quoted run, adds an escaped quote and reopens the run, so it's
  // becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool makeCore(const std::string& folder, const std::vector<ArchiveSpec>& archives,
              const std::vector<TreeEntry>& looseFiles) {
  if (!writeTree(folder, looseFiles)) return false;
  for (const ArchiveSpec& a : archives) {
    ZipWriter zip;
    for (const auto& [name, data] : a.members) zip.addDeflated(name, bytesOfText(data));
    if (!zip.write(folder + "/" + a.name)) return false;
  }
  return true;
}

bool writeFakePicker(const std::string& folder, const std::string& program, const std::string& answer,
                     int exitCode, const std::string& argsLog) {
  std::string answerFile = folder + "/" + program + ".answer";
  std::string script = "#!/bin/sh\n"
                       "printf '%s\\0' \"$@\" > " + shellQuote(argsLog) + "\n"
                       "/bin/cat " + shellQuote(answerFile) + "\n"
                       "exit " + std::to_string(exitCode) + "\n";
  if (!writeTree(folder, {{.path = program + ".answer", .data = bytesOfText(answer)},
                          {.path = program, .data = bytesOfText(script)}}))
    return false;
  // The script can only run after this mode change, so a failed chmod counts as failure even
  // though both files were written.
  return chmod((folder + "/" + program).c_str(), 0755) == 0;
}

}  // namespace kit
