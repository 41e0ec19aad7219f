/*
 * Reads, writes, queries and edits the "<esh>" records of a PropertySet. readPropertySet and
 * writePropertySet mirror each other field by field, so payload bytes and the wide-name flag
 * survive a round trip. Every getter and setter finds its record through findProperty's
 * exact-then-case-blind search; getters check type code and payload size before decoding
 * little-endian words, and setters overwrite such a record in place or append a zeroed one through
 * findOrAdd. Type 11 payloads hold a whole nested "<esh>" block behind a length word, text
 * payloads one flagged string.
 */
#include "data/properties.h"

#include <cmath>
#include <cstring>

#include "common/bytereader.h"
#include "common/bytewriter.h"
#include "common/fail.h"

namespace {

// Limits against damaged counts and sizes; only type 11 payloads may exceed kMaxPayload.
constexpr uint32_t kMaxRecords = 100000;
constexpr uint32_t kMaxPayload = 16000000;
constexpr uint64_t kMinRecordSize = 12; // empty name word, type, payload size

uint32_t u32At(const uint8_t* p)
{
    // Little-endian: bytes 01 02 00 00 read as 0x0201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putU32At(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Compares in place: the case-blind pass runs on every miss, so it must not
// build lower-cased copies.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

// A record of exactly this type and payload size, or null.
const Property* typed(const PropertySet& set, std::string_view name, uint32_t type, size_t size)
{
    const Property* p = findProperty(set, name);
    return p && p->type == type && p->payload.size() == size ? p : nullptr;
}

// An existing record is returned whatever its type and size, so callers must check them; a new one
// gets `size` zero bytes. The reference points into records and lasts only until the vector grows
// again.
Property& findOrAdd(PropertySet& set, std::string_view name, uint32_t type, size_t size)
{
    if (Property* p = findProperty(set, name))
        return *p;
    Property p;
    p.name = std::string(name);
    p.type = type;
    p.payload.assign(size, 0);
    set.records.push_back(std::move(p));
    return set.records.back();
}

} // namespace

bool isTextType(uint32_t type)
{
    switch (type) {
    case 4: case 8: case 9: case 10: case 16: case 19: case 21: case 25: case 26:
        return true;
    default:
        return false;
    }
}

float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

bool readPropertySet(ByteReader& r, PropertySet& set, std::string& err)
{
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    if (r.failed())
        return fail(err, "truncated <esh> token");
    if (tag != "<esh>")
        return fail(err, "expected <esh>, got " + tag);
    set.version = version;
    uint32_t count = r.readU32();
    if (r.failed())
        return fail(err, "truncated <esh> record count");
    if (count > kMaxRecords)
        return fail(err, "implausible <esh> record count");
    // From here on a failure leaves the set holding the records read so far; set.version is
    // already replaced.
    set.records.clear();
    // Reserving is tied to countFits with the 12-byte smallest record; otherwise the vector grows
    // as records arrive.
    if (countFits(count, kMinRecordSize, r.remaining()))
        set.records.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
        // Appended before its fields are read, so a failed read leaves this record, partly filled,
        // at the end.
        Property& p = set.records.emplace_back();
        p.name = r.readFlaggedString(&p.wideName);
        p.type = r.readU32();
        uint32_t size = r.readU32();
        if (r.failed())
            return fail(err, "truncated <esh> record header");
        // Checked before readView, so a type other than 11 cannot ask for more than 16000000
        // bytes; type 11 is bounded only by the bytes left.
        if (size > kMaxPayload && p.type != 11)
            return fail(err, "oversized <esh> payload for '" + p.name + "'");
        const uint8_t* bytes = r.readView(size);
        if (!bytes)
            return fail(err, "truncated <esh> payload for '" + p.name + "'");
        p.payload.assign(bytes, bytes + size);
    }
    return true;
}

void writePropertySet(const PropertySet& set, std::vector<uint8_t>& out)
{
    writeTagVersion(out, "<esh>", set.version);
    writeU32(out, uint32_t(set.records.size()));
    for (const Property& p : set.records) {
        writeFlaggedString(out, p.name, p.wideName);
        writeU32(out, p.type);
        writeU32(out, uint32_t(p.payload.size()));
        out.insert(out.end(), p.payload.begin(), p.payload.end());
    }
}

const Property* findProperty(const PropertySet& set, std::string_view name)
{
    // Exact pass first: with records "Speed" and "speed", "speed" finds the second and "SPEED" the
    // first.
    for (const Property& p : set.records)
        if (p.name == name)
            return &p;
    for (const Property& p : set.records)
        if (equalsIgnoringCase(p.name, name))
            return &p;
    return nullptr;
}

Property* findProperty(PropertySet& set, std::string_view name)
{
    // Shares the const search; the result points into the caller's mutable set.
    return const_cast<Property*>(findProperty(static_cast<const PropertySet&>(set), name));
}

bool getBool(const PropertySet& set, std::string_view name, bool& out)
{
    const Property* p = typed(set, name, 1, 1);
    if (p)
        out = p->payload[0] != 0;
    return p != nullptr;
}

bool getFloat(const PropertySet& set, std::string_view name, float& out)
{
    const Property* p = typed(set, name, 2, 4);
    if (p)
        std::memcpy(&out, p->payload.data(), 4);
    return p != nullptr;
}

