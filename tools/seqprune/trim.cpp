/*
 * Trims a sprite after a single parse. chooseCollections decides which image blocks survive.
 * planTrim adds up the output size and checks offsets against 32 bits and the input. writeTrimmed
 * copies the bytes before tableEnd, writes every collection header with a placeholder offset, then
 * patches each offset while appending the kept blocks. Plan and writer both take block boundaries
 * from imageBlockEnds, so their sizes agree.
 */
#include "tools/seqprune/trim.h"

#include <algorithm>
#include <string_view>
#include <sys/stat.h>

#include "common/bytewriter.h"
#include "common/fail.h"
#include "common/filesys.h"
#include "common/resources.h"
#include "common/sprite.h"

namespace {

std::string_view trimBlanks(std::string_view s)
{
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

void addManifestLine(std::string_view line, KeepSet& keep)
{
    // Everything from the first "#" on is a comment; for example "  Walk  # legs" becomes "walk".
    std::string_view name = trimBlanks(line.substr(0, line.find('#')));
    if (!name.empty())
        keep.names.insert(lowerAscii(std::string(name)));
}

bool isEmptyRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// What the trim does with each collection, worked out before anything is
// written so the output is allocated once and every offset is known to fit.
struct TrimPlan {
    std::vector<bool> keep;
    std::vector<uint64_t> ends;
    uint64_t size = 0;
};

// A collection is kept when a sequence drawing from it is in the keep set (any sequence when the
// set is empty), or when nothing references it and keepUnreferenced is set. The second loop then
// drops every collection with no frames or no directions, whatever the first decided.
std::vector<bool> chooseCollections(const Sprite& sprite, const KeepSet& keep)
{
    size_t n = sprite.collections.size();
    std::vector<bool> referenced(n), kept(n);
    for (const Sequence& q : sprite.sequences) {
        if (q.collectionId < 0 || size_t(q.collectionId) >= n)
            continue;
        referenced[size_t(q.collectionId)] = true;
        if (keep.names.empty() || keep.names.count(lowerAscii(q.name)))
            kept[size_t(q.collectionId)] = true;
    }
    for (size_t i = 0; i < n; i++) {
        const SpriteCollection& c = sprite.collections[i];
        if (c.frameCount == 0 || c.directionCount == 0)
            kept[i] = false;
        else if (!referenced[i] && keep.keepUnreferenced)
            kept[i] = true;
    }
    return kept;
}

// "<spranim>\0" "1\0", the offset, the name, F and, when kept, D and the rects.
uint64_t headerSize(const SpriteCollection& c, bool kept)
{
    // Example: a dropped collection named "walk" takes 10+2+4+4+4+4 = 28 bytes; kept with 8 rects
    // it adds 4 for D and 128 for the rects, 160 in all.
    uint64_t size = 10 + 2 + 4 + 4 + c.name.size() + 4;
    return kept ? size + 4 + 16 * uint64_t(c.rects.size()) : size;
}

bool planTrim(const Sprite& sprite, std::span<const uint8_t> in, const KeepSet& keep, TrimPlan& plan,
              std::string& err)
{
    plan.keep = chooseCollections(sprite, keep);
    plan.ends = imageBlockEnds(sprite, in.size());
    plan.size = sprite.tableEnd;
    for (size_t i = 0; i < sprite.collections.size(); i++)
        plan.size += headerSize(sprite.collections[i], plan.keep[i]);
    // The limit is checked before each collection's block is added, so it covers exactly the value
    // writeTrimmed patches into that collection's offset: the output size when its turn comes.
    for (size_t i = 0; i < sprite.collections.size(); i++) {
        const SpriteCollection& c = sprite.collections[i];
        // Every collection's offset field holds the output size at its turn.
        if (plan.size > UINT32_MAX)
            return fail(err, "output too large");
        if (!plan.keep[i])
            continue;
        // Only kept collections need a real block; an offset at or past the input end would make
        // ends[i] minus the offset wrap around.
        if (c.blockOffset >= in.size())
            return fail(err, "collection " + std::to_string(i) + " (" + c.name + "): image block out of range");
        plan.size += plan.ends[i] - c.blockOffset;
    }
    return true;
}

// Returns where the block offset goes; it is filled in once the blocks before
// it are placed.
size_t writeCollectionHeader(std::vector<uint8_t>& out, const SpriteCollection& c, bool kept)
{
    writeTagVersion(out, "<spranim>", 1);
    // The offset field follows the 12 tag and version bytes. Its position is returned because the
    // value is known only after every header is written.
    size_t offsetField = out.size();
    writeU32(out, 0);
    writeU32(out, uint32_t(c.name.size()));
    out.insert(out.end(), c.name.begin(), c.name.end());
    if (!kept) {
        writeI32(out, 0);
        return offsetField;
    }
    writeI32(out, c.frameCount);
    writeU32(out, c.directionCount);
    for (const SpriteRect& r : c.rects) {
        writeI32(out, r.x0);
        writeI32(out, r.y0);
        writeI32(out, r.x1);
        writeI32(out, r.y1);
    }
    return offsetField;
}

void patchU32(std::vector<uint8_t>& out, size_t at, uint64_t value)
{
    for (int k = 0; k < 4; k++)
        out[at + size_t(k)] = uint8_t(value >> (8 * k));
}

void writeTrimmed(const Sprite& sprite, std::span<const uint8_t> in, const TrimPlan& plan, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(plan.size);
    out.insert(out.end(), in.data(), in.data() + sprite.tableEnd);
    std::vector<size_t> offsetFields;
    for (size_t i = 0; i < sprite.collections.size(); i++)
        offsetFields.push_back(writeCollectionHeader(out, sprite.collections[i], plan.keep[i]));
    for (size_t i = 0; i < sprite.collections.size(); i++) {
        // The offset is patched before the block is appended, so each one is where its own block
        // starts, and a dropped collection gets the position where the next kept block, if any,
        // begins.
        patchU32(out, offsetFields[i], out.size());
        if (plan.keep[i])
            out.insert(out.end(), in.data() + sprite.collections[i].blockOffset, in.data() + plan.ends[i]);
    }
}

void findUnnameable(const Sprite& sprite, const TrimPlan& plan, std::vector<UnnameableSequence>& found)
{
    for (size_t k = 0; k < sprite.sequences.size(); k++) {
        const Sequence& q = sprite.sequences[k];
        if (q.collectionId < 0 || size_t(q.collectionId) >= sprite.collections.size())
            continue;
        const SpriteCollection& c = sprite.collections[size_t(q.collectionId)];
        // Only collections that had frames and directions but were dropped count as emptied; those
        // with F or D 0 were empty already.
        bool emptied = c.frameCount != 0 && c.directionCount != 0 && !plan.keep[size_t(q.collectionId)];
        if (emptied && !nameableInManifest(q.name))
            found.push_back({k, q.name});
    }
}

} // namespace

void parseManifest(std::span<const uint8_t> text, KeepSet& keep)
{
    std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    while (!all.empty()) {
        // A lone CR, a lone LF and CRLF all end a line. CRLF leaves an empty line between its two
        // characters, which addManifestLine skips, and a last line without a newline runs to the
        // end.
        size_t end = std::min(all.find_first_of("\r\n"), all.size());
        addManifestLine(all.substr(0, end), keep);
        all.remove_prefix(std::min(end + 1, all.size()));
    }
}

bool readManifest(const std::string& path, KeepSet& keep, std::string& err)
{
    std::vector<uint8_t> text;
    // An empty manifest is a valid answer ("nothing was drawn"), even where
    // whole-file reading refuses files it cannot size.
    if (!readFile(path, text, err)) {
        if (!isEmptyRegularFile(path))
            return false;
        text.clear();
    }
    parseManifest(text, keep);
    return true;
}

bool nameableInManifest(const std::string& name)
{
    // Example: " run", "a#b" and "" cannot be named, since parsing would trim, cut or skip them.
    return !name.empty() && name.find_first_of("#\r\n") == std::string::npos && trimBlanks(name).size() == name.size();
}

std::vector<uint64_t> imageBlockEnds(const Sprite& sprite, uint64_t fileSize)
{
    std::vector<uint32_t> starts;
    for (const SpriteCollection& c : sprite.collections)
        starts.push_back(c.blockOffset);
    // The sorted starts keep duplicates, and upper_bound finds the first start strictly above a
    // collection's own offset. Example: offsets 100, 300, 300, 500 in an 800-byte file give ends
    // 300, 500, 500, 800.
    std::sort(starts.begin(), starts.end());
    std::vector<uint64_t> ends;
    for (const SpriteCollection& c : sprite.collections) {
        auto next = std::upper_bound(starts.begin(), starts.end(), c.blockOffset);
        ends.push_back(next == starts.end() ? fileSize : std::min<uint64_t>(*next, fileSize));
    }
    return ends;
}

bool trimSprite(std::span<const uint8_t> in, const KeepSet& keep, std::vector<uint8_t>& out, TrimStats& stats,
                std::string& err)
{
    Sprite sprite;
    if (!parseSprite(in, sprite, false, err))
        return false;
    // The bytes before tableEnd are copied as they are and the new headers follow them, so
    // tableEnd must lie inside the input.
    if (sprite.tableEnd == 0 || sprite.tableEnd > in.size())
        return fail(err, "collection table offset not recorded");
    TrimPlan plan;
    if (!planTrim(sprite, in, keep, plan, err))
        return false;
    writeTrimmed(sprite, in, plan, out);
    // stats is replaced only on success, so a failed trim leaves the caller's stats as they were.
    stats = TrimStats();
    stats.collections = sprite.collections.size();
    stats.copied = size_t(std::count(plan.keep.begin(), plan.keep.end(), true));
    stats.inBytes = in.size();
    stats.outBytes = out.size();
    if (!keep.names.empty())
        findUnnameable(sprite, plan, stats.unnameable);
    return true;
}
