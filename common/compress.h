#pragma once
// zlib wrappers for the three kinds of compressed data in the game's files.
//
// Contract: each returns true and fills `out`, or returns false with a short
// message in `err` (out is then unspecified). No output ever grows past
// inflateBound(input size, cap): deflate cannot expand data by more than
// about 1032:1, so anything larger is a lie in the file, and `cap` (256 MiB
// unless a test lowers it) keeps one resource from taking the machine.
// Growth past the bound fails with "inflate output too large".
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr uint64_t kInflateCap = 256ull << 20;

// min(inputSize x 1032 + 1 MiB, cap)
uint64_t inflateBound(uint64_t inputSize, uint64_t cap = kInflateCap);

// zlib-wrapped deflate. The output starts at `expected` (1 MiB when 0) and
// doubles whenever full.
bool inflateZlib(std::span<const uint8_t> in, uint64_t expected, std::vector<uint8_t>& out, std::string& err,
                 uint64_t cap = kInflateCap);
// gzip or zlib header, detected. The output starts at `expected` (4 x the
// input size when 0) and doubles whenever full.
bool inflateGzip(std::span<const uint8_t> in, uint64_t expected, std::vector<uint8_t>& out, std::string& err,
                 uint64_t cap = kInflateCap);
// Raw deflate into exactly `expected` bytes, in one call. A stream that
// fills the buffer exactly is accepted even if more would follow. An
// `expected` over the bound is refused before anything is allocated.
bool inflateRawExact(std::span<const uint8_t> in, uint64_t expected, std::vector<uint8_t>& out, std::string& err,
                     uint64_t cap = kInflateCap);
// zlib-wrapped, level 9.
bool deflateZlib(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::string& err);
