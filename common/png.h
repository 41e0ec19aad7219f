#pragma once
// PNG: the small reader for the pictures the game ships (fonts, some
// interface pieces) and the writer for everything the program saves
// (screenshots, the navigation-grid picture, image dumps).
//
// The reader takes exactly what the game's files need: bit depth 8, no
// interlacing, any colour type (grey, palette, RGB, grey + alpha, RGBA). It
// never reads outside the buffer: a chunk that does not fit ends the chunk
// walk, and the inflate then fails on what is missing. CRCs are not checked.
//
// Ownership: the reader only looks at `bytes` during the call; every image it
// produces owns its pixels. The writers never keep the pixels they are given.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/compress.h"
#include "common/image.h"

// Decodes a PNG file into RGBA. Errors: "not a png", "unsupported png (8-bit
// non-interlaced only)", "implausible png dimensions" (a side above 32768),
// "png inflate failed" (also when the image would be larger than the IDAT
// data can inflate to under `cap`; checked before anything is allocated).
// On failure `image` is left empty and invalid.
bool readPng(std::span<const uint8_t> bytes, Image& image, std::string& err, uint64_t cap = kInflateCap);

// RGBA pixels (width x height x 4 bytes) as a PNG file in memory: colour type
// 6, filter 0 on every row, one IDAT compressed at zlib level 6. Errors:
// "zero-sized image", "pixel buffer size mismatch", "zlib compress2 failed".
bool encodePng(int32_t width, int32_t height, std::span<const uint8_t> rgba, std::vector<uint8_t>& png,
               std::string& err);

// encodePng written to `path` in one call. Further errors: "cannot open " +
// path + " for writing", "short write on " + path.
bool writePng(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba,
              std::string& err);
