// .ent files: a template that reads writes back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytereader.h"
#include "data/entityfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r(data, size);
    EntityTemplate t;
    std::string err;
    if (!readEntityTemplate(r, t, err))
        return 0;
    std::vector<uint8_t> out;
    writeEntityTemplate(t, out);
    ByteReader again(out);
    EntityTemplate back;
    if (!readEntityTemplate(again, back, err) || back.className != t.className ||
        back.properties.records.size() != t.properties.records.size())
        __builtin_trap();
    return 0;
}
