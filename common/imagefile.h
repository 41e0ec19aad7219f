#pragma once
// The content sniff that decides how a picture file is decoded, and the
// decode that follows it. File names are never trusted for this: the game's
// data has ZAR pictures without an extension and names that lie.
//
// Ownership: the bytes are only read during each call; images own their pixels.
#include <cstdint>
#include <span>
#include <string>

#include "common/image.h"

enum class ImageKind { Unknown = 0, Zar = 1, Png = 2, Jpeg = 3, Bmp = 4 };

// By the first bytes, each test only when the buffer is long enough: the PNG
// signature, "<zar>" and a NUL, FF D8 FF, "BM"; anything else (a null buffer
// too) is unknown.
ImageKind sniffImage(const uint8_t* bytes, uint64_t size);

// "unknown", "zar", "png", "jpeg", "bmp".
const char* kindName(ImageKind kind);

// Decodes a whole picture file by its sniffed kind: a ZAR with an empty
// fallback palette (so one without its own palette is black, with the runs'
// alpha), PNG, JPEG. Anything else fails with "unsupported image format (" +
// kindName + ")"; decoders' errors are passed on as they are. The image is
// valid when it decoded to at least 1 x 1 (a zero-sized ZAR decodes, yet
// stays invalid).
bool decodeImageFile(std::span<const uint8_t> bytes, Image& image, std::string& err);
