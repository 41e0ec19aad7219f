/*
 * Runs seqprune's read-only modes. reportSprite parses one file and lists each collection with the
 * size of its image block, taken from imageBlockEnds, and the names of the sequences using it.
 * selfTest puts each file through two trims with trimSprite and checks each result with
 * verifyTrim. It sums the sizes from the second trim, and a failing file is counted while the
 * remaining files still run.
 */
#include "tools/seqprune/report.h"

#include <cstdio>

#include "common/resources.h"
#include "common/sprite.h"
#include "tools/seqprune/trim.h"

namespace {

// The names of the sequences drawing from each collection, joined with ", ".
std::vector<std::string> usersByCollection(const Sprite& sprite)
{
    std::vector<std::string> users(sprite.collections.size());
    for (const Sequence& q : sprite.sequences) {
        // A sequence with a collection id outside the table draws from nothing and is left out of
        // every list.
        if (q.collectionId < 0 || size_t(q.collectionId) >= users.size())
            continue;
        std::string& list = users[size_t(q.collectionId)];
        list += (list.empty() ? "" : ", ") + q.name;
    }
    return users;
}

uint64_t blockSize(const SpriteCollection& c, uint64_t end, uint64_t fileSize)
{
    // Returns 0 for an empty collection or for an offset at or past the file end. imageBlockEnds
    // caps ends at the file size, so without this test end could lie below the offset. Example:
    // offset 900 and end 1200 give 300 bytes.
    if (c.frameCount == 0 || c.blockOffset >= fileSize)
        return 0;
    return end - c.blockOffset;
}

void printCollections(const Sprite& sprite, uint64_t fileSize)
{
    std::vector<uint64_t> ends = imageBlockEnds(sprite, fileSize);
    std::vector<std::string> users = usersByCollection(sprite);
    for (size_t i = 0; i < sprite.collections.size(); i++) {
        const SpriteCollection& c = sprite.collections[i];
        std::printf("  [%3zu] %-32s %9zu bytes  <- %s\n", i, c.name.c_str(), size_t(blockSize(c, ends[i], fileSize)),
                    users[i].empty() ? "(no sequence)" : users[i].c_str());
    }
}

const KeepSet& commonSequences()
{
    // keepUnreferenced is false, so the sample trim drops collections that no sequence draws from.
    static const KeepSet keep = {{"stand", "walk", "run", "crouch", "prone", "death1", "idle"}, false};
    return keep;
}

// One trim and its proof; `what` names the pass in the messages.
bool selfTestPass(const std::string& path, const std::vector<uint8_t>& bytes, const KeepSet& keep, const char* what,
                  TrimStats& stats)
{
    std::vector<uint8_t> out;
    std::string err;
    if (!trimSprite(bytes, keep, out, stats, err)) {
        std::fprintf(stderr, "  %s: %s failed: %s\n", path.c_str(), what, err.c_str());
        return false;
    }
    if (!verifyTrim(bytes, out, err)) {
        std::fprintf(stderr, "  %s: %s does not verify: %s\n", path.c_str(), what, err.c_str());
        return false;
    }
    return true;
}

bool selfTestFile(const std::string& path, TrimStats& stats)
{
    std::vector<uint8_t> bytes;
    std::string err;
    if (!readFile(path, bytes, err)) {
        std::fprintf(stderr, "  %s: %s\n", path.c_str(), err.c_str());
        return false;
    }
    // Both passes write into the same stats, so after success it holds the trim pass's numbers,
    // which selfTest sums. The repack pass only has to verify.
    return selfTestPass(path, bytes, KeepSet(), "repack", stats) &&
           selfTestPass(path, bytes, commonSequences(), "trim", stats);
}

} // namespace

bool reportSprite(const std::string& path)
{
    std::vector<uint8_t> bytes;
    Sprite sprite;
    std::string err;
    if (!readFile(path, bytes, err) || !parseSprite(bytes, sprite, false, err)) {
        std::fprintf(stderr, "seqprune: %s: %s\n", path.c_str(), err.c_str());
        return false;
    }
    std::printf("%s  %zu bytes, %zu sequences, %zu collections\n", path.c_str(), bytes.size(), sprite.sequences.size(),
                sprite.collections.size());
    printCollections(sprite, bytes.size());
    return true;
}

int selfTest(const std::vector<std::string>& paths)
{
    int bad = 0;
    uint64_t totalIn = 0, totalOut = 0;
    for (const std::string& path : paths) {
        TrimStats stats;
        if (!selfTestFile(path, stats)) {
            bad++;
            continue;
        }
        std::printf("  ok %-56s %2zu/%2zu collections  %9llu -> %9llu\n", path.c_str(), stats.copied,
                    stats.collections, (unsigned long long)stats.inBytes, (unsigned long long)stats.outBytes);
        totalIn += stats.inBytes;
        totalOut += stats.outBytes;
    }
    // This guards the division when no file succeeded or every input was empty.
    double percent = totalIn ? 100.0 * double(totalOut) / double(totalIn) : 0.0;
    std::printf("seqprune selftest: %zu files, %d bad; sample trim %llu -> %llu bytes (%.1f%%)\n", paths.size(), bad,
                (unsigned long long)totalIn, (unsigned long long)totalOut, percent);
    // Any failure gives 1, though every file is still tried.
    return bad ? 1 : 0;
}
