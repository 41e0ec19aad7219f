// Drives a ByteReader with operations chosen by the input (layout in
// bytereader_ops.h) and checks each result against the bytes themselves, so a
// wrong value is caught as surely as an out-of-bounds access.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/bytereader.h"
#include "fuzz/bytereader_ops.h"

namespace {

using namespace fuzzops;

// Reads of any length are clamped to this buffer, which also lets a failed readBytes be checked
// for zero fill.
constexpr uint64_t kScratch = 1u << 16;
uint8_t scratch[kScratch];

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// What the reader looked like before an operation.
struct Before {
    uint64_t pos;
    bool failed;
};

// Argument bytes below kArgEdge stand for themselves; the others pick sizes at the reader's edges,
// where off-by-one and overflow mistakes show.
uint64_t argValue(uint8_t a, const ByteReader& r)
{
    if (a < kArgEdge)
        return a;
    switch (a) {
    case kArgSize: return r.size();
    case kArgSizePlusOne: return r.size() + 1;
    case kArgRemaining: return r.remaining();
    case kArgRemainingPlusOne: return r.remaining() + 1;
    case kArgMax64: return UINT64_MAX;
    // Wraps so that tell() + value is 0 modulo 2^64, testing that position arithmetic cannot
    // overflow into a small valid offset.
    case kArgWrapToZero: return 0 - r.tell();
    case kArgBit31: return 1ull << 31;
    case kArgBelowBit31: return (1ull << 31) - 1;
    case kArgBit32: return 1ull << 32;
    case kArgMax32: return UINT32_MAX;
    case kArgHalfSize: return r.size() / 2;
    default: return INT64_MAX;
    }
}

// Builds the value from the last byte down, so bytes 01 02 give 0x0201.
uint64_t littleEndian(const uint8_t* p, unsigned width)
{
    uint64_t v = 0;
    for (unsigned i = width; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

bool sameBytes(const std::string& s, const uint8_t* p)
{
    // An empty string matches without touching p.
    return s.empty() || std::memcmp(s.data(), p, s.size()) == 0;
}

// A fixed-size read succeeds exactly when the bytes are there, returns them,
// and otherwise returns zero without moving.
void checkFixed(const ByteReader& r, const Before& b, uint64_t value, unsigned width)
{
    // Written as width <= size - pos rather than pos + width <= size so that it cannot overflow;
    // pos never exceeds size, as checkState enforces.
    bool fits = !b.failed && width <= r.size() - b.pos;
    check(r.failed() == !fits);
    if (fits) {
        check(r.tell() == b.pos + width);
        check(value == littleEndian(r.data() + b.pos, width));
    } else {
        check(value == 0);
        check(r.tell() == b.pos);
    }
}

void readF32(ByteReader& r, const Before& b)
{
    float f = r.readF32();
    // The bits are compared rather than the floats, so NaN payloads and -0 are checked exactly.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    checkFixed(r, b, bits, 4);
}

void readBytes(ByteReader& r, const Before& b, uint64_t n)
{
    // Arguments larger than the scratch buffer are tried as its size.
    n = std::min(n, kScratch);
    bool ok = r.readBytes(scratch, n);
    check(ok == !r.failed());
    if (ok) {
        check(r.tell() == b.pos + n);
        check(n == 0 || std::memcmp(scratch, r.data() + b.pos, n) == 0);
        return;
    }
    check(r.tell() == b.pos);
    // A failed read must leave the destination zeroed over the whole requested length.
    check(std::all_of(scratch, scratch + n, [](uint8_t c) { return c == 0; }));
}

void readCString(ByteReader& r, const Before& b)
{
    std::string s = r.readCString();
    check(s.find('\0') == std::string::npos);
    // A reader that had already failed returns an empty string.
    if (b.failed) {
        check(s.empty());
        return;
    }
    check(s.size() <= r.size() - b.pos);
    check(sameBytes(s, r.data() + b.pos));
    if (r.failed()) {
        // Unterminated: everything up to the end, and the position stays.
        check(r.tell() == b.pos && s.size() == r.size() - b.pos);
        return;
    }
    // A terminated string moves the position past its NUL.
    check(r.tell() == b.pos + s.size() + 1);
    check(r.data()[b.pos + s.size()] == 0);
}

void readTagVersion(ByteReader& r, const Before& b)
{
    std::string tag;
    uint32_t version = 0;
    bool ok = r.readTagVersion(tag, version);
    // Only loose properties are checked: success implies a sound reader, and a reader that was
    // already failed yields false and an empty tag.
    check(!ok || !r.failed());
    check(!b.failed || (!ok && tag.empty()));
}

// Length-prefixed strings: on success the bytes after the 4-byte header.
void checkPrefixed(const ByteReader& r, const Before& b, const std::string& s, uint64_t bytes)
{
    if (b.failed || r.failed()) {
        check(s.empty());
        return;
    }
    // On success, the position advances by the 4-byte length word plus the payload bytes.
    check(r.tell() == b.pos + 4 + bytes);
}

void readLenString(ByteReader& r, const Before& b)
{
    std::string s = r.readLenString();
    checkPrefixed(r, b, s, s.size());
    if (!r.failed())
        check(sameBytes(s, r.data() + b.pos + 4));
}

void readFlaggedString(ByteReader& r, const Before& b)
{
    bool wide = false;
    std::string s = r.readFlaggedString(&wide);
    // Wide strings take two bytes per character, and only narrow text is compared byte for byte.
    checkPrefixed(r, b, s, wide ? 2 * s.size() : s.size());
    if (!r.failed() && !wide)
        check(sameBytes(s, r.data() + b.pos + 4));
}

void readView(ByteReader& r, const Before& b, uint64_t n)
{
    const uint8_t* p = r.readView(n);
    if (!p) {
        // A null view means the reader failed and kept its position.
        check(r.failed() && r.tell() == b.pos);
        return;
    }
    check(!b.failed && !r.failed());
    check(p >= r.data() && uint64_t(p - r.data()) <= r.size() && n <= r.size() - uint64_t(p - r.data()));
    // A view must point into the buffer at the old position and lie wholly inside it.
    check(p == r.data() + b.pos && r.tell() == b.pos + n);
}

void seek(ByteReader& r, const Before& b, uint64_t offset)
{
    r.seek(offset);
    // Seeking to any offset up to the size moves even a failed reader, without clearing the
    // failure; seeking beyond the size fails and leaves the position unchanged.
    if (offset <= r.size())
        check(r.tell() == offset && r.failed() == b.failed);
    else
        check(r.tell() == b.pos && r.failed());
}

bool matchesAt(const ByteReader& r, std::string_view text, uint64_t i)
{
    // A match also needs a NUL right after the text; the caller's loop bound keeps that byte
    // inside the buffer.
    return r.data()[i + text.size()] == 0 && std::memcmp(r.data() + i, text.data(), text.size()) == 0;
}

// Compared with the plainest possible search.
void findText(const ByteReader& r, uint64_t from, uint64_t length)
{
    length = std::min(length, r.remaining());
    // The needle is taken from the buffer itself at the current position, so matches are common.
    std::string_view text(reinterpret_cast<const char*>(r.data() + r.tell()), length);
    int64_t found = findCString({r.data(), r.size()}, text, from);
    int64_t expected = -1;
    // The bound length < size - i keeps the NUL index in range without overflowing.
    for (uint64_t i = from; i < r.size() && length < r.size() - i; i++) {
        if (matchesAt(r, text, i)) {
            expected = int64_t(i);
            break;
        }
    }
    check(found == expected);
}

void countFitsMatches(uint64_t count, uint64_t minSize, uint64_t bufSize)
{
    uint64_t bytes = 0;
    // A minimum size of 0 counts as 1, and counts of 2^31 or more never fit.
    bool overflow = __builtin_mul_overflow(count, std::max<uint64_t>(minSize, 1), &bytes);
    bool fits = count < (1ull << 31) && !overflow && bytes <= bufSize;
    check(countFits(count, minSize, bufSize) == fits);
}

void runOp(ByteReader& r, const Before& b, uint8_t op, uint8_t a, uint8_t c)
{
    // The default case, which follows all named operations, tests countFits against the remaining
    // bytes.
    switch (op % kOpCount) {
    case kReadU8: { uint8_t v = r.readU8(); checkFixed(r, b, v, 1); break; }
    case kReadU16: { uint16_t v = r.readU16(); checkFixed(r, b, v, 2); break; }
    case kReadU32: { uint32_t v = r.readU32(); checkFixed(r, b, v, 4); break; }
    case kReadI32: { uint32_t v = uint32_t(r.readI32()); checkFixed(r, b, v, 4); break; }
    case kReadF32: readF32(r, b); break;
    case kReadBytes: readBytes(r, b, argValue(a, r)); break;
    case kReadCString: readCString(r, b); break;
    case kReadTagVersion: readTagVersion(r, b); break;
    case kReadLenString: readLenString(r, b); break;
    case kReadFlaggedString: readFlaggedString(r, b); break;
    case kReadView: readView(r, b, argValue(a, r)); break;
    case kSeek: seek(r, b, argValue(a, r)); break;
    case kFindCString: findText(r, argValue(a, r), argValue(c, r)); break;
    default: countFitsMatches(argValue(a, r), argValue(c, r), r.remaining()); break;
    }
}

// Failure is sticky and first-error-wins, and only seek moves a failed reader.
void checkState(const ByteReader& r, const Before& b, bool wasSeek, std::string& firstError)
{
    check(r.tell() <= r.size());
    if (b.failed) {
        check(r.failed() && r.error() == firstError);
        // Only seek may move a failed reader; every other operation must leave its position
        // unchanged.
        check(wasSeek || r.tell() == b.pos);
    } else if (r.failed()) {
        // The first failure records its non-empty message, which later operations must not change.
        check(!r.error().empty());
        firstError = r.error();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte asks for an operation count, capped by how many whole operations the input
    // holds. For example, 200 with room for 5 runs 5. The bytes after the program are the data the
    // reader sees.
    size_t ops = std::min<size_t>(data[0], (size - 1) / kOpBytes);
    const uint8_t* program = data + 1;
    size_t header = 1 + ops * kOpBytes;
    ByteReader r(data + header, size - header);
    std::string firstError;
    for (size_t i = 0; i < ops; i++) {
        const uint8_t* op = program + i * kOpBytes;
        // The state is captured before each operation so that its effect can be judged against it.
        Before b{r.tell(), r.failed()};
        runOp(r, b, op[0], op[1], op[2]);
        checkState(r, b, op[0] % kOpCount == kSeek, firstError);
    }
    return 0;
}
