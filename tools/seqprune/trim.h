#pragma once
// Trimming a sprite file down to the animations a game run drew.
//
// The header, the sequence table and the collection count are copied byte for
// byte and the number of collections never changes: a dropped collection
// stays in the table with a frame count of 0, so every sequence's collection
// id still names the same animation. Only the collection headers are written
// anew (with new block offsets), and kept image blocks are copied as raw bytes
// without being inflated.
//
// Nothing here prints or exits; the command line does both. (The sprite
// parser itself warns on stderr about rects with negative extents.)
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

struct Sprite;

struct KeepSet {
    std::set<std::string> names;  // lower case; empty keeps every sequence
    bool keepUnreferenced = true; // collections no sequence draws from
};

// A sequence whose name no manifest line can spell, whose collection the trim
// emptied.
struct UnnameableSequence {
    size_t index = 0;
    std::string name;
};

struct TrimStats {
    size_t collections = 0; // in the table, the same in both files
    size_t copied = 0;      // collections whose image block was copied
    uint64_t inBytes = 0;
    uint64_t outBytes = 0;
    // Filled only for a non-empty keep set.
    std::vector<UnnameableSequence> unnameable;
};

// The manifest kestrune writes: one sequence name a line. Lines end at LF or
// CR; "#" starts a comment; spaces and tabs around a name are dropped; empty
// lines are skipped; names are lower-cased. Adds to `keep.names`. A 0-byte
// file is an empty manifest (a run that drew nothing writes one). Errors:
// readFile's.
bool readManifest(const std::string& path, KeepSet& keep, std::string& err);
void parseManifest(std::span<const uint8_t> text, KeepSet& keep);

// Whether a manifest line can name `name`: no "#", CR or LF in it, no space
// or tab at either end, and not empty.
bool nameableInManifest(const std::string& name);

// Where each collection's image block ends: the smallest block offset of any
// collection that is larger than its own, else the end of the file. An end
// past the file (a damaged offset) is cut to the file's end.
std::vector<uint64_t> imageBlockEnds(const Sprite& sprite, uint64_t fileSize);

// Keeps the collections drawn by a sequence in `keep` (or by any sequence
// when it is empty) plus, with keepUnreferenced, those no sequence draws
// from; a collection with F or D 0 is never copied. `out` is replaced.
// Errors: the parser's, "collection table offset not recorded", "collection
// N (name): image block out of range", "output too large".
bool trimSprite(std::span<const uint8_t> in, const KeepSet& keep, std::vector<uint8_t>& out, TrimStats& stats,
                std::string& err);

// Proves that `out` shows everything `in` shows: the same header, sequences
// and collection names, and for every collection `out` did not empty the same
// geometry, palettes, placements and decoded pixels. Stops at the first
// difference; errors name it ("original: " or "trimmed: " + a parser error,
// "sprite header changed", "sequence N (name) changed", "collection NAME:
// image J pixels differ", ...).
bool verifyTrim(std::span<const uint8_t> in, std::span<const uint8_t> out, std::string& err);
