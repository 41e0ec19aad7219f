// "<entity_file>" sections: read, write, read again, and the two reads agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytereader.h"
#include "data/entityfile.h"
#include "data/proptext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r(data, size);
    EntityFile f;
    std::string err;
    if (!readEntityFile(r, f, err))
        return 0;
    entityFileDump(f, "");
    std::vector<uint8_t> out;
    if (!writeEntityFile(f, out, err))
        __builtin_trap(); // a file that read is always consistent
    ByteReader again(out);
    EntityFile back;
    if (!readEntityFile(again, back, err) || back.slots.size() != f.slots.size() ||
        back.slotTable.size() != f.slotTable.size() || back.classes != f.classes)
        __builtin_trap();
    std::vector<uint8_t> out2;
    writeEntityFile(back, out2, err);
    if (out2 != out)
        __builtin_trap();
    return 0;
}
