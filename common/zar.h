#pragma once
// ZAR: the game's palette-based, run-length-encoded pictures (sprites, tile
// frames, interface pieces, map tiles, save thumbnails).
//
// A ZAR is parsed once and decoded later, so a container can keep its
// pictures compressed until they are drawn and hand in its own palette.
//
// File layout (little-endian): block header "<zar>" with version 2..4; width
// and height (u32, at most 32768 each); a has-palette byte; when it is set, a
// u32 colour count (at most 256), the colours as u32 0x00RRGGBB (bytes B, G,
// R, unused) and, in version 4 only, the key index byte; the payload length
// (u32) and the payload.
//
// Payload: the rows from the top, back to back. A row is a sequence of runs
// whose pixel counts add up to exactly the width. A run byte d has count
// d >> 2 (0..63) and kind d & 3:
//   0  count transparent pixels, no data;
//   1  count palette indices, alpha 255;
//   2  count (index, alpha) pairs;
//   3  count alpha bytes, all in the key index's colour.
// An index past the palette gives black with the run's alpha.
//
// Ownership: a ZarImage owns a copy of its payload; the reader's buffer may
// go away after parseZar. Decoded pixels belong to the caller.
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

struct ZarImage {
    int32_t version = 0;
    int32_t width = 0, height = 0;
    uint8_t keyIndex = 0;            // 0 unless a version 4 file with a palette stores one
    std::vector<uint32_t> palette;   // 0x00RRGGBB, 0..256 colours; empty means "use the caller's"
    std::vector<uint8_t> payload;    // the runs exactly as stored
    std::vector<uint32_t> rowOffsets; // built on first decode: each row's start, then the end
};

// Reads one ZAR at the reader's position; on success the reader stands after
// the payload. Errors: "Unknown zar file type: tag='<tag>'", "implausible zar
// dimensions", "implausible zar palette size", "zar payload truncated". For
// every error the reader is failed too (first error wins; a truncated payload
// fails it with "read past end"), so a container reading several ZARs in a
// row stops at the first bad one.
bool parseZar(ByteReader& reader, ZarImage& zar, std::string& err);

// Checks every run of every row and records where each row starts. Done once
// per ZarImage; a failure leaves no table, so a later call fails the same way.
// Errors: "ZAR run data exhausted before the last row", "ZAR run payload past
// end of data", "ZAR run went past edge of image".
bool buildRowOffsets(ZarImage& zar, std::string& err);

// Width x height RGBA pixels. The ZAR's own palette is used when it has
// colours, else `fallbackPalette` (which may be empty: every index is then
// black). Nothing is allocated before the row table has checked every row, so
// the output is at most 252 bytes per payload byte. A zero-sized ZAR gives no
// pixels and succeeds. Errors: buildRowOffsets's, "row offset table short",
// "ZAR row ran out of data".
bool decodeZar(ZarImage& zar, const std::vector<uint32_t>& fallbackPalette, std::vector<uint8_t>& pixels,
               std::string& err);
