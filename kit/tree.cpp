/*
 * Creates the loose file trees that TreeEntry lists describe, and temporary folders to hold them.
 * writeTree makes the root, then hands each entry in order to writeEntry, which creates missing
 * parents and then makes a folder, a regular file through writeFile, or a symlink. TempDir makes a
 * unique folder with mkdtemp and removes it recursively when destroyed.
 */
#include "kit/tree.h"

#include <stdlib.h>  // mkdtemp is POSIX, not in <cstdlib>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kit {

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& path, const std::vector<uint8_t>& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // A failed close can lose buffered bytes, so success needs both a complete fwrite and fclose
  // returning 0.
  return std::fclose(f) == 0 && wrote;
}

bool writeEntry(const fs::path& root, const TreeEntry& e) {
  const fs::path path = root / e.path;
  std::error_code ec;
  if (e.folder && e.symlinkTarget.empty()) {
    fs::create_directories(path, ec);
    return !ec;
  }
  fs::create_directories(path.parent_path(), ec);
  if (ec) return false;
  if (e.symlinkTarget.empty()) return writeFile(path, e.data);
  fs::remove(path, ec);  // a symlink cannot be created over an existing name
  fs::create_symlink(e.symlinkTarget, path, ec);
  return !ec;
}

}  // namespace

bool writeTree(const std::string& root, const std::vector<TreeEntry>& entries) {
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return false;
  for (const TreeEntry& e : entries)
    if (!writeEntry(root, e)) return false;
  return true;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kit-XXXXXX";
  // mkdtemp rewrites the six X characters in place, so pattern holds the created path afterwards;
  // an unset or empty TMPDIR falls back to /tmp.
  if (!mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;  // nothing useful to do about a failure while unwinding
  fs::remove_all(path_, ec);
}

}  // namespace kit
