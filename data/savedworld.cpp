/*
 * Steps past an optional save header (a byte, five flagged strings of which the first is kept,
 * eight pictures and a 24-byte tail), then inflates the data after the "<world>" tag and its two
 * u32 words. detectSave then looks in the inflated bytes for a leading flagged map name followed
 * by "<sgd>". applySavedWorld parses into a scratch World and changes the target only after every
 * step has succeeded, so a failing save leaves the target world as it was.
 */
#include "data/savedworld.h"

#include <cstring>

#include "common/bytereader.h"
#include "common/compress.h"
#include "common/fail.h"
#include "data/mission.h"

namespace {

// Caps the palette count so that a corrupt count is reported as an error instead of being taken as
// a huge skip.
constexpr uint32_t kMaxHeaderColours = 65536;

bool skipPicture(ByteReader& r, std::string& err)
{
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    // The tag is checked only while the reader is sound; a reader that already failed yields an
    // empty tag, and the caller reports the truncation instead.
    if (!r.failed() && tag != "<zar>")
        return fail(err, "bad <zar> in the save header: '" + tag + "'");
    r.readU32();
    r.readU32();
    // A nonzero byte announces a palette: a u32 count, four bytes per colour and one more byte;
    // the product is formed in 64 bits.
    if (r.readU8()) {
        uint32_t colours = r.readU32();
        if (!r.failed() && colours > kMaxHeaderColours)
            return fail(err, "implausible palette in the save header");
        r.readView(uint64_t(colours) * 4);
        r.readU8();
    }
    // The picture data is prefixed by a u32 length and skipped whole.
    r.readView(r.readU32());
    return true;
}

bool skipSaveHeader(ByteReader& r, WorldData& out, std::string& err)
{
    r.readU8();
    out.headerName = r.readFlaggedString();
    for (int i = 0; i < 4; i++)
        r.readFlaggedString();
    // Stops early on a failed reader, so the truncation message below wins over a misleading tag
    // error.
    for (int i = 0; i < 8 && !r.failed(); i++)
        if (!skipPicture(r, err))
            return false;
    r.readView(24);
    if (r.failed())
        return fail(err, "truncated <saveh> block");
    return true;
}

// A save's data start with the map's name as a flagged text and "<sgd>".
void detectSave(WorldData& out)
{
    const std::vector<uint8_t>& b = out.blob;
    if (b.size() <= 8)
        return;
    // Decodes the flagged-string length word by hand: bit 31 marks two bytes per character and the
    // low bits give the character count. A narrow name of 5 characters ends at byte 9, and "<sgd>"
    // with its NUL must fill bytes 9 through 14.
    uint32_t header = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    bool wide = header & 0x80000000u;
    uint64_t length = header & 0x7FFFFFFFu;
    if (length < 1 || length > 1023)
        return;
    uint64_t end = 4 + (wide ? 2 * length : length);
    if (end + 6 > b.size() || std::memcmp(&b[end], "<sgd>", 6) != 0)
        return;
    out.isSave = true;
    // Wide names keep only the first byte of each two-byte character.
    for (uint64_t i = 4; i < end; i += wide ? 2 : 1)
        out.mapName.push_back(char(b[i]));
}

} // namespace

bool readWorldFile(std::span<const uint8_t> file, WorldData& out, std::string& err)
{
    out = WorldData{};
    ByteReader r(file);
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    if (!r.failed() && tag == "<saveh>") {
        if (!skipSaveHeader(r, out, err))
            return false;
        r.readTagVersion(tag, version);
    }
    if (r.failed() || tag != "<world>")
        return fail(err, "not a world file: tag='" + tag + "'");
    uint32_t announced = r.readU32();
    r.readU32();
    if (r.failed())
        return fail(err, "truncated <world> header");
    // A size with bit 31 set is passed to the inflater as 0.
    if (announced & 0x80000000u)
        announced = 0;
    // The compressed stream is the rest of the file after the two u32 words.
    if (!inflateZlib(file.subspan(r.tell()), announced, out.blob, err))
        return false;
    detectSave(out);
    return true;
}

bool applySavedWorld(World& w, std::span<const uint8_t> save, std::string& err)
{
    World saved;
    WorldData data;
    if (!readWorldFile(save, data, err))
        return false;
    if (!data.isSave)
        return fail(err, "the supplied world is not a save (no <sgd> section)");
    // Only the inflated data is carried over; locateEntityFile works on the scratch world's blob.
    saved.blob = std::move(data.blob);
    locateEntityFile(saved);
    if (!saved.hasEntityFile)
        return fail(err, "save world entities: " + saved.entityFileError);
    w.entityFile = std::move(saved.entityFile);
    w.hasEntityFile = true;
    w.entityFileError.clear();
    w.entityFileStart = saved.entityFileStart;
    w.entityFileEnd = saved.entityFileEnd;
    w.beforeEntityFile = std::move(saved.beforeEntityFile);
    w.afterEntityFile = std::move(saved.afterEntityFile);
    return true;
}
