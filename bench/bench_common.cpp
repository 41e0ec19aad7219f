// Each engine path is measured beside a reference that does the same work
// with no engine code, so the ratio, not the raw figure, is what to watch:
//   BM_ReadU32     vs BM_Memcpy1MiB          (bytes per second)
//   BM_InflateRaw  vs BM_ZlibInflateDirect   (bytes per second)
//   BM_Mount       vs BM_MountBaseline       (time per archive)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>
#include <zlib.h>

#include "common/bytereader.h"
#include "common/compress.h"
#include "common/resources.h"
#include "kit/bytes.h"
#include "kit/zip_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMiB = 1u << 20;

// A fixed-seed generator so every run measures the same bytes.
struct Lcg {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
};

Bytes randomBytes(size_t n)
{
    Lcg lcg;
    Bytes out(n);
    for (uint8_t& b : out)
        b = uint8_t(lcg.next());
    return out;
}

// ---- ByteReader against memcpy ----

const Bytes& megabyte()
{
    static const Bytes bytes = randomBytes(kMiB);
    return bytes;
}

void BM_ReadU32(benchmark::State& state)
{
    const Bytes& src = megabyte();
    for (auto _ : state) {
        ByteReader r(src.data(), src.size());
        uint32_t sum = 0;
        for (size_t i = 0; i < kMiB / 4; i++)
            sum += r.readU32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMiB));
}
BENCHMARK(BM_ReadU32);

void BM_Memcpy1MiB(benchmark::State& state)
{
    const Bytes& src = megabyte();
    Bytes dst(kMiB);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kMiB);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMiB));
}
BENCHMARK(BM_Memcpy1MiB);

// ---- inflateRawExact against zlib ----

// Text-like data: words from a small vocabulary in a random order, so it
// compresses about as well as the game's scripts and tables, not to nothing.
Bytes prose(size_t n)
{
    static const char* const kWords[] = {"ford ", "tower ", "banner ", "river ", "gate ", "salt ", "coin ",
                                         "mist ", "cart ", "bell ", "north ", "horse ", "12 ", "340 ",
                                         "\n", "the ", "of ", "a "};
    Lcg lcg;
    Bytes out;
    out.reserve(n + 16);
    while (out.size() < n)
        kit::putStr(out, kWords[lcg.next() % std::size(kWords)]);
    out.resize(n);
    return out;
}

struct Packed {
    Bytes plain;
    Bytes deflated;
};

const Packed& packed()
{
    static const Packed p = [] {
        Packed made{prose(16 * kMiB), {}};
        made.deflated = kit::deflateRaw(made.plain);
        return made;
    }();
    return p;
}

void BM_InflateRaw(benchmark::State& state)
{
    const Packed& p = packed();
    Bytes out;
    std::string err;
    for (auto _ : state) {
        if (!inflateRawExact(p.deflated, p.plain.size(), out, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.plain.size()));
}
BENCHMARK(BM_InflateRaw)->Unit(benchmark::kMillisecond);

bool zlibInflate(const Bytes& in, Bytes& out)
{
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    int rc = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    return rc == Z_STREAM_END && zs.avail_out == 0;
}

void BM_ZlibInflateDirect(benchmark::State& state)
{
    const Packed& p = packed();
    Bytes out(p.plain.size());
    for (auto _ : state) {
        if (!zlibInflate(p.deflated, out)) {
            state.SkipWithError("zlib inflate failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.plain.size()));
}
BENCHMARK(BM_ZlibInflateDirect)->Unit(benchmark::kMillisecond);

// ---- mounting a large archive against a bare central directory reader ----

constexpr int kMountEntries = 50000;

// The archive lives in a temporary file for the whole run and goes with it.
struct MountArchive {
    std::string path;
    bool ok = false;

    MountArchive()
    {
        char name[] = "/tmp/bench_mount_XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            return;
        close(fd);
        path = name;
        ok = build().write(path);
    }
    ~MountArchive()
    {
        if (!path.empty())
            unlink(path.c_str());
    }

    static kit::ZipWriter build()
    {
        kit::ZipWriter zip;
        char name[32];
        for (int i = 0; i < kMountEntries; i++) {
            std::snprintf(name, sizeof name, "dir%03d/file%05d.txt", i / 100, i);
            zip.addStored(name, kit::bytesOf(name + 7));
        }
        return zip;
    }
};

const MountArchive& mountArchive()
{
    static const MountArchive archive;
    return archive;
}

void BM_Mount(benchmark::State& state)
{
    const MountArchive& archive = mountArchive();
    for (auto _ : state) {
        ResourceIndex index;
        std::string err;
        if (!archive.ok || !index.mountArchive(archive.path, err) || index.indexedCount() != kMountEntries) {
            state.SkipWithError("mount failed");
            break;
        }
        benchmark::DoNotOptimize(&index);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMountEntries);
}
BENCHMARK(BM_Mount)->Unit(benchmark::kMillisecond);

uint16_t u16At(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool readAll(int fd, uint8_t* dest, size_t n, off_t offset)
{
    return pread(fd, dest, n, offset) == ssize_t(n);
}

// The least a reader can do: the end record at the very end (no comment),
// the whole central directory in one pread, every name into a map.
bool baselineIndex(const std::string& path, std::unordered_map<std::string, uint32_t>& names)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    off_t size = lseek(fd, 0, SEEK_END);
    uint8_t end[22];
    bool ok = size >= 22 && readAll(fd, end, sizeof end, size - 22) && u32At(end) == 0x06054B50;
    Bytes dir(ok ? u32At(end + 12) : 0);
    ok = ok && readAll(fd, dir.data(), dir.size(), off_t(u32At(end + 16)));
    close(fd);
    const uint16_t count = ok ? u16At(end + 10) : 0;
    size_t at = 0;
    for (uint16_t i = 0; i < count && at + 46 <= dir.size(); i++) {
        const uint8_t* h = &dir[at];
        uint16_t nameLen = u16At(h + 28);
        if (nameLen > dir.size() - at - 46)
            break;
        names.emplace(std::string(reinterpret_cast<const char*>(h + 46), nameLen), u32At(h + 42));
        at += 46 + nameLen + u16At(h + 30) + u16At(h + 32);
    }
    return ok;
}

void BM_MountBaseline(benchmark::State& state)
{
    const MountArchive& archive = mountArchive();
    for (auto _ : state) {
        std::unordered_map<std::string, uint32_t> names;
        if (!archive.ok || !baselineIndex(archive.path, names) || names.size() != kMountEntries) {
            state.SkipWithError("baseline read failed");
            break;
        }
        benchmark::DoNotOptimize(&names);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMountEntries);
}
BENCHMARK(BM_MountBaseline)->Unit(benchmark::kMillisecond);

} // namespace
