/*
 * Reads and writes two binary entity formats: a single <entity> template, and an <entity_file>
 * holding a class-name table, a slot table and a property set for every non-empty slot.
 * readEntityFile reads the class names, the slot header and then each slot. liftSlotFields copies
 * often-used properties into plain fields of each slot. writeEntityFile first checks that the slot
 * table and the slot list agree, then writes the fields in the order readEntityFile reads them.
 */
#include "data/entityfile.h"

#include <cmath>

#include "common/bytereader.h"
#include "common/bytewriter.h"
#include "common/fail.h"

namespace {

constexpr uint32_t kMaxClasses = 4096;
constexpr uint32_t kMaxSecondTable = 65536;

std::string text(const PropertySet& set, const char* name)
{
    // s starts empty, so a missing property reads as an empty string unless getString writes it.
    std::string s;
    getString(set, name, s);
    return s;
}

bool readClassNames(ByteReader& r, EntityFile& f, std::string& err)
{
    uint32_t count = r.readU32();
    // A failed read, or a count above 4096, stops here before any name is read.
    if (r.failed() || count > kMaxClasses)
        return fail(err, "bad <entity_file> class count");
    f.classes.clear();
    f.wideClassName.clear();
    for (uint32_t i = 0; i < count; i++) {
        bool wide = false;
        f.classes.push_back(r.readFlaggedString(&wide));
        f.wideClassName.push_back(wide);
        // wideClassNames ends up holding the last name's flag; writeEntityFile falls back to it
        // for a class with no flag of its own.
        f.wideClassNames = wide;
    }
    if (f.version > 1)
        return true;
    // Old files carry a second name table that nothing uses.
    uint32_t second = r.readU32();
    if (r.failed() || second > kMaxSecondTable)
        return fail(err, "bad <entity_file> second table count");
    // The names are read and dropped. The loop stops at the first failed read, and that failure
    // shows up at readEntityFile's slot header check.
    for (uint32_t i = 0; i < second && !r.failed(); i++)
        r.readFlaggedString();
    return true;
}

bool readSlots(ByteReader& r, EntityFile& f, std::string& err)
{
    f.slotTable.clear();
    f.slots.clear();
    f.emptySlots = 0;
    // Slot 0 is not stored, so a count of n gives n - 1 entries of six bytes each. Space is
    // reserved only when countFits accepts that many against the bytes left.
    if (f.slotCount > 1 && countFits(f.slotCount - 1u, 6, r.remaining())) {
        f.slotTable.reserve(f.slotCount - 1u);
        f.slots.reserve(f.slotCount - 1u);
    }
    for (int s = 1; s < int(f.slotCount); s++) {
        SlotEntry e;
        e.idA = r.readU16();
        e.idB = r.readU16();
        e.classIndex = r.readU16();
        if (r.failed())
            return fail(err, "truncated slot " + std::to_string(s));
        f.slotTable.push_back(e);
        // Empty slots stay in slotTable, which keeps their positions for writing, but they get no
        // EntitySlot and no property set.
        if (e.classIndex == kEmptySlot) {
            f.emptySlots++;
            continue;
        }
        // Example: with 3 classes, indexes 0 to 2 are accepted and 3 fails.
        if (e.classIndex >= f.classes.size())
            return fail(err, "slot " + std::to_string(s) + ": class index " + std::to_string(e.classIndex) +
                                 " out of range");
        EntitySlot& slot = f.slots.emplace_back();
        slot.slot = s;
        slot.idA = e.idA;
        slot.idB = e.idB;
        slot.classIndex = e.classIndex;
        slot.className = f.classes[e.classIndex];
        std::string why;
        if (!readPropertySet(r, slot.properties, why))
            return fail(err, "slot " + std::to_string(s) + " (" + slot.className + "): " + why);
        // Fields are lifted only after the slot's whole property set has been read.
        liftSlotFields(slot);
    }
    return true;
}

} // namespace

int32_t worldUnits(float metres)
{
    if (!std::isfinite(metres))
        return 0;
    // Example: 1.3 metres gives 5.2, which rounds to 5 units; 1e9 metres gives 4e9, which clamps
    // to INT32_MAX.
    double units = std::round(double(metres) * 4.0);
    if (units >= 2147483647.0)
        return INT32_MAX;
    if (units <= -2147483648.0)
        return INT32_MIN;
    return int32_t(units);
}

