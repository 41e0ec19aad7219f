/*
 * Starts sprite sequences on entities and reads the frame programs behind them. playSequence finds
 * a sequence by ASCII-case-insensitive name, loads its collection and resets playback.
 * holdLastFrame walks the same ops to pin an entity on its final frame, relying on flatProgram's
 * layout of each op word followed by its argument words.
 */
#include "sim/animation.h"

#include <cctype>

#include "common/spritecache.h"
#include "sim/entity.h"

namespace {

// Each byte goes through uint8_t before std::tolower, because a negative char other than EOF is
// outside what tolower accepts.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i])))
            return false;
    return true;
}

} // namespace

std::vector<int16_t> flatProgram(const Sequence& q)
{
    std::vector<int16_t> words;
    words.reserve(size_t(q.wordCount));
    for (const FrameOp& op : q.program) {
        words.push_back(int16_t(op.op));
        // Argument words stop once wordCount words are stored, so a program longer than the file's
        // count loses trailing arguments. Op words are pushed in every case.
        for (int k = 0; k < frameArgumentWords(op.op) && words.size() < size_t(q.wordCount); k++)
            words.push_back(int16_t(op.args[k]));
    }
    return words;
}

bool showsSeveralFrames(const Sequence& q)
{
    int frames = 0;
    for (const FrameOp& op : q.program)
        frames += int16_t(op.op) >= 0;
    return frames > 1;
}

bool playSequence(Entity& e, const std::string& name)
{
    if (!e.sprite)
        return false;
    Sprite& sprite = e.sprite->sprite;
    for (size_t i = 0; i < sprite.sequences.size(); i++) {
        const Sequence& q = sprite.sequences[i];
        if (!sameName(q.name, name))
            continue;
        if (q.collectionId < 0 || size_t(q.collectionId) >= sprite.collections.size())
            return false;
        loadCollection(*e.sprite, size_t(q.collectionId));
        const SpriteCollection& c = sprite.collections[size_t(q.collectionId)];
        if (c.frameCount < 1 || c.directionCount < 1)
            return false;
        // A frame number only means something within its collection, so it is kept while the
        // collection stays the same.
        if (e.column != q.collectionId)
            e.currentFrame = -1;
        e.sequenceIndex = int32_t(i);
        e.sequenceName = q.name;
        e.column = q.collectionId;
        e.directionCount = int32_t(c.directionCount);
        if (e.direction < 0 || e.direction >= e.directionCount)
            e.direction = 0;
        e.frameIndex = -1;
        e.frameDelayMs = 66;
        e.animated = showsSeveralFrames(q);
        return true;
    }
    return false;
}

bool holdLastFrame(Entity& e)
{
    if (!e.sprite || e.sequenceIndex < 0 || size_t(e.sequenceIndex) >= e.sprite->sprite.sequences.size())
        return false;
    std::vector<int16_t> words = flatProgram(e.sprite->sprite.sequences[size_t(e.sequenceIndex)]);
    // Walk the ops, not the words, so an argument that looks like a frame is skipped.
    int32_t last = -1, at = 0;
    for (const FrameOp& op : e.sprite->sprite.sequences[size_t(e.sequenceIndex)].program) {
        if (int16_t(op.op) >= 0)
            last = at;
        // at is each op's word position: an op at word 4 with two argument words puts the next op
        // at 7.
        at += 1 + frameArgumentWords(op.op);
    }
    // last can pass the end of words when flatProgram cut arguments short.
    if (last < 0 || size_t(last) >= words.size())
        return false;
    e.frameIndex = last;
    e.currentFrame = words[size_t(last)];
    return true;
}