bool getInt(const PropertySet& set, std::string_view name, int32_t& out)
{
    const Property* p = typed(set, name, 3, 4);
    if (p)
        out = int32_t(u32At(p->payload.data()));
    return p != nullptr;
}

bool getVector(const PropertySet& set, std::string_view name, uint32_t (&out)[3])
{
    const Property* p = typed(set, name, 5, 12);
    if (p)
        for (int i = 0; i < 3; i++)
            out[i] = u32At(&p->payload[4 * i]);
    return p != nullptr;
}

bool getColourRemap(const PropertySet& set, std::string_view name, ColourRemap& out)
{
    const Property* p = typed(set, name, 6, 20);
    if (p)
        for (int i = 0; i < 5; i++)
            out.words[i] = u32At(&p->payload[4 * i]);
    return p != nullptr;
}

bool getFrame(const PropertySet& set, std::string_view name, Frame& out)
{
    const Property* p = typed(set, name, 13, 48);
    if (p) {
        // The first 36 bytes are the 9 orientation floats row by row, the last 12 the position.
        std::memcpy(out.orientation, p->payload.data(), 36);
        std::memcpy(out.position, p->payload.data() + 36, 12);
    }
    return p != nullptr;
}

bool nestedOf(const Property& p, PropertySet& out)
{
    if (p.type != 11 || p.payload.size() < 4)
        return false;
    uint32_t n = u32At(p.payload.data());
    // The length word must be non-zero, have its top bit clear and cover exactly the rest of the
    // payload: a 104-byte payload needs n = 100.
    if (n == 0 || (n & 0x80000000u) || uint64_t(n) + 4 != p.payload.size())
        return false;
    ByteReader r(p.payload.data() + 4, n);
    // Parsed into a temporary so `out` keeps its value when the block is damaged; the reader sees
    // only n bytes, so the block cannot run past the record.
    PropertySet nested;
    std::string ignored;
    if (!readPropertySet(r, nested, ignored))
        return false;
    out = std::move(nested);
    return true;
}

bool getNested(const PropertySet& set, std::string_view name, PropertySet& out)
{
    const Property* p = findProperty(set, name);
    return p && nestedOf(*p, out);
}

bool textOf(const Property& p, std::string& out)
{
    if (p.payload.size() < 4)
        return false;
    ByteReader r(p.payload);
    uint32_t header = r.readU32();
    // The top bit marks UTF-16 at two bytes a unit: header 0x80000003 needs a 10-byte payload,
    // header 3 a 7-byte one.
    uint64_t units = header & 0x7FFFFFFFu;
    uint64_t bytes = (header & 0x80000000u) ? 2 * units : units;
    if (bytes + 4 != p.payload.size())
        return false;
    // Rewinds so readFlaggedString reads the header again and decodes in the width it marks.
    r.seek(0);
    out = r.readFlaggedString();
    return true;
}

bool getString(const PropertySet& set, std::string_view name, std::string& out)
{
    const Property* p = findProperty(set, name);
    // Type 11 passes too when its payload meets the same length check.
    return p && (isTextType(p->type) || p->type == 11) && textOf(*p, out);
}

bool setFloat(PropertySet& set, std::string_view name, float v)
{
    Property* p = findProperty(set, name);
    if (!p || p->type != 2 || p->payload.size() != 4)
        return false;
    std::memcpy(p->payload.data(), &v, 4);
    return true;
}

bool setInt(PropertySet& set, std::string_view name, int32_t v)
{
    Property* p = findProperty(set, name);
    if (!p || p->type != 3 || p->payload.size() != 4)
        return false;
    putU32At(p->payload.data(), uint32_t(v));
    return true;
}

void setIntOrAdd(PropertySet& set, std::string_view name, int32_t v)
{
    // When the name exists with another type or size, setInt refuses that record and nothing is
    // written.
    findOrAdd(set, name, 3, 4);
    setInt(set, name, v);
}

void setFrameOrAdd(PropertySet& set, std::string_view name, const Frame& f)
{
    Property& p = findOrAdd(set, name, 13, 48);
    // findOrAdd hands back an existing record unchanged, so one of another type or size is left
    // alone.
    if (p.type != 13 || p.payload.size() != 48)
        return;
    std::memcpy(p.payload.data(), f.orientation, 36);
    std::memcpy(p.payload.data() + 36, f.position, 12);
}

void setString(PropertySet& set, std::string_view name, std::string_view text, uint32_t type)
{
    Property& p = findOrAdd(set, name, type, 0);
    // Type forced and payload rebuilt: any record of that name becomes narrow text, a length word
    // with its top bit clear, then the bytes without a terminator.
    p.type = type;
    p.payload.clear();
    writeU32(p.payload, uint32_t(text.size()) & 0x7FFFFFFFu);
    p.payload.insert(p.payload.end(), text.begin(), text.end());
}

bool setNested(PropertySet& set, std::string_view name, const PropertySet& nested)
{
    Property* p = findProperty(set, name);
    // Only an existing type-11 record is replaced; a missing name is not added.
    if (!p || p->type != 11)
        return false;
    std::vector<uint8_t> block;
    writePropertySet(nested, block);
    p->payload.clear();
    // Length word, then the serialized block: the layout nestedOf reads back.
    writeU32(p->payload, uint32_t(block.size()));
    p->payload.insert(p->payload.end(), block.begin(), block.end());
    return true;
}