void liftSlotFields(EntitySlot& s)
{
    const PropertySet& p = s.properties;
    s.entPath = text(p, "EntPath");
    s.displayName = text(p, "Display Name");
    s.internalName = text(p, "Internal Name");
    s.tagName = text(p, "Tag Name");
    s.itemType = text(p, "Item Type");
    s.raceType = text(p, "Race Type");
    s.posture = text(p, "Posture");
    s.sprite = text(p, "Sprite");
    // spriteOverride is the sprite text only when a Sprite property exists, and empty otherwise.
    s.spriteOverride = findProperty(p, "Sprite") ? s.sprite : "";
    s.frame = Frame{};
    s.hasFrame = getFrame(p, "frame", s.frame);
    for (float& v : s.frame.orientation)
        v = finiteOrZero(v);
    for (float& v : s.frame.position)
        v = finiteOrZero(v);
    s.worldX = worldUnits(s.frame.position[0]);
    s.worldY = worldUnits(s.frame.position[1]);
    s.worldZ = worldUnits(s.frame.position[2]);
    int32_t rotation = 0;
    s.hasRotation = getInt(p, "animationRotation", rotation);
    // Only the low byte counts, read as signed: 200 becomes -56 and 0x1FF becomes -1.
    s.rotation = s.hasRotation ? int32_t(int8_t(rotation & 0xFF)) : 0;
    // All four start at -1, so each keeps -1 unless its getInt call writes it.
    s.sequenceIndex = s.animationFrame = s.playerIndex = s.desiredTeam = -1;
    getInt(p, "sequenceIndex", s.sequenceIndex);
    getInt(p, "animationFrame", s.animationFrame);
    getInt(p, "Player Index", s.playerIndex);
    getInt(p, "desiredTeam", s.desiredTeam);
    s.hasBase = getColourRemap(p, "Base", s.base);
    s.hasHair = getColourRemap(p, "Hair", s.hair);
    s.hasSkin = getColourRemap(p, "Skin", s.skin);
    s.hasTeam = getColourRemap(p, "Team", s.team);
}

bool readEntityTemplate(ByteReader& r, EntityTemplate& t, std::string& err)
{
    std::string tag;
    // The failed flag is checked once, after both the tag and the version have been read.
    r.readTagVersion(tag, t.version);
    if (r.failed())
        return fail(err, "truncated <entity> token");
    if (tag != "<entity>")
        return fail(err, "expected <entity>, got " + tag);
    t.className = r.readFlaggedString(&t.wideClassName);
    if (r.failed())
        return fail(err, "truncated <entity> class name");
    // The property set's own error text is passed up unchanged.
    return readPropertySet(r, t.properties, err);
}

void writeEntityTemplate(const EntityTemplate& t, std::vector<uint8_t>& out)
{
    writeTagVersion(out, "<entity>", t.version);
    writeFlaggedString(out, t.className, t.wideClassName);
    writePropertySet(t.properties, out);
}

bool readEntityFile(ByteReader& r, EntityFile& f, std::string& err)
{
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    if (r.failed())
        return fail(err, "truncated <entity_file> token");
    if (tag != "<entity_file>")
        return fail(err, "expected <entity_file>, got " + tag);
    if (version > 3)
        return fail(err, "<entity_file> version " + std::to_string(version) + " not supported");
    f.version = version;
    if (!readClassNames(r, f, err))
        return false;
    f.slotCount = r.readU16();
    // headerWordA exists only in version 3 files and is 0 otherwise.
    f.headerWordA = f.version == 3 ? r.readU16() : 0;
    f.headerWordB = r.readU16();
    if (r.failed())
        return fail(err, "truncated <entity_file> slot header");
    return readSlots(r, f, err);
}

bool writeEntityFile(const EntityFile& f, std::vector<uint8_t>& out, std::string& err)
{
    // Every non-empty table entry needs its slot, in order, and nothing else.
    size_t next = 0;
    // Example: a table of [class 0, empty, class 2] needs exactly two slots, numbered 1 and 3, in
    // that order.
    for (size_t k = 0; k < f.slotTable.size(); k++) {
        if (f.slotTable[k].classIndex == kEmptySlot)
            continue;
        if (next >= f.slots.size() || f.slots[next].slot != int32_t(k + 1))
            return fail(err, "slot table and slots disagree at slot " + std::to_string(k + 1));
        next++;
    }
    // Here next is below slots.size(), so the slot named is the first one left over.
    if (next != f.slots.size())
        return fail(err, "slot table and slots disagree at slot " + std::to_string(f.slots[next].slot));

    writeTagVersion(out, "<entity_file>", f.version);
    writeU32(out, uint32_t(f.classes.size()));
    for (size_t i = 0; i < f.classes.size(); i++) {
        bool wide = i < f.wideClassName.size() ? bool(f.wideClassName[i]) : f.wideClassNames;
        writeFlaggedString(out, f.classes[i], wide);
    }
    if (f.version <= 1)
        writeU32(out, 0); // the old second name table, empty, so the file reads back
    // slotCount is written as stored, not recomputed from slotTable.
    writeU16(out, f.slotCount);
    if (f.version == 3)
        writeU16(out, f.headerWordA);
    writeU16(out, f.headerWordB);
    next = 0;
    for (const SlotEntry& e : f.slotTable) {
        writeU16(out, e.idA);
        writeU16(out, e.idB);
        writeU16(out, e.classIndex);
        // Slots are taken in table order, and the check above ensures one exists for each
        // non-empty entry.
        if (e.classIndex != kEmptySlot)
            writePropertySet(f.slots[next++].properties, out);
    }
    return true;
}
