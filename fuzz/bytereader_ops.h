#pragma once
// The input layout of fuzz_bytereader, shared with the seed writer so seeds
// stay meaningful when the harness changes.
//
//   byte 0          number of operations (as many as fit)
//   3 bytes each    opcode (taken modulo kOpCount), argument a, argument b
//   the rest        the buffer the ByteReader reads
//
// An argument below kArgEdge is its own value; from kArgEdge up it names an
// edge value, mostly relative to the reader, since sizes at the buffer's end
// and near the top of the 32- and 64-bit ranges are where bounds checks go
// wrong.
#include <cstdint>

namespace fuzzops {

enum Op : uint8_t {
    kReadU8,
    kReadU16,
    kReadU32,
    kReadI32,
    kReadF32,
    kReadBytes,      // n = a, at most the scratch size
    kReadCString,
    kReadTagVersion,
    kReadLenString,
    kReadFlaggedString,
    kReadView,       // n = a
    kSeek,           // offset = a
    kFindCString,    // from = a; text = the next b bytes at the position
    kCountFits,      // count = a, minSize = b, bufSize = remaining
    kOpCount
};

inline constexpr unsigned kOpBytes = 3;

enum Arg : uint8_t {
    kArgEdge = 0xF0,
    kArgSize = kArgEdge,
    kArgSizePlusOne,
    kArgRemaining,
    kArgRemainingPlusOne,
    kArgMax64,
    kArgWrapToZero,  // position + n wraps to exactly 0
    kArgBit31,
    kArgBelowBit31,
    kArgBit32,
    kArgMax32,
    kArgHalfSize,
    kArgMax63,
};

} // namespace fuzzops
