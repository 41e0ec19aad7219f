/*
 * Serialises sprite files. spriteBytes writes the header, the sequences and the collection table
 * with a zero in place of each block offset, then the image blocks, and last patches each offset
 * once the blocks have found their places. putCollection returns where its placeholder lies, which
 * both the patch pass and spriteOffsetFields use. spriteImageList lays one collection's images
 * into slots in the block's order. Counts, sizes and offsets given as overrides are written as
 * they are.
 */
#include "kit/sprite_writer.h"

#include "kit/bytes.h"

namespace kit {

namespace {

// Version 2 is layer-major; every other version is frame-major with four layers. E.g. F = 2, D =
// 8, frame 1, direction 3, layer 0 gives ((1 x 8) + 3) x 4 = 44 in version 1 and ((0 x 8) + 3) x 2
// + 1 = 7 in version 2.
size_t blockIndex(const SpriteCollectionSpec& c, const SpriteImageSpec& image) {
  size_t f = static_cast<size_t>(image.frame), d = static_cast<size_t>(image.direction);
  size_t l = static_cast<size_t>(image.layer), frames = static_cast<size_t>(c.frames), dirs = c.directions;
  if (c.blockVersion == 2) return ((l * dirs) + d) * frames + f;
  return ((f * dirs) + d) * 4 + l;
}

void putHeader(std::vector<uint8_t>& out, const SpriteSpec& s) {
  putTagVersion(out, s.tag, s.version);
  for (uint8_t b : s.headA) putU8(out, b);
  for (int32_t v : s.headInts) putI32(out, v);
  for (uint8_t b : s.headB) putU8(out, b);
}

void putSequence(std::vector<uint8_t>& out, const SpriteSequenceSpec& q) {
  // An overriding count changes only the number written: all words and one step value per word are
  // written regardless.
  uint16_t count = q.wordCount < 0 ? static_cast<uint16_t>(q.words.size()) : static_cast<uint16_t>(q.wordCount);
  putU16(out, count);
  putU16(out, 0);
  for (uint16_t w : q.words) putU16(out, w);
  for (size_t i = 0; i < q.words.size(); i++) putF32(out, i < q.steps.size() ? q.steps[i] : 0.0f);
  putLenString(out, q.name);
  putU16(out, static_cast<uint16_t>(q.collection));
}

// Writes the collection's table entry and returns where its offset goes.
size_t putCollection(std::vector<uint8_t>& out, const SpriteCollectionSpec& c) {
  putTagVersion(out, "<spranim>", 1);
  // The offset placeholder's position, returned to the caller for patching.
  size_t field = out.size();
  putU32(out, 0);
  putLenString(out, c.name);
  putI32(out, c.frames);
  // With no frames the entry ends here, without a direction count or rects.
  if (c.frames == 0) return field;
  putU32(out, c.directions);
  // Missing rects are written as (-16, -48, 16, 0).
  size_t rects = c.rectsWritten >= 0 ? static_cast<size_t>(c.rectsWritten)
                                     : static_cast<size_t>(c.frames) * c.directions;
  for (size_t i = 0; i < rects; i++) {
    std::array<int32_t, 4> r = i < c.rects.size() ? c.rects[i] : std::array<int32_t, 4>{{-16, -48, 16, 0}};
    for (int32_t v : r) putI32(out, v);
  }
  return field;
}

bool hasBlock(const SpriteCollectionSpec& c) { return c.writeBlock && c.frames != 0 && c.directions != 0; }

void putBlock(std::vector<uint8_t>& out, const SpriteCollectionSpec& c) {
  putTagVersion(out, c.blockTag, c.blockVersion);
  std::vector<uint8_t> list = c.list.empty() ? spriteImageList(c) : c.list;
  // Every version other than 2 writes the list uncompressed straight after the tag.
  if (c.blockVersion != 2) {
    putBytes(out, list.data(), list.size());
    return;
  }
  putU32(out, c.storedSize < 0 ? static_cast<uint32_t>(list.size()) : static_cast<uint32_t>(c.storedSize));
  std::vector<uint8_t> packed = c.zlib ? deflateZlib(list) : gzipWrap(list);
  putBytes(out, packed.data(), packed.size());
}

// Writes v low byte first over the four placeholder bytes.
void patchU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> spriteImageList(const SpriteCollectionSpec& c) {
  std::vector<uint8_t> out;
  for (const auto& palette : c.palettes) {
    putU32(out, static_cast<uint32_t>(palette.size()));
    for (uint32_t colour : palette) putU32(out, colour);
  }
  size_t total = static_cast<size_t>(c.frames) * c.directions * 4;
  // Images whose index falls outside F x D x 4 are dropped, and a later image with the same index
  // replaces an earlier one.
  std::vector<const SpriteImageSpec*> slots(total, nullptr);
  for (const auto& image : c.images) {
    size_t at = blockIndex(c, image);
    if (at < total) slots[at] = &image;
  }
  size_t used = total;
  // With the marker, entries stop after the last filled slot and a 60 follows unless every slot
  // was filled; without it, all slots are written as entries and no 60 follows.
  if (c.endMarker) {
    used = 0;
    for (size_t i = 0; i < total; i++)
      if (slots[i]) used = i + 1;
  }
  for (size_t i = 0; i < used; i++) {
    if (!slots[i]) {
      putU8(out, 0);
      continue;
    }
    putU8(out, 1);
    putI32(out, slots[i]->x);
    putI32(out, slots[i]->y);
    putBytes(out, slots[i]->zar.data(), slots[i]->zar.size());
  }
  if (used < total) putU8(out, 60);
  return out;
}

std::vector<size_t> spriteOffsetFields(const SpriteSpec& s) {
  std::vector<uint8_t> out;
  putHeader(out, s);
  // The counts are written as zeros, but at the same width as in spriteBytes, so the offsets of
  // the fields match.
  putU32(out, 0);
  for (const auto& q : s.sequences) putSequence(out, q);
  putU32(out, 0);
  std::vector<size_t> fields;
  for (const auto& c : s.collections) fields.push_back(putCollection(out, c));
  return fields;
}

std::vector<uint8_t> spriteBytes(const SpriteSpec& s) {
  std::vector<uint8_t> out;
  putHeader(out, s);
  putU32(out, s.sequenceCount < 0 ? static_cast<uint32_t>(s.sequences.size()) : static_cast<uint32_t>(s.sequenceCount));
  for (const auto& q : s.sequences) putSequence(out, q);
  putU32(out, s.collectionCount < 0 ? static_cast<uint32_t>(s.collections.size())
                                    : static_cast<uint32_t>(s.collectionCount));
  std::vector<size_t> fields;
  for (const auto& c : s.collections) fields.push_back(putCollection(out, c));

  size_t n = s.collections.size();
  std::vector<size_t> offsets(n, 0);
  std::vector<size_t> waiting;  // collections without a block, pointing at the next one written
  // A collection without a block waits for the next block written, in write order, so with
  // reverseBlocks this is the block of a collection with a lower index; any still waiting at the
  // end point at the end of the file.
  for (size_t k = 0; k < n; k++) {
    size_t i = s.reverseBlocks ? n - 1 - k : k;
    if (!hasBlock(s.collections[i])) {
      waiting.push_back(i);
      continue;
    }
    for (size_t w : waiting) offsets[w] = out.size();
    waiting.clear();
    offsets[i] = out.size();
    putBlock(out, s.collections[i]);
  }
  for (size_t w : waiting) offsets[w] = out.size();
  for (size_t i = 0; i < n; i++) {
    int64_t forced = s.collections[i].blockOffset;
    patchU32(out, fields[i], forced < 0 ? static_cast<uint32_t>(offsets[i]) : static_cast<uint32_t>(forced));
  }
  return out;
}

}  // namespace kit
