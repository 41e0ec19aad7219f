#pragma once
// JPEG pictures (title, loading and death screens) through stb_image, which
// is built into this library with its JPEG decoder only: PNG files never go
// through it, as it would accept the 16-bit and interlaced files the game's
// own reader refuses. The stb_image of the system builds a Huffman table
// before checking its code counts and writes past it when they add up to
// more than 256; every table it would read is checked here first.
//
// Ownership: `bytes` is only read during the call; the image owns its pixels.
#include <cstdint>
#include <string>

#include "common/image.h"

// Decodes baseline and progressive JPEG into RGBA with alpha 255. The size is
// read first and a side above 32768 refused, since a few bytes of header can
// announce gigabytes of pixels. Errors: "empty jpeg buffer", "jpeg too large",
// "jpeg decode failed: corrupt huffman table", "jpeg decode failed: " + the
// decoder's reason ("?" when it gives none), "jpeg has zero-sized image".
// On failure `image` is left empty and invalid.
bool decodeJpeg(const uint8_t* bytes, uint64_t size, Image& image, std::string& err);

// The size a JPEG announces, read without decoding it, after the same checks
// decodeJpeg makes first; false (with decodeJpeg's message) when it would
// fail before decoding.
bool jpegSize(const uint8_t* bytes, uint64_t size, int32_t& width, int32_t& height, std::string& err);
