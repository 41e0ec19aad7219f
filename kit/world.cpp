/*
 * Builds the byte blocks of a mission's script world and the compressed "<world>" container around
 * them. Most blocks open with a tag and version from header(), then write their fields in a fixed
 * order. A count comes from its container unless a non-negative override is given, so tests can
 * write counts that disagree with the items that follow. WorldBlob::add joins blocks with filler
 * after each one, and worldFile zlib-packs the finished blob behind its sizes.
 */
#include "kit/world.h"

#include "kit/bytes.h"
#include "kit/map_writer.h"

namespace kit {

namespace {

Blob header(const char* tag, unsigned version) {
  Blob b;
  putTagVersion(b, tag, version);
  return b;
}

void floats(Blob& b, std::initializer_list<float> values) {
  for (float f : values) putF32(b, f);
}

void append(Blob& b, const Blob& more) { b.insert(b.end(), more.begin(), more.end()); }

// Writes the count word, then each object as its name and its property set's bytes; an override of
// 3 with two objects writes the word 3 followed by only those two objects.
void scriptObjects(Blob& b, const std::vector<ScriptObjectSpec>& objects, int64_t countOverride) {
  putU32(b, countOverride >= 0 ? uint32_t(countOverride) : uint32_t(objects.size()));
  for (const ScriptObjectSpec& o : objects) {
    putLenString(b, o.name);
    append(b, o.props.bytes());
  }
}

}  // namespace

Blob zoneBlock(const std::string& name, float x0, float y0, float z0, float x1, float y1, float z1, uint8_t flag) {
  Blob b = header("<world_zone>", 2);
  floats(b, {1, 1, 1});
  putLenString(b, name);
  floats(b, {x0, y0, z0, x1, y1, z1});
  putU8(b, flag);
  return b;
}

Blob playerBlock(const std::string& name, uint32_t side) {
  Blob b = header("<Player>", 1);
  putLenString(b, name);
  putU32(b, side);
  return b;
}

Blob pinfoBlock(uint16_t team) {
  Blob b = header("<PInfoH>", 1);
  for (int i = 0; i < 13; i++) putU8(b, 0xA0);
  putU16(b, team);
  return b;
}

Blob teamBlock(const std::string& name, uint8_t flag) {
  Blob b = header("<Team>", 1);
  putLenString(b, name);
  putU8(b, flag);
  return b;
}

Blob alignmentAndSpeechList(const int8_t (&matrix)[9][9]) {
  Blob b;
  for (const auto& row : matrix)
    for (int8_t v : row) putU8(b, uint8_t(v));
  append(b, header("<speechList>", 1));
  return b;
}

Blob speechNodeBlock(const SpeechSpec& s) {
  Blob b = header("<speech_node>", 1);
  putU8(b, s.flag);
  putLenString(b, s.name);
  // Exactly six (line, event) pairs are written: with two lines given, pairs three to six are both
  // "None", and lines past the sixth are dropped.
  for (size_t i = 0; i < 6; i++) {
    putLenString(b, i < s.lines.size() ? s.lines[i].first : "None");
    putLenString(b, i < s.lines.size() ? s.lines[i].second : "None");
  }
  putLenString(b, s.extra);
  return b;
}

Blob ambientBlock(const AmbientSpec& a) {
  Blob b = header("<ambientSound>", 1);
  putLenString(b, a.name);
  putU32(b, a.id);
  putU8(b, a.randomOrder);
  // The count word may disagree with the files that follow, which are always every entry of files.
  putU32(b, a.fileCount >= 0 ? uint32_t(a.fileCount) : uint32_t(a.files.size()));
  for (const std::string& f : a.files) putLenString(b, f);
  putU8(b, a.positional);
  floats(b, {a.position[0], a.position[1], a.position[2]});
  putU32(b, a.nearDistance);
  putU32(b, a.farDistance);
  putU32(b, a.volume);
  floats(b, {a.volumeVariation, a.reserved});
  putU8(b, a.continuous);
  putU32(b, a.minDelay);
  putU32(b, a.maxDelay);
  putU32(b, a.timeOfDay);
  for (int i = 0; i < 17; i++) putU8(b, 0xEE);
  putU8(b, a.timeOfDayMatch);
  putLenString(b, a.zone);
  putU32(b, uint32_t(a.otherFiles.size()));
  for (const std::string& f : a.otherFiles) putLenString(b, f);
  return b;
}

Blob musicBlock(const std::string& name, const std::vector<std::string>& list, int64_t countOverride) {
  Blob b;
  // The leading 7 is the word the header calls skipped; unlike the other blocks, this one has no
  // tag header.
  putU32(b, 7);
  putLenString(b, name);
  putU32(b, countOverride >= 0 ? uint32_t(countOverride) : uint32_t(list.size()));
  for (const std::string& s : list) putLenString(b, s);
  return b;
}

Blob mnobBlock(uint32_t a, uint32_t b2, const std::string& text, uint32_t c, uint32_t d, uint32_t e) {
  Blob b = header("<mnob>", 1);
  putU32(b, a);
  putU32(b, b2);
  putLenString(b, text);
  putU32(b, c);
  putU32(b, d);
  putU32(b, e);
  return b;
}

Blob triggerManagerBlock(const std::vector<TriggerSpec>& triggers, int64_t countOverride) {
  Blob b = header("<TriggerManager>", 1);
  putU32(b, countOverride >= 0 ? uint32_t(countOverride) : uint32_t(triggers.size()));
  for (const TriggerSpec& t : triggers) {
    putCStr(b, t.tag);
    putCStr(b, std::to_string(t.version));
    putLenString(b, t.name);
    floats(b, {t.delay, t.nextCheck});
    putU8(b, t.active);
    // The trigger's version picks the fields: repeating from version 2 on, the skipped text only
    // at exactly 3, so a version 1 trigger goes straight from active to its actions.
    if (t.version >= 2) putU8(b, t.repeating);
    if (t.version == 3) putLenString(b, t.skipped);
    scriptObjects(b, t.actions, t.actionCount);
    scriptObjects(b, t.conditions, t.conditionCount);
  }
  return b;
}

Blob emptyMapManager() { return mapManagerBytes(MapSpec{}); }

WorldBlob& WorldBlob::add(const Blob& block) {
  append(data, block);
  // Four 0xCD bytes follow every block, including the last, so one 10-byte block gives a 14-byte
  // blob.
  for (int i = 0; i < 4; i++) putU8(data, 0xCD);
  return *this;
}

Blob worldFile(const Blob& blob, uint32_t version, int64_t announced) {
  Blob packed = deflateZlib(blob);
  Blob b = header("<world>", version);
  // The announced size defaults to the uncompressed blob's length, while the packed size is always
  // the true length of the zlib stream after it.
  putU32(b, announced >= 0 ? uint32_t(announced) : uint32_t(blob.size()));
  putU32(b, uint32_t(packed.size()));
  append(b, packed);
  return b;
}

}  // namespace kit
