/*
 * Renders property sets as readable text for dumps and listings. propertyLines gives one "PROP
 * path = value" line per record, descending into nested sets with a slash-joined path;
 * entityFileDump lists each entity slot with every property in a short typed form;
 * scriptObjectText lists a script object's properties under its name. Each form decodes payloads
 * through its own chain of type checks and falls back to the type code and byte count.
 */
#include "data/proptext.h"

#include <cstdio>
#include <cstring>

#include "common/bytereader.h"
#include "common/strformat.h"

namespace {

// Past this depth a nested set prints only its header line, keeping the recursion bounded.
constexpr int kMaxNesting = 64;

uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void appendLines(const PropertySet& set, const std::string& prefix, int depth, std::string& out)
{
    for (const Property& p : set.records) {
        const char* name = p.name.c_str();
        PropertySet nested;
        std::string text;
        int32_t i = 0;
        float f = 0;
        bool b = false;
        // A one-record set lets the name-based getters test exactly this record; in `set`, a
        // duplicate name would resolve to the first.
        PropertySet one;
        one.records.push_back(p);
        // Nested is tried before text: a nested payload's length word equals its remaining size,
        // which would also pass textOf as narrow text.
        if (nestedOf(p, nested)) {
            out += strformat("PROP %s%s = <nested %zu>\n", prefix.c_str(), name, nested.records.size());
            if (depth < kMaxNesting)
                appendLines(nested, prefix + p.name + "/", depth + 1, out);
        } else if ((isTextType(p.type) || p.type == 11) && textOf(p, text)) {
            out += strformat("PROP %s%s = \"%s\"\n", prefix.c_str(), name, text.c_str());
        } else if (getBool(one, p.name, b)) {
            out += strformat("PROP %s%s = %s\n", prefix.c_str(), name, b ? "true" : "false");
        } else if (getInt(one, p.name, i)) {
            out += strformat("PROP %s%s = %d\n", prefix.c_str(), name, i);
        } else if (getFloat(one, p.name, f)) {
            out += strformat("PROP %s%s = %g\n", prefix.c_str(), name, double(f));
        } else {
            out += strformat("PROP %s%s = <type %u, %zu bytes>\n", prefix.c_str(), name, p.type, p.payload.size());
        }
    }
}

// A text payload for the dump: the narrow bytes after the length word, cut
// to 40 characters, with control and high bytes shown as ".".
std::string dumpText(const Property& p)
{
    if (p.payload.size() < 4)
        return "";
    // The whole first word is the length, so a wide header, top bit set, fails the size check for
    // any payload under 2 GiB and shows empty.
    uint32_t len = u32At(p.payload.data());
    if (len == 0 || uint64_t(len) + 4 > p.payload.size())
        return "";
    std::string s;
    for (uint32_t k = 0; k < len && k < 40; k++) {
        uint8_t c = p.payload[4 + k];
        s += c < 32 || c > 127 ? '.' : char(c);
    }
    if (len > 40)
        s += "...";
    return s;
}

std::string dumpValue(const Property& p)
{
    const std::vector<uint8_t>& b = p.payload;
    // The first two bytes as a little-endian id: 34 12 shows "id 4660".
    if (p.type == 17 && b.size() >= 2)
        return strformat("id %u", unsigned(b[0] | b[1] << 8));
    if (isTextType(p.type) && b.size() >= 4)
        return dumpText(p);
    if (p.type == 3 && b.size() == 4)
        return strformat("%d", int32_t(u32At(b.data())));
    if (p.type == 1 && !b.empty())
        return b[0] ? "true" : "false";
    // Anything else shows at most its first 16 bytes in hex, with no mark when cut; an empty
    // payload shows nothing.
    std::string hex;
    for (size_t k = 0; k < b.size() && k < 16; k++)
        hex += strformat("%02x", b[k]);
    return hex;
}

std::string scriptValue(const Property& p)
{
    const std::vector<uint8_t>& b = p.payload;
    std::string text;
    if (isTextType(p.type) && textOf(p, text))
        return "\"" + text + "\"";
    if (p.type == 3 && b.size() == 4)
        return strformat("%d", int32_t(u32At(b.data())));
    if (p.type == 1 && b.size() == 1)
        return b[0] ? "true" : "false";
    if (p.type == 2 && b.size() == 4) {
        float f;
        std::memcpy(&f, b.data(), 4);
        return strformat("%f", double(f));
    }
    // Here type 17 shows its second byte as the player, -1 when there are fewer than two bytes.
    if (p.type == 17)
        return strformat("player %d", b.size() >= 2 ? int(b[1]) : -1);
    if (p.type == 18) {
        static const char* const ops[] = {"<", ">", "=="};
        const char* op = "<";
        int low = 1, high = 1;
        // Byte 0 picks the operator, bytes 1-2 and 3-4 are signed 16-bit little-endian bounds;
        // shorter payloads show "< 1". Bytes 01 05 00 0a 00 give "> rand[5,10]".
        if (b.size() >= 5) {
            op = b[0] < 3 ? ops[b[0]] : "?";
            low = int16_t(b[1] | b[2] << 8);
            high = int16_t(b[3] | b[4] << 8);
        }
        return low == high ? strformat("%s %d", op, low) : strformat("%s rand[%d,%d]", op, low, high);
    }
    if (p.type == 20) {
        ByteReader r(b);
        // Two length-prefixed strings read one after the other and shown as a pair.
        std::string first = r.readLenString(), second = r.readLenString();
        return "(" + first + ", " + second + ")";
    }
    return strformat("<type %u, %zu bytes>", p.type, b.size());
}

} // namespace

std::string propertyLines(const PropertySet& set)
{
    std::string out;
    appendLines(set, "", 0, out);
    return out;
}

std::string entityFileDump(const EntityFile& f, const std::string& filter)
{
    // Shows the file's slot count beside the number of live slots read.
    std::string out = strformat("entity_file v%d: %zu slots, %zu live\n", int(f.version), size_t(f.slotCount), f.slots.size());
    for (const EntitySlot& s : f.slots) {
        // An empty filter keeps every slot; otherwise the filter must occur in the class name or
        // the entity path.
        if (!filter.empty() && s.className.find(filter) == std::string::npos &&
            s.entPath.find(filter) == std::string::npos)
            continue;
        out += strformat("slot %4d id %5u/%5u  %-14s %-46s frame=%d world=(%d,%d,%d)\n", s.slot, unsigned(s.idA),
                      unsigned(s.idB), s.className.c_str(), s.entPath.c_str(), s.hasFrame ? 1 : 0, s.worldX, s.worldY,
                      s.worldZ);
        for (const Property& p : s.properties.records)
            out += strformat("      %-28s t=%-3u %zu bytes  %s\n", p.name.c_str(), p.type, p.payload.size(),
                          dumpValue(p).c_str());
    }
    return out;
}

std::string scriptObjectText(const std::string& name, const PropertySet& set)
{
    std::string out = name;
    for (const Property& p : set.records) {
        // Records named exactly "esbin" are left out of the listing.
        if (p.name == "esbin")
            continue;
        out += "\n         " + p.name + " = " + scriptValue(p);
    }
    return out;
}
