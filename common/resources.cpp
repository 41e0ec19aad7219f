/*
 * Gives the process one name space for game data. mountRoot indexes a folder's .mgt archives and
 * then its loose tree into entries_, keyed by normaliseName, and a later source replaces an
 * earlier key. resolve turns a name into a real path or a handle (kHandleMark plus key), which
 * readMember, readLoose and readIndexed then read; successes go into opened_ and, while recording,
 * member names go into recorded_. readFile and readAsset are the two entry points, and the free
 * functions at the end forward to the one static index that resources() returns.
 */
#include "common/resources.h"

#include <sys/stat.h>

#include "common/fail.h"
#include "common/filesys.h"

namespace {

// The first byte of every handle: resolve builds handles with it, and readMember, readIndexed and
// readFile test it to tell a handle from a real path.
const char kHandleMark = '\x01';

// Backslashes become forward slashes so every later step splits and compares on '/' only.
std::string slashes(std::string s)
{
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// True only when stat succeeds and reports a directory; a missing path or a plain file gives
// false.
bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds a '/' only when the folder does not already end in one; an empty folder gives "/name".
std::string joinPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// True when any '/'-separated segment is exactly "..": "a/../b" and ".." are caught, "a..b" and
// "..x" are not. The last segment is compared up to the end of the string.
bool hasParentStep(const std::string& rel)
{
    size_t start = 0;
    for (;;) {
        size_t end = rel.find('/', start);
        if (rel.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

} // namespace

std::string foldName(const std::string& name)
{
    // Example: "C:\Games\Core\GUI\a.zar" becomes "c:/games/core/gui/a.zar" here and is then cut to
    // "gui/a.zar".
    std::string s = lowerAscii(slashes(name));
    // Only an absolute path ("c:/games/ashmarch/core/gui/a.zar") is cut at its
    // core folder; a relative name may legitimately contain a "core" folder.
    // The cut repeats until none applies, so that a folded name folds to
    // itself and every stored name finds itself again.
    for (;;) {
        size_t core = s.find("/core/");
        // The cut needs a ':' before "/core/", so "data/core/a.zar" has none and stays whole.
        if (core == std::string::npos || s.find(':') >= core)
            return s;
        s.erase(0, core + 6);
    }
}

std::string normaliseName(const std::string& name)
{
    std::string s = foldName(name);
    // Only leading slashes go: "//gui/a.zar" becomes "gui/a.zar", and a name made only of slashes
    // becomes empty.
    size_t lead = s.find_first_not_of('/');
    s.erase(0, lead == std::string::npos ? s.size() : lead);
    return s;
}

size_t ResourceIndex::mountRoot(const std::string& root, std::string& errors)
{
    // An empty root mounts nothing and does not index a loose tree either.
    if (root.empty())
        return 0;
    size_t mounted = 0;
    // A root that is not a directory skips the archive scan; indexLooseTree then checks the root
    // again on its own.
    if (isDirectory(root)) {
        for (const std::string& name : listRegularFiles(root)) {
            if (!hasExtension(name, ".mgt"))
                continue;
            std::string err;
            if (mountArchive(joinPath(root, name), err))
                mounted++;
            else
                errors += (errors.empty() ? "" : "; ") + err;
        }
    }
    // Loose files are indexed after the archives, so they replace archive members that have the
    // same name.
    indexLooseTree(root);
    return mounted;
}

bool ResourceIndex::mountArchive(const std::string& path, std::string& err)
{
    ZipArchive zip;
    std::vector<ZipEntry> found;
    if (!openZip(path, zip, found, err))
        return false;
    // The archive's id is the position the push_back below will give it, so entries can name it
    // before it is stored. A failed openZip leaves the index untouched.
    int32_t id = int32_t(archives_.size());
    entries_.reserve(entries_.size() + found.size());
    for (const ZipEntry& z : found) {
        ResourceEntry e;
        e.archive = id;
        e.localHeaderOffset = z.localHeaderOffset;
        e.compressedSize = z.compressedSize;
        e.uncompressedSize = z.uncompressedSize;
        e.method = z.method;
        entries_.insert_or_assign(normaliseName(z.name), std::move(e));
    }
    archives_.push_back({std::move(zip), found.size()});
    return true;
}

size_t ResourceIndex::indexLooseTree(const std::string& root)
{
    if (!isRealDirectory(root))
        return 0;
    size_t count = 0;
    // The walk is sorted, so of two names that differ only in case the later
    // one in byte order replaces the earlier.
    for (WalkedFile& f : walkFiles(root)) {
        // .mgt files are skipped so that archives are never indexed as loose files.
        if (hasExtension(f.relative, ".mgt"))
            continue;
        // archive keeps its default of -1, which marks the entry as loose.
        ResourceEntry e;
        e.loosePath = std::move(f.path);
        entries_.insert_or_assign(normaliseName(f.relative), std::move(e));
        count++;
    }
    looseRoots_.push_back({root, count});
    return count;
}

bool ResourceIndex::resolve(const std::string& name, std::string& handleOrPath) const
{
    std::string key = normaliseName(name);
    auto it = entries_.find(key);
    if (it == entries_.end())
        return false;
    // A loose entry yields its real path; an archive member yields a handle, which only readMember
    // can open.
    handleOrPath = it->second.archive < 0 ? it->second.loosePath : kHandleMark + key;
    return true;
}

bool ResourceIndex::readMember(const std::string& handle, std::vector<uint8_t>& out, std::string& err)
{
    if (handle.empty() || handle[0] != kHandleMark)
        return fail(err, "not a resource handle");
    std::string name = handle.substr(1);
    auto it = entries_.find(name);
    if (it == entries_.end())
        return fail(err, "no such resource: " + name);
    const ResourceEntry& e = it->second;
    // A handle whose key now maps to a loose entry reads that file instead.
    if (e.archive < 0)
        return readLoose(e.loosePath, out) || fail(err, "cannot open " + e.loosePath);
    // The name is recorded before the read, so a member that then fails to inflate is still
    // recorded; opened_ gets only successes.
    if (recording_)
        recorded_.insert(name);
    ZipEntry z;
    z.localHeaderOffset = e.localHeaderOffset;
    z.compressedSize = e.compressedSize;
    z.uncompressedSize = e.uncompressedSize;
    z.method = e.method;
    if (!readZipMember(archives_[size_t(e.archive)].zip, z, name, out, err, inflateCap))
        return false;
    opened_.insert(name);
    return true;
}

bool ResourceIndex::readLoose(const std::string& path, std::vector<uint8_t>& out)
{
    // The reader's message is dropped and callers build their own; opened_ records the real path.
    std::string ignored;
    if (!readRealFile(path, out, ignored))
        return false;
    opened_.insert(path);
    return true;
}

// Looks `path` up, then ever shorter tails of it (core/gui/a.zar, gui/a.zar,
// a.zar). A resolved loose file is read directly, never through readFile
// again, so a vanished file cannot send the search round in circles. The
// first damaged member's message is kept for the caller.
bool ResourceIndex::readIndexed(const std::string& path, bool skipSelf, std::vector<uint8_t>& out,
                                std::string& memberErr)
{
    std::string tail = slashes(path);
    for (;;) {
        std::string found;
        // With skipSelf, a loose hit equal to the path as given is skipped, because readFile has
        // just failed to read it.
        if (resolve(tail, found) && !(skipSelf && found == path)) {
            std::string err;
            bool ok = found[0] == kHandleMark ? readMember(found, out, err) : readLoose(found, out);
            if (ok)
                return true;
            // Only archive failures leave a message; a loose file that fails just moves the search
            // on to the next tail.
            if (found[0] == kHandleMark && memberErr.empty())
                memberErr = err;
        }
        size_t slash = tail.find('/');
        if (slash == std::string::npos)
            return false;
        tail.erase(0, slash + 1);
    }
}

bool ResourceIndex::readFile(const std::string& path, std::vector<uint8_t>& out, std::string& err)
{
    // A handle is read as a member directly, without the real-file attempt or the tail search.
    if (!path.empty() && path[0] == kHandleMark)
        return readMember(path, out, err);
    std::string memberErr;
    if (readLoose(path, out))
        return true;
    if (isMounted() && readIndexed(path, true, out, memberErr))
        return true;
    return fail(err, memberErr.empty() ? "cannot open " + path : memberErr);
}

bool ResourceIndex::readAsset(const std::string& name, const std::string& root, std::vector<uint8_t>& out,
                              std::string& err)
{
    if (isMounted()) {
        std::string memberErr;
        // The name is normalised first, so the tail search runs over its folded form.
        if (readIndexed(normaliseName(name), false, out, memberErr))
            return true;
        return fail(err, memberErr.empty() ? "cannot open " + name : memberErr);
    }
    std::string rel = slashes(name);
    // Without an index, an empty name, one starting with '/' or one with a ".." segment is refused
    // before anything is opened.
    if (rel.empty() || rel[0] == '/' || hasParentStep(rel))
        return fail(err, "cannot open " + name);
    // With an empty root the name is read relative to the working folder; otherwise the root ends
    // in exactly one added '/'.
    std::string base = root.empty() ? "" : joinPath(root, "");
    if (readLoose(base + rel, out))
        return true;
    // Game files name their data in any case; the data on disk is usually lower case.
    std::string lower = lowerAscii(rel);
    if (lower != rel && readLoose(base + lower, out))
        return true;
    return fail(err, "cannot open " + name);
}

std::vector<std::string> ResourceIndex::listMounts() const
{
    std::vector<std::string> lines;
    // size >> 20 gives whole mebibytes rounded down, so a 3,500,000-byte archive reports 3 MB.
    for (const MountedArchive& a : archives_)
        lines.push_back(a.zip.path + " (" + std::to_string(a.entries) + " entries, " + std::to_string(a.zip.size >> 20) +
                        " MB)");
    for (const LooseRoot& r : looseRoots_)
        lines.push_back(r.root + "/ (" + std::to_string(r.files) + " loose files)");
    return lines;
}

std::vector<std::string> ResourceIndex::recordedNames() const
{
    return {recorded_.begin(), recorded_.end()};
}

ResourceIndex& resources()
{
    // A function-local static: it is built on the first call and shared by every later caller.
    static ResourceIndex index;
    return index;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& err)
{
    return resources().readFile(path, out, err);
}

bool readAsset(const std::string& name, const std::string& root, std::vector<uint8_t>& out, std::string& err)
{
    return resources().readAsset(name, root, out, err);
}
