#include "tools/seqprune/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name beside the target. O_EXCL (rather than mkstemp's 0600) lets
// the umask decide the mode, as it would for the target itself; a name left
// behind by a crashed run is stepped over.
int createTemporary(const std::string& path, std::string& tempPath)
{
    std::string folder = folderOf(path);
    // Long names are cut so the temporary's name stays within NAME_MAX.
    std::string base = path.substr(path.rfind('/') + 1).substr(0, 200);
    for (int attempt = 0; attempt < 100; attempt++) {
        tempPath = folder + "/." + base + ".seqprune-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    std::string tempPath;
    int fd = createTemporary(path, tempPath);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, bytes) && fsync(fd) == 0;
    // A failed close can be the first report of a failed write.
    written = close(fd) == 0 && written;
    if (written && std::rename(tempPath.c_str(), path.c_str()) == 0)
        return true;
    unlink(tempPath.c_str());
    return false;
}
