#pragma once
// ResourceIndex: one flat name space over the core folder's .mgt archives,
// its loose files and any extra archives.
//
// Names are normalised (normaliseName) before they are stored or looked up.
// Sources are inserted with insert-or-replace, so the precedence, lowest
// first, is: the root's archives in byte order of their paths, the root's
// loose files, then extra archives in the order they were mounted.
//
// A resource handle names an archive member: the byte 0x01 followed by the
// normalised name. Every read function accepts a real path or a handle.
//
// Two read entry points:
// - readFile(path): for paths the user or the program made (command line, a
//   root plus a fixed name, save folders). It tries the real file first, then
//   the index with ever shorter tails of the path.
// - readAsset(name, root): for names read from game files. It never opens the
//   given name as a path, so a name in a damaged or hostile file cannot reach
//   outside the roots: it looks the name up in the index (with shorter tails);
//   with an empty index it reads only a relative name without ".." below root.
//
// The index owns its archives' open files for its whole life. It is not
// thread-safe: members are read with the archives' shared descriptors.
#include <cstdint>
#include <string>
#include <set>
#include <unordered_map>
#include <vector>

#include "common/compress.h"
#include "common/zip.h"

struct ResourceEntry {
    int32_t archive = -1; // index into the mounted archives; -1 for a loose file
    uint32_t localHeaderOffset = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t method = 0;
    std::string loosePath;
};

struct MountedArchive {
    ZipArchive zip;
    size_t entries = 0; // entries taken from it, including ones later replaced
};

struct LooseRoot {
    std::string root;
    size_t files = 0;
};

// Lower case, forward slashes, and an absolute path into a core folder
// ("x:" ... "/core/" ...) cut to what follows "/core/".
std::string foldName(const std::string& name);
// foldName with leading slashes removed: the form every name is stored under.
std::string normaliseName(const std::string& name);

class ResourceIndex {
public:
    // Mounts the archives directly in `root` (sorted), then its loose tree.
    // Failures are appended to `errors`, joined with "; ". Returns the number
    // of archives that mounted.
    size_t mountRoot(const std::string& root, std::string& errors);
    bool mountArchive(const std::string& path, std::string& err);
    size_t indexLooseTree(const std::string& root);

    bool resolve(const std::string& name, std::string& handleOrPath) const;
    bool readMember(const std::string& handle, std::vector<uint8_t>& out, std::string& err);
    bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& err);
    bool readAsset(const std::string& name, const std::string& root, std::vector<uint8_t>& out, std::string& err);

    bool isMounted() const { return !entries_.empty(); }
    size_t indexedCount() const { return entries_.size(); }
    size_t archiveCount() const { return archives_.size(); }
    const std::unordered_map<std::string, ResourceEntry>& entries() const { return entries_; }
    // One line per archive, then one per loose root, for the mount report.
    std::vector<std::string> listMounts() const;

    // Every file read successfully through this index: a real path, or an
    // archive member's name. Sorted, without duplicates.
    std::vector<std::string> openedFiles() const { return {opened_.begin(), opened_.end()}; }

    void setNameRecording(bool on) { recording_ = on; }
    // Archive members looked up while recording, sorted, without duplicates.
    std::vector<std::string> recordedNames() const;

    // Tests lower this to exercise the size limit without huge fixtures.
    uint64_t inflateCap = kInflateCap;

private:
    bool readLoose(const std::string& path, std::vector<uint8_t>& out);
    bool readIndexed(const std::string& path, bool skipSelf, std::vector<uint8_t>& out, std::string& memberErr);

    std::unordered_map<std::string, ResourceEntry> entries_;
    std::vector<MountedArchive> archives_;
    std::vector<LooseRoot> looseRoots_;
    bool recording_ = false;
    std::set<std::string> recorded_;
    std::set<std::string> opened_;
};

// The process's one index, filled at start-up; the free functions below
// read through it.
ResourceIndex& resources();
bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& err);
bool readAsset(const std::string& name, const std::string& root, std::vector<uint8_t>& out, std::string& err);
