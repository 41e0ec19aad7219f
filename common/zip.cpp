/*
 * Reads members out of a zip archive through one open file descriptor using positioned reads.
 * openZip opens and sizes the file and finds the end record within its last 65535 + 22 bytes. It
 * then reads everything from the central directory's offset to the end of the file and lists the
 * usable entries. readZipMember uses an entry's local header to find its data, then either copies
 * it or inflates it to the recorded size. The ZipArchive must outlive every member read, since
 * each read goes through its descriptor.
 */
#include "common/zip.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/bytereader.h"
#include "common/compress.h"
#include "common/fail.h"

namespace {

constexpr uint32_t kLocalSig = 0x04034B50;
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint32_t kZip64LocatorSig = 0x07064B50;
constexpr uint64_t kEndSize = 22;
constexpr uint64_t kTailSize = kEndSize + 65535; // the record plus the longest comment
constexpr uint64_t kCentralSize = 46;
constexpr uint64_t kLocalSize = 30;

uint16_t u16At(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One pread may return fewer bytes than asked for, so it loops until n arrive; end of file (0) or
// an error ends it with false.
bool readAt(int fd, uint64_t offset, uint8_t* dest, uint64_t n)
{
    uint64_t done = 0;
    while (done < n) {
        ssize_t got = pread(fd, dest + done, n - done, off_t(offset + done));
        if (got <= 0)
            return false;
        done += uint64_t(got);
    }
    return true;
}

struct EndRecord {
    uint32_t count = 0;
    uint32_t centralOffset = 0;
};

// Finds the end record in the archive's tail, searching backwards so that a
// comment that happens to contain the signature does not fool us.
bool readEndRecord(const ZipArchive& zip, EndRecord& end, std::string& err)
{
    const std::string& path = zip.path;
    if (zip.size < kEndSize)
        return fail(err, path + ": too small to be a zip");
    uint64_t tailSize = std::min(zip.size, kTailSize);
    std::vector<uint8_t> tail(tailSize);
    if (!readAt(zip.fd, zip.size - tailSize, tail.data(), tailSize))
        return fail(err, path + ": cannot read the archive tail");
    // at starts at the last position where a whole 22-byte record fits and counts down to 0; a
    // 22-byte file tries only position 0.
    for (uint64_t at = tailSize - kEndSize + 1; at-- > 0;) {
        if (u32At(&tail[at]) != kEndSig)
            continue;
        // Offsets 10 and 16 of the end record hold the total entry count and the central
        // directory's offset.
        end.count = u16At(&tail[at + 10]);
        end.centralOffset = u32At(&tail[at + 16]);
        // The zip64 locator is 20 bytes long and sits directly before the end record, so it is
        // looked for 20 bytes back.
        bool locator = at >= 20 && u32At(&tail[at - 20]) == kZip64LocatorSig;
        if (end.count == 0xFFFF || end.centralOffset == 0xFFFFFFFFu || locator)
            return fail(err, path + ": zip64 archives are not supported");
        return true;
    }
    return fail(err, path + ": no end-of-central-directory record");
}

void walkCentralDirectory(const std::vector<uint8_t>& dir, uint32_t count, std::vector<ZipEntry>& entries)
{
    uint64_t at = 0;
    for (uint32_t i = 0; i < count; i++) {
        // Each check bounds a read before it happens: first the 46-byte fixed header, then the
        // name that follows it.
        if (kCentralSize > dir.size() - at)
            return;
        const uint8_t* h = &dir[at];
        if (u32At(h) != kCentralSig)
            return;
        uint16_t nameLen = u16At(h + 28);
        if (nameLen > dir.size() - at - kCentralSize)
            return;
        ZipEntry e;
        e.method = u16At(h + 10);
        e.compressedSize = u32At(h + 20);
        e.uncompressedSize = u32At(h + 24);
        e.localHeaderOffset = u32At(h + 42);
        e.name.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLen);
        // The extra field and comment lengths at offsets 30 and 32 are skipped to reach the next
        // header.
        at += kCentralSize + nameLen + u16At(h + 30) + u16At(h + 32);
        bool folder = !e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\');
        // Entries that are left out have already advanced at, so the walk keeps its place in the
        // directory.
        if (!folder && (e.method == 0 || e.method == 8))
            entries.push_back(std::move(e));
        if (at > dir.size())
            return;
    }
}

} // namespace

ZipArchive::ZipArchive(ZipArchive&& other) noexcept : path(std::move(other.path)), fd(other.fd), size(other.size)
{
    // The moved-from archive gives up its descriptor, so only one destructor closes it.
    other.fd = -1;
}

ZipArchive::~ZipArchive()
{
    if (fd >= 0)
        close(fd);
}

bool openZip(const std::string& path, ZipArchive& zip, std::vector<ZipEntry>& entries, std::string& err)
{
    zip.path = path;
    zip.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (zip.fd < 0)
        return fail(err, "cannot open " + path);
    struct stat st;
    off_t size = -1;
    // Only regular files are sized; anything else leaves size at -1, and an empty file gives 0, so
    // both fail below.
    if (fstat(zip.fd, &st) == 0 && S_ISREG(st.st_mode))
        size = lseek(zip.fd, 0, SEEK_END);
    if (size <= 0)
        return fail(err, "cannot size " + path);
    zip.size = uint64_t(size);

    EndRecord end;
    if (!readEndRecord(zip, end, err))
        return false;
    if (end.centralOffset >= zip.size)
        return fail(err, path + ": central directory past the end of the file");
    // The buffer runs to the end of the file, so it also holds the end record and any comment; the
    // walk stops after count entries.
    std::vector<uint8_t> dir(zip.size - end.centralOffset);
    if (!readAt(zip.fd, end.centralOffset, dir.data(), dir.size()))
        return fail(err, path + ": cannot read the central directory");
    walkCentralDirectory(dir, end.count, entries);
    return true;
}

bool readZipMember(const ZipArchive& zip, const ZipEntry& e, const std::string& name, std::vector<uint8_t>& out,
                   std::string& err, uint64_t inflateCap)
{
    out.clear();
    // An empty member returns at once, without its local header being read or checked.
    if (e.uncompressedSize == 0)
        return true;
    uint8_t local[kLocalSize];
    if (uint64_t(e.localHeaderOffset) + kLocalSize > zip.size || !readAt(zip.fd, e.localHeaderOffset, local, kLocalSize) ||
        u32At(local) != kLocalSig)
        return fail(err, name + ": bad local header in " + zip.path);
    // The local header's own lengths place the data; the central copies may differ.
    uint64_t dataStart = uint64_t(e.localHeaderOffset) + kLocalSize + u16At(local + 26) + u16At(local + 28);
    bool stored = e.method == 0;
    // Stored data is copied as it is, so both sizes must agree before its length is used.
    if (stored && e.compressedSize != e.uncompressedSize)
        return fail(err, name + ": bad stored sizes in " + zip.path);
    uint64_t packed = stored ? e.uncompressedSize : e.compressedSize;
    // The bound is written as a subtraction so that a large packed size cannot overflow a sum.
    if (dataStart > zip.size || packed > zip.size - dataStart)
        return fail(err, name + ": short read in " + zip.path);
    std::vector<uint8_t> raw(packed);
    if (!readAt(zip.fd, dataStart, raw.data(), packed))
        return fail(err, name + ": short read in " + zip.path);
    if (stored) {
        out = std::move(raw);
        return true;
    }
    std::string why;
    if (!inflateRawExact(raw, e.uncompressedSize, out, why, inflateCap))
        return fail(err, name + " in " + zip.path + ": " + why);
    return true;
}
