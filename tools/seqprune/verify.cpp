// The proof that a trim changed nothing the game can see: both files are read
// back with the game's own sprite reader and every collection the trim kept
// is compared down to its decoded pixels.
#include "tools/seqprune/trim.h"

#include "common/fail.h"
#include "common/sprite.h"

namespace {

// Builds the failure text for sequence i, naming it from the original file's table.
std::string sequenceChanged(size_t i, const Sequence& q)
{
    return "sequence " + std::to_string(i) + " (" + q.name + ") changed";
}

// Compares everything outside the collections' contents: version, header, and each sequence's
// name, collection id and program length (not the program bytes), then the collection count.
// verifyTrim relies on the count check before it indexes b.collections with a's indices.
bool sameTables(const Sprite& a, const Sprite& b, std::string& err)
{
    if (a.version != b.version || !(a.header == b.header))
        return fail(err, "sprite header changed");
    if (a.sequences.size() != b.sequences.size())
        return fail(err, "sequence count changed");
    for (size_t i = 0; i < a.sequences.size(); i++) {
        const Sequence& x = a.sequences[i];
        const Sequence& y = b.sequences[i];
        if (x.name != y.name || x.collectionId != y.collectionId || x.program.size() != y.program.size())
            return fail(err, sequenceChanged(i, x));
    }
    if (a.collections.size() != b.collections.size())
        return fail(err, "collection count changed -- every Sequence::collectionId after the first drop would "
                         "now point at the wrong animation");
    return true;
}

// Frame and direction counts and every rectangle must match exactly; the first differing rect is
// reported by its index.
bool sameGeometry(const SpriteCollection& x, const SpriteCollection& y, const std::string& prefix, std::string& err)
{
    if (x.frameCount != y.frameCount || x.directionCount != y.directionCount || x.rects.size() != y.rects.size())
        return fail(err, prefix + ": geometry changed");
    for (size_t j = 0; j < x.rects.size(); j++) {
        const SpriteRect& r = x.rects[j];
        const SpriteRect& s = y.rects[j];
        if (r.x0 != s.x0 || r.y0 != s.y0 || r.x1 != s.x1 || r.y1 != s.y1)
            return fail(err, prefix + ": rect " + std::to_string(j) + " differs");
    }
    return true;
}

// Decodes collection i's image table into `sprite` from the file's bytes; on failure the reason is
// taken from that collection's own error field.
bool loads(Sprite& sprite, std::span<const uint8_t> bytes, size_t i, const std::string& prefix, std::string& err)
{
    if (loadCollectionImages(sprite, bytes, i))
        return true;
    return fail(err, prefix + ": images would not decode (" + sprite.collections[i].error + ")");
}

// Layer palettes first, then image count, then each image's presence and placement; only present
// images are decoded and compared byte for byte, so absent ones need only agree on being absent.
bool sameImages(SpriteCollection& x, SpriteCollection& y, const std::string& prefix, std::string& err)
{
    for (size_t j = 0; j < 4; j++)
        if (x.layerPalettes[j] != y.layerPalettes[j])
            return fail(err, prefix + ": layer " + std::to_string(j) + " palette differs");
    if (x.images.size() != y.images.size())
        return fail(err, prefix + ": image count differs");
    // One pair of buffers for the whole collection: decoding reuses them.
    std::vector<uint8_t> pixelsX, pixelsY;
    std::string why;
    for (size_t j = 0; j < x.images.size(); j++) {
        const SpriteImage& p = x.images[j];
        const SpriteImage& q = y.images[j];
        std::string image = prefix + ": image " + std::to_string(j);
        if (p.present != q.present || p.x != q.x || p.y != q.y)
            return fail(err, image + " placement differs");
        if (!p.present)
            continue;
        // The second decode runs only when the first succeeded, so `why` holds whichever one
        // failed.
        if (!decodeSpriteImage(x, j, pixelsX, why) || !decodeSpriteImage(y, j, pixelsY, why))
            return fail(err, image + " will not decode (" + why + ")");
        if (pixelsX != pixelsY)
            return fail(err, image + " pixels differ");
    }
    return true;
}

// Geometry is checked before any images are loaded, so a changed layout is reported without paying
// for decoding.
bool sameCollection(Sprite& a, std::span<const uint8_t> in, Sprite& b, std::span<const uint8_t> out, size_t i,
                    std::string& err)
{
    SpriteCollection& x = a.collections[i];
    SpriteCollection& y = b.collections[i];
    std::string prefix = "collection " + x.name;
    if (!sameGeometry(x, y, prefix, err))
        return false;
    // Frames without directions have no images for the game to draw.
    if (x.directionCount == 0)
        return true;
    if (!loads(a, in, i, prefix, err) || !loads(b, out, i, prefix, err) || !sameImages(x, y, prefix, err))
        return false;
    // Done with it: only one collection's images are held at a time.
    x.images = {};
    y.images = {};
    return true;
}

} // namespace

// Both files go through the same parser with the same flag, so a difference comes from the bytes,
// not from how they were read.
bool verifyTrim(std::span<const uint8_t> in, std::span<const uint8_t> out, std::string& err)
{
    Sprite a, b;
    std::string why;
    if (!parseSprite(in, a, false, why))
        return fail(err, "original: " + why);
    if (!parseSprite(out, b, false, why))
        return fail(err, "trimmed: " + why);
    if (!sameTables(a, b, err))
        return false;
    for (size_t i = 0; i < a.collections.size(); i++) {
        if (a.collections[i].name != b.collections[i].name)
            return fail(err, "collection " + std::to_string(i) + ": name changed");
        // A collection left with no frames in the trimmed file gets only the name check above; any
        // other must match the original fully, and sameGeometry then also rejects an original
        // whose frame count differs.
        if (b.collections[i].frameCount != 0 && !sameCollection(a, in, b, out, i, err))
            return false;
    }
    return true;
}
