#pragma once
// Loose file trees on disk, for tests and for the demo core.

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// One thing to create under a root. Exactly one kind per entry:
// a symlink when symlinkTarget is set, else an empty folder when `folder`,
// else a regular file holding `data`. Every field has a default so that
// designated initializers may name only the ones they need.
struct TreeEntry {
  std::string path{};  // relative to the root, '/'-separated; parents are created
  std::vector<uint8_t> data{};
  std::string symlinkTarget{};  // written as given, may dangle
  bool folder = false;
};

// Creates `root` (with parents) and every entry, in order, replacing files of
// the same name. Returns false on the first I/O error.
bool writeTree(const std::string& root, const std::vector<TreeEntry>& entries);

// A fresh folder under $TMPDIR (or /tmp), removed with all its contents when
// this object goes away. Throws std::system_error if it cannot be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kit
