// Mounts the input as an archive and reads every member it indexed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/resources.h"

namespace {

constexpr uint64_t kCap = 8ull << 20;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// One scratch file per process, unlinked at once and reopened through
// /proc/self/fd, so no run leaves a file behind however it ends.
const std::string& scratchPath(int& fd)
{
    static int scratch = -1;
    static std::string path;
    if (scratch < 0) {
        char name[] = "/tmp/fuzz_zip_XXXXXX";
        scratch = mkstemp(name);
        if (scratch < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        unlink(name);
        path = "/proc/self/fd/" + std::to_string(scratch);
    }
    fd = scratch;
    return path;
}

bool writeScratch(int fd, const uint8_t* data, size_t size)
{
    if (ftruncate(fd, 0) != 0)
        return false;
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Every stored name must lead back to its own member. A name that
// normalising would change again (two absolute core paths in a row) is
// known not to, so it is only read, through its handle.
void checkResolves(const ResourceIndex& index, const std::string& name)
{
    if (normaliseName(name) != name)
        return;
    std::string handle;
    check(index.resolve(name, handle) && handle == '\x01' + name);
}

void readEveryMember(ResourceIndex& index)
{
    std::vector<uint8_t> out;
    std::string err;
    for (const auto& [name, entry] : index.entries()) {
        checkResolves(index, name);
        if (index.readMember('\x01' + name, out, err))
            check(out.size() == entry.uncompressedSize);
        else
            check(!err.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = -1;
    const std::string& path = scratchPath(fd);
    if (!writeScratch(fd, data, size))
        std::abort();
    ResourceIndex index;
    index.inflateCap = kCap;
    std::string err;
    if (!index.mountArchive(path, err)) {
        check(!err.empty());
        return 0;
    }
    readEveryMember(index);
    return 0;
}
