#pragma once
// i32 game values that grow by amounts from files: sums are formed in 64 bits
// and pinned to the i32 range, so no value read can make another wrap.
#include <cstdint>
#include <limits>

inline int32_t saturateI32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// `delta` must itself be a sum or product of a few i32 values, which 64 bits
// always hold.
inline void addSaturated(int32_t& value, int64_t delta)
{
    value = saturateI32(int64_t(value) + delta);
}
