// Property blocks: every getter on every record, and a block that reads must
// write back to bytes that read as the same block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytereader.h"
#include "data/properties.h"
#include "data/proptext.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool same(const PropertySet& a, const PropertySet& b)
{
    if (a.version != b.version || a.records.size() != b.records.size())
        return false;
    for (size_t i = 0; i < a.records.size(); i++) {
        const Property& x = a.records[i];
        const Property& y = b.records[i];
        if (x.type != y.type || x.payload != y.payload || x.wideName != y.wideName || x.name != y.name)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r(data, size);
    PropertySet set;
    std::string err;
    if (!readPropertySet(r, set, err))
        return 0;
    for (const Property& p : set.records) {
        bool b;
        float f;
        int32_t i;
        uint32_t v[3];
        ColourRemap c;
        Frame fr;
        PropertySet nested;
        std::string s;
        getBool(set, p.name, b);
        getFloat(set, p.name, f);
        getInt(set, p.name, i);
        getVector(set, p.name, v);
        getColourRemap(set, p.name, c);
        getFrame(set, p.name, fr);
        getNested(set, p.name, nested);
        getString(set, p.name, s);
    }
    propertyLines(set);
    scriptObjectText("object", set);
    std::vector<uint8_t> out;
    writePropertySet(set, out);
    ByteReader again(out);
    PropertySet back;
    check(readPropertySet(again, back, err));
    // Wide names lose their units above 255 on the first read only; what
    // was read writes and reads back unchanged.
    check(same(set, back));
    return 0;
}
