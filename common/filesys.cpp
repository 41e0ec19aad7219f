/*
 * Reads whole regular files and lists or walks folders through POSIX calls. readRealFile opens the
 * file, checks that it is a regular file, sizes it with lseek and reads it with a pread loop.
 * walkFiles requires a root that is not a link, then recurses with lstat, so links are neither
 * listed nor followed. listRegularFiles uses stat, so links to files count. Both sort their
 * results, since readdir's order is unspecified.
 */
#include "common/filesys.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/fail.h"

bool readRealFile(const std::string& path, std::vector<uint8_t>& out, std::string& err)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(err, "cannot open " + path);
    struct stat st;
    // The check uses fstat on the open descriptor, so it applies to the file actually read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail(err, "cannot open " + path);
    }
    off_t size = lseek(fd, 0, SEEK_END);
    if (size < 0) {
        close(fd);
        return fail(err, "cannot size " + path);
    }
    out.resize(uint64_t(size));
    uint64_t done = 0;
    while (done < out.size()) {
        // Partial reads loop on; a return of 0 or an error stops early, and the size check below
        // reports a short read.
        ssize_t n = pread(fd, out.data() + done, out.size() - done, off_t(done));
        if (n <= 0)
            break;
        done += uint64_t(n);
    }
    close(fd);
    if (done != out.size())
        return fail(err, "short read on " + path);
    return true;
}

bool isRealDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

enum class Kind { Other, File, Folder };

Kind kindOf(const std::string& path, bool followLinks)
{
    struct stat st;
    // A failed stat, including a dangling link when links are followed, counts as Other and is
    // skipped.
    int rc = followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    if (rc != 0)
        return Kind::Other;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

std::vector<std::string> childNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    closedir(dir);
    return names;
}

void walkInto(const std::string& root, const std::string& relative, std::vector<WalkedFile>& out)
{
    // At the top level the relative path is empty, so neither path gets a leading slash.
    std::string folder = relative.empty() ? root : root + "/" + relative;
    for (const std::string& name : childNames(folder)) {
        std::string rel = relative.empty() ? name : relative + "/" + name;
        std::string path = folder + "/" + name;
        switch (kindOf(path, false)) {
        case Kind::File:
            out.push_back({rel, path});
            break;
        case Kind::Folder:
            walkInto(root, rel, out);
            break;
        case Kind::Other:
            break;
        }
    }
}

} // namespace

std::vector<std::string> listRegularFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (std::string& name : childNames(folder))
        if (kindOf(folder + "/" + name, true) == Kind::File)
            files.push_back(std::move(name));
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<WalkedFile> walkFiles(const std::string& root)
{
    std::vector<WalkedFile> files;
    if (!isRealDirectory(root))
        return files;
    walkInto(root, "", files);
    // The recursion follows readdir order, so only this sort makes the result ordered by relative
    // path.
    std::sort(files.begin(), files.end(),
              [](const WalkedFile& a, const WalkedFile& b) { return a.relative < b.relative; });
    return files;
}

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool hasExtension(const std::string& name, const std::string& lowerExt)
{
    // Only the tail is lower-cased, so `lowerExt` must already be lower case: "A.PNG" matches
    // ".png", while a name shorter than the extension never matches.
    return name.size() >= lowerExt.size() && lowerAscii(name.substr(name.size() - lowerExt.size())) == lowerExt;
}
