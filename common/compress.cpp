/*
 * Decompresses zlib, gzip and raw deflate data into byte vectors under a size ceiling, and
 * compresses data as zlib. inflateBound sets the ceiling from the input size. The zlib and gzip
 * entry points differ only in a GrowingInflate record and a starting size. Both hand off to
 * inflateGrowing, which doubles its output buffer until the stream ends or the ceiling is passed.
 * inflateRawExact instead inflates once into a buffer of the size the caller states. Every failure
 * is reported through fail() into the caller's err.
 */
#include "common/compress.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

#include "common/fail.h"

uint64_t inflateBound(uint64_t inputSize, uint64_t cap)
{
    const uint64_t slack = 1ull << 20;
    // The division test avoids overflowing inputSize * 1032. With the 256 MiB cap: (268435456 -
    // 1048576) / 1032 = 259095, so an input of 259096 bytes or more returns the cap directly.
    // std::min(cap, slack) keeps the subtraction from wrapping when cap is below 1 MiB.
    if (inputSize > (cap - std::min(cap, slack)) / 1032)
        return cap;
    return std::min(inputSize * 1032 + slack, cap);
}

namespace {

// What differs between the two growing inflaters: header detection, the
// first output size and the wording of their errors.
struct GrowingInflate {
    int windowBits;
    const char* initFailed;
    const char* errorPrefix;
};

// zlib counts in 32-bit uInt; larger buffers are offered in slices.
uInt slice(uint64_t n)
{
    // Offering at most UINT_MAX bytes per call is enough, because the loop below offers the rest
    // on its next pass.
    return uInt(std::min<uint64_t>(n, UINT_MAX));
}

bool inflateGrowing(const GrowingInflate& kind, std::span<const uint8_t> in, uint64_t first,
                    std::vector<uint8_t>& out, std::string& err, uint64_t cap)
{
    z_stream zs{};
    if (inflateInit2(&zs, kind.windowBits) != Z_OK)
        return fail(err, kind.initFailed);
    const uint64_t bound = inflateBound(in.size(), cap);
    // One byte beyond the bound lets a stream of exactly `bound` bytes reach
    // its end inside the buffer; anything that fills the extra byte is too large.
    const uint64_t limit = bound + 1;
    // At least 1, so inflate always has room to make progress; at most limit, so a large
    // `expected` cannot allocate past the ceiling.
    uint64_t capacity = std::clamp<uint64_t>(first, 1, limit);
    out.resize(capacity);
    uint64_t consumed = 0, produced = 0;
    bool ok = false;
    for (;;) {
        // The pointers are rebuilt from consumed and produced on every pass, because out.resize
        // may move the buffer.
        zs.next_in = const_cast<Bytef*>(in.data() + consumed);
        zs.avail_in = slice(in.size() - consumed);
        zs.next_out = out.data() + produced;
        zs.avail_out = slice(capacity - produced);
        uInt inBefore = zs.avail_in, outBefore = zs.avail_out;
        int rc = inflate(&zs, Z_NO_FLUSH);
        consumed += inBefore - zs.avail_in;
        produced += outBefore - zs.avail_out;
        if (rc == Z_STREAM_END) {
            // Ending beyond the bound can only mean the stream finished in the single extra byte.
            if (produced > bound) {
                fail(err, "inflate output too large");
                break;
            }
            ok = true;
            break;
        }
        // Z_BUF_ERROR only means no progress was possible; the checks below decide whether to grow
        // the buffer or report truncation.
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            fail(err, kind.errorPrefix + std::to_string(rc));
            break;
        }
        // Example: first 1 MiB, 4096 input bytes, so bound 5275648 and limit 5275649. Capacity
        // grows 1048576, 2097152, 4194304, 5275649; filling that last size fails.
        if (produced == capacity) {
            if (capacity >= limit) {
                fail(err, "inflate output too large");
                break;
            }
            capacity = std::min(capacity * 2, limit);
            out.resize(capacity);
        } else if (consumed == in.size()) {
            fail(err, "zlib stream truncated");
            break;
        }
    }
    inflateEnd(&zs);
    // On failure `out` is emptied rather than left partly filled.
    out.resize(ok ? produced : 0);
    out.shrink_to_fit();
    return ok;
}

} // namespace

bool inflateZlib(std::span<const uint8_t> in, uint64_t expected, std::vector<uint8_t>& out, std::string& err,
                 uint64_t cap)
{
    static const GrowingInflate kind{15, "inflateInit failed", "zlib inflate error "};
    return inflateGrowing(kind, in, expected ? expected : 1ull << 20, out, err, cap);
}

bool inflateGzip(std::span<const uint8_t> in, uint64_t expected, std::vector<uint8_t>& out, std::string& err,
                 uint64_t cap)
{
    // Adding 32 to the window bits makes zlib detect a gzip or zlib header by itself.
    static const GrowingInflate kind{15 + 32, "inflateInit2 failed", "inflate failed: "};
    return inflateGrowing(kind, in, expected ? expected : 4 * uint64_t(in.size()), out, err, cap);
}

bool inflateRawExact(std::span<const uint8_t> in, uint64_t expected, std::vector<uint8_t>& out, std::string& err,
                     uint64_t cap)
{
    out.clear();
    // This check runs before any allocation, so a huge `expected` costs nothing.
    if (expected > inflateBound(in.size(), cap))
        return fail(err, "inflate output too large");
    if (expected == 0)
        return true;
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK)
        return fail(err, "inflateInit2 failed");
    out.resize(expected);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = slice(in.size());
    zs.next_out = out.data();
    zs.avail_out = slice(expected);
    // Z_BUF_ERROR is accepted because the outcome is judged only by whether exactly `expected`
    // bytes came out.
    int rc = inflate(&zs, Z_FINISH);
    uint64_t produced = expected - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        return fail(err, "inflate failed (" + std::to_string(rc) + ")");
    if (produced != expected)
        return fail(err, "short inflate: " + std::to_string(produced) + " of " + std::to_string(expected));
    return true;
}

bool deflateZlib(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::string& err)
{
    // The buffer is sized for the worst case first, then shrunk to the real length after
    // compressing.
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    int rc = compress2(out.data(), &size, in.data(), uLong(in.size()), 9);
    if (rc != Z_OK)
        return fail(err, "zlib compress error " + std::to_string(rc));
    out.resize(size);
    return true;
}
